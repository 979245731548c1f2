/*
 * Leads a sweep from the button to its end: it checks the request with the user, hands it to the
 * controller, and answers the controller's signals with control states, plot, status panel and
 * boxes. start() and the controller's repeats both get their request from requestToSweep().
 * m_calibrating, set by calibrate() before it calls start(), decides whether the sweep calibrates
 * or measures, and is cleared on each way out. The cancel timer starts when the session is running
 * and has to be stopped whenever the sweep ends.
 */
#include "ui/sweepflow.h"

#include "control/instrument.h"
#include "engine/calibration.h"
#include "engine/messages.h"
#include "engine/sweepsession.h"
#include "numeric/numtext.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "plot/plotview.h"
#include "ui/cursorpanel.h"
#include "ui/portmenu.h"
#include "ui/statusbarpresenter.h"
#include "ui/sweepcontrols.h"

#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace na::ui {

SweepFlow::SweepFlow(control::MeasurementController &controller, control::Instrument &instrument,
                     const engine::Calibration &calibration, platform::BoxService &boxes, const Targets &targets,
                     QObject *parent)
    : QObject(parent), m_controller(controller), m_instrument(instrument), m_calibration(calibration),
      m_boxes(boxes), m_targets(targets), m_cancelEnableTimer(new QTimer(this))
{
    m_cancelEnableTimer->setObjectName(QStringLiteral("Timer4"));
    connect(m_cancelEnableTimer, &QTimer::timeout, this, &SweepFlow::enableCancel);

    using Controller = control::MeasurementController;
    connect(&m_controller, &Controller::activityChanged, this, &SweepFlow::onActivity);
    connect(&m_controller, &Controller::finished, this, &SweepFlow::onFinished);
    connect(&m_controller, &Controller::cancelled, this, &SweepFlow::returnToIdle);
    connect(&m_controller, &Controller::failed, this, &SweepFlow::onFailure);
    connect(&m_controller, &Controller::temperatureMeasured, this,
            [this](double celsius) { m_targets.status->showTemperature(celsius); });
    connect(&m_controller, &Controller::repeatIntervalTooLarge, this, [this] {
        platform::ShowMessage(m_boxes, engine::CommErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
    });
    // The watchdog cancels a sweep whose instrument went silent: the cancel
    // byte, the points kept, and the controls as after a cancel with
    // automatic repetition stopped. One box says why.
    connect(&m_controller, &Controller::stalled, this, [this] {
        platform::ShowMessage(m_boxes, engine::NoResponseText(), engine::SerialErrorTitle(),
                              platform::BoxIcon::Critical);
    });
    // A repeat passes the same checks, and may show the same boxes, as a sweep started by hand.
    m_controller.setRepeatRequest([this] { return requestToSweep(); });

    engine::SweepSession &session = m_controller.session();
    // The cancel button opens a second after the stream starts.
    connect(&session, &engine::SweepSession::phaseChanged, this, [this](engine::SweepPhase phase) {
        if (phase == engine::SweepPhase::Running) {
            // Starting a timer that already runs begins its second anew. It isn't single-shot, so
            // enableCancel() stops it after the first timeout.
            m_cancelEnableTimer->setInterval(1000);
            m_cancelEnableTimer->start();
        }
    });
    // Each of these comes before the sweep's notes are judged.
    connect(&m_controller.model(), &control::SweepModel::completed, this, [this] {
        if (!m_controller.session().meanKept())
            restorePortLine();
    });
    connect(&session, &engine::SweepSession::calibrationDone, this, &SweepFlow::restorePortLine);
    connect(&session, &engine::SweepSession::openDone, this, &SweepFlow::restorePortLine);
}

QString SweepFlow::uncalibratedTitle() { return tr("网络分析仪——量程未校准"); }
QString SweepFlow::uncalibratedText()
{
    return tr("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。");
}
QString SweepFlow::calibrationTitle() { return tr("网络分析仪——确认标准电阻是否连接"); }
QString SweepFlow::calibrationText(const QString &range)
{
    return tr("请接上%1标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。").arg(range);
}
QString SweepFlow::disconnectedText() { return tr("设备已断开"); }

void SweepFlow::applyControlState(ControlState state) { m_targets.states->apply(state); }

void SweepFlow::start()
{
    // Before the boxes, so a repeat still waiting gives way to the sweep asked for by hand.
    m_controller.dropPendingRepeat();
    const std::optional<engine::SweepRequest> request = requestToSweep();
    if (!request)
        return;
    // Read after requestToSweep(), which may have cleared the flag.
    if (m_calibrating)
        m_controller.calibrate(*request);
    else
        m_controller.measure(*request);
}

std::optional<engine::SweepRequest> SweepFlow::requestToSweep()
{
    const engine::SweepRequest request = m_targets.controls->currentRequest();
    m_targets.controls->applyScale();
    // The box is for a request that fits the session yet has a point the instrument can't reach.
    // Points count from 0 in the code and from 1 in the box: n = 4 is shown as point 5.
    if (const std::optional<int> n = request.firstPointBeyondInstrument(); n && engine::SweepSession::fits(request)) {
        platform::ShowMessage(m_boxes, engine::FrequencyBeyondInstrumentText(*n + 1, request.frequencyHz(*n)),
                              platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
        // calibrate() has already put the controls in the Calibrating state, so they are taken
        // back here. For a measurement the flag is false and the controls haven't changed yet.
        if (std::exchange(m_calibrating, false))
            applyControlState(ControlState::AfterCancel);
        return std::nullopt;
    }
    // A calibration skips this question; otherwise it would ask about the very slot it is about to
    // calibrate.
    if (!m_calibrating && !m_calibration.isCalibrated(request.slot())) {
        if (platform::ShowMessage(m_boxes, uncalibratedText(), uncalibratedTitle(), platform::BoxIcon::Exclamation,
                                  platform::BoxButtons::OkCancel)
            == platform::BoxButton::Ok) {
            // calibrate() runs start() and this method again, now with the flag set. The nullopt
            // after it keeps the outer start() from beginning a second sweep. The box's other
            // answer falls through, and the slot is measured uncalibrated.
            calibrate();
            return std::nullopt;
        }
    }
    return request;
}

void SweepFlow::calibrate()
{
    if (platform::ShowMessage(m_boxes, calibrationText(m_targets.controls->rangeText()), calibrationTitle(),
                              platform::BoxIcon::Exclamation, platform::BoxButtons::OkCancel)
        != platform::BoxButton::Ok)
        return;
    // Must come before start(), which reads the flag both for the check of the slot and for the
    // kind of sweep. Refusing the box above changes nothing.
    m_calibrating = true;
    applyControlState(ControlState::Calibrating);
    start();
}

void SweepFlow::cancel() { m_controller.cancel(); }

void SweepFlow::returnToIdle()
{
    m_targets.plot->clear();
    m_targets.plot->drawGrid();
    applyControlState(ControlState::AfterCancel);
    m_calibrating = false;
    // Without this, a sweep that ended within its first second would still have its cancel button
    // enabled afterwards.
    m_cancelEnableTimer->stop();
}

void SweepFlow::stopTimers() { m_cancelEnableTimer->stop(); }

void SweepFlow::onActivity(control::MeasurementController::Activity activity)
{
    // The end of a sweep is handled by the finished, cancelled and failed signals, which know how
    // it ended. Here just the start of an activity empties the plot.
    if (activity == control::MeasurementController::Activity::Idle)
        return;
    m_targets.plot->clear();
    m_targets.plot->drawGrid();
    applyControlState(ControlState::Requested);
}

void SweepFlow::restorePortLine()
{
    StatusBarPresenter &status = *m_targets.status;
    // Just the line about the lost port is replaced; any other note stays.
    if (status.note() == StatusBarPresenter::Note::Disconnected)
        status.show(StatusBarPresenter::Note::Port, PortMenu::connectedStatus(m_instrument.dataPort().commPort()));
}

void SweepFlow::onFinished(engine::SweepKind kind)
{
    // A sweep may finish before the second is over; the timeout would then put the controls into
    // CancelEnabled after the state set below.
    m_cancelEnableTimer->stop();
    // A calibration or an open: no measurement to read out or repeat.
    if (kind != engine::SweepKind::Measurement) {
        m_calibrating = false;
        applyControlState(ControlState::AfterCalibration);
        return;
    }
    applyControlState(ControlState::AfterMeasurement);
    // An interval typed after the box was ticked counts from this sweep on.
    if (m_controller.repeats())
        m_controller.setRepeatInterval(numeric::NumericValue(m_targets.repeatInterval->text()));
    m_targets.cursor->refresh();
}

void SweepFlow::onFailure(engine::SweepFailure reason)
{
    // Comes before the boxes, so plot and controls are already idle while one is open.
    returnToIdle();
    // A stream error: the session stopped the sweep at its first bad byte,
    // so one box per sweep.
    const QString text = engine::SweepFailureText(reason);
    if (!engine::IsPortFailure(reason)) {
        platform::ShowMessage(m_boxes, text, platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
        return;
    }
    // Leaves the note that restorePortLine() looks for after a later sweep that succeeds.
    if (reason == engine::SweepFailure::PortLost)
        m_targets.status->show(StatusBarPresenter::Note::Disconnected, disconnectedText());
    // Just a port that failed to open has an error number to explain, so the hint is added for
    // that reason alone.
    platform::ShowMessage(m_boxes,
                          reason == engine::SweepFailure::PortOpen
                              ? platform::withOpenErrorHint(text, m_controller.session().openErrorNumber(),
                                                            m_instrument.dataPort().deviceName())
                              : text,
                          engine::SerialErrorTitle(), platform::BoxIcon::Critical);
}

void SweepFlow::setRepeat(bool ticked)
{
    QLineEdit &interval = *m_targets.repeatInterval;
    interval.setEnabled(ticked);
    if (!ticked) {
        m_controller.setRepeat(std::nullopt);
        return;
    }
    const double value = numeric::NumericValue(interval.text());
    // Writes back the number as it was read, so the entry shows the interval really in use rather
    // than what was typed.
    interval.setText(numeric::PlainNumberText(value));
    // Too large, nothing starts now; a measurement by hand tries again at its end.
    if (!m_controller.setRepeat(value))
        platform::ShowMessage(m_boxes, tr("数值太大。"), platform::ApplicationTitle());
}

void SweepFlow::enableCancel()
{
    applyControlState(ControlState::CancelEnabled);
    m_cancelEnableTimer->stop();
}

}  // namespace na::ui
