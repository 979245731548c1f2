// The main window's answers to a sweep that goes wrong: one box per failure,
// the controls as after a cancel (the session has already entered Failed).

#include "mainwindow.h"

#include "analysis/sweepchecks.h"
#include "engine/messages.h"
#include "engine/sweepwatchdog.h"
#include "control/instrument.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "ui/sweepnotes.h"

#include <array>

namespace na::ui {


QString MainWindow::OutOfRangeText() { return QStringLiteral("超出量程，请选择合适的量程"); }
QString MainWindow::DoubtfulCalibrationText() { return QStringLiteral("校准结果可疑，请检查标准电阻"); }

QString MainWindow::NoResponseText() { return engine::NoResponseText(); }

void MainWindow::connectFaultHandling()
{
    // After onPhase: the controls are already as after the sweep.
    connect(m_sweep, &engine::SweepSession::phaseChanged, this, &MainWindow::checkSweepResult);
    // The watchdog cancels a sweep whose instrument went silent: the cancel
    // byte, the points kept, and (through onPhase) the controls as after a
    // cancel with automatic repetition stopped. One box says why.
    m_watchdog = new engine::SweepWatchdog(*m_sweep, this);
    connect(m_watchdog, &engine::SweepWatchdog::stalled, this, [this] {
        platform::ShowMessage(*m_services.boxes, NoResponseText(), engine::SerialErrorTitle(),
                              platform::BoxIcon::Critical);
    });
}

namespace {

// The finished sweep's raw parts and one quantity per point.
struct SweepValues {
    std::array<engine::RawParts, engine::kSweepPointCount> raw;
    std::array<double, engine::kSweepPointCount> first;
    std::array<double, engine::kSweepPointCount> second;
};

}  // namespace

bool MainWindow::measurementOutOfRange() const
{
    const engine::DeviceFrameDecoder &decoder = m_sweep->decoder();
    SweepValues v;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        v.raw[std::size_t(n)] = decoder.rawParts(n);
        v.first[std::size_t(n)] = m_state.trace.magnitude(n);
    }
    return analysis::MeasurementOutOfRange(v.raw, v.first, m_state.calibration.standardResistance(decoder.range()));
}

bool MainWindow::calibrationDoubtful() const
{
    const engine::DeviceFrameDecoder &decoder = m_sweep->decoder();
    const int range = decoder.range();
    const int drive = decoder.drive();
    SweepValues v;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        v.raw[std::size_t(n)] = decoder.rawParts(n);
        v.first[std::size_t(n)] = m_state.calibration.magnitudeFactor(range, drive, n);
        v.second[std::size_t(n)] = m_state.calibration.phaseOffset(range, drive, n);
    }
    return analysis::CalibrationDoubtful(v.raw, v.first, v.second);
}

void MainWindow::checkSweepResult(engine::SweepPhase phase)
{
    if (phase != engine::SweepPhase::Finished)
        return;
    // The readings and the calibration are kept either way; the note joins
    // the sweep's others, and the panel shows the one of highest priority.
    // An open reads beyond the range by its nature.
    if (m_sweep->kind() == engine::SweepKind::Calibration) {
        if (calibrationDoubtful())
            m_sweepNotes->offer({analysis::StatusNoteKind::DoubtfulCalibration, DoubtfulCalibrationText()});
    } else if (m_sweep->kind() == engine::SweepKind::Measurement && measurementOutOfRange()) {
        m_sweepNotes->offer({analysis::StatusNoteKind::OutOfRange, OutOfRangeText()});
    }
}

void MainWindow::onFailure(engine::SweepFailure reason)
{
    switch (reason) {
    case engine::SweepFailure::RequestOverflow:
        platform::ShowMessage(*m_services.boxes, ParameterErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
        return;
    case engine::SweepFailure::PortOpen:
        platform::ShowMessage(*m_services.boxes,
                              platform::withOpenErrorHint(OpenErrorText(), m_sweep->openErrorNumber(),
                                                          m_instrument.dataPort().deviceName()),
                              QStringLiteral("串口错误"), platform::BoxIcon::Critical);
        return;
    case engine::SweepFailure::PortLost:
        m_status->show(StatusBarPresenter::Note::Disconnected, DisconnectedText());
        platform::ShowMessage(*m_services.boxes, PortLostText(), QStringLiteral("串口错误"),
                              platform::BoxIcon::Critical);
        return;
    case engine::SweepFailure::StreamError:
        // The session stopped the sweep at its first bad byte: one box per sweep.
        platform::ShowMessage(*m_services.boxes, CommErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
        return;
    }
}

void MainWindow::stopSweepAndClosePorts()
{
    // Else the instrument goes on streaming to nobody.
    if (m_sweep->isRunning())
        m_sweep->cancel();
    m_repeatTimer->stop();
    m_cancelEnableTimer->stop();
    // A connection test would reopen the data port at its answer or time-out.
    m_instrument.stopTest();
    m_instrument.dataPort().close();
}

}  // namespace na::ui
