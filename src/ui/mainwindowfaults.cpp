// The main window's answers to a sweep that goes wrong: one box per failure,
// the controls as after a cancel (the session has already entered Failed).

#include "mainwindow.h"

#include "engine/messages.h"
#include "engine/sweepwatchdog.h"
#include "control/instrument.h"
#include "control/measurementcontroller.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "control/sweepnotes.h"
#include "ui/autoanalysis.h"

#include <array>

namespace na::ui {

QString MainWindow::CommErrorText() { return engine::CommErrorText(); }
QString MainWindow::OpenErrorText() { return engine::OpenErrorText(); }
QString MainWindow::PortLostText() { return engine::PortLostText(); }
QString MainWindow::DisconnectedText() { return QStringLiteral("设备已断开"); }
QString MainWindow::ParameterErrorText() { return engine::ParameterErrorText(); }


QString MainWindow::OutOfRangeText() { return control::MeasurementController::OutOfRangeText(); }
QString MainWindow::DoubtfulCalibrationText() { return control::MeasurementController::DoubtfulCalibrationText(); }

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

void MainWindow::checkSweepResult(engine::SweepPhase phase)
{
    if (phase != engine::SweepPhase::Finished)
        return;
    // The readings and the calibration are kept either way; the note joins
    // the sweep's others, and the panel shows the one of highest priority.
    // An open reads beyond the range by its nature.
    if (m_sweep->kind() == engine::SweepKind::Calibration) {
        if (control::MeasurementController::CalibrationDoubtful(m_model, m_state.calibration, m_sweep->request()))
            m_sweepNotes->offer({analysis::StatusNoteKind::DoubtfulCalibration, DoubtfulCalibrationText()});
    } else if (m_sweep->kind() == engine::SweepKind::Measurement
               && control::MeasurementController::MeasurementOutOfRange(m_model, m_state.calibration,
                                                                        m_sweep->request())) {
        m_sweepNotes->offer({analysis::StatusNoteKind::OutOfRange, OutOfRangeText()});
    }
}

void MainWindow::onFailure(engine::SweepFailure reason)
{
    // A stream error: the session stopped the sweep at its first bad byte,
    // so one box per sweep.
    const QString text = engine::SweepFailureText(reason);
    if (!engine::IsPortFailure(reason)) {
        platform::ShowMessage(*m_services.boxes, text, platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
        return;
    }
    if (reason == engine::SweepFailure::PortLost)
        m_status->show(StatusBarPresenter::Note::Disconnected, DisconnectedText());
    platform::ShowMessage(*m_services.boxes,
                          reason == engine::SweepFailure::PortOpen
                              ? platform::withOpenErrorHint(text, m_sweep->openErrorNumber(),
                                                                m_instrument.dataPort().deviceName())
                              : text,
                          engine::SerialErrorTitle(), platform::BoxIcon::Critical);
}

void MainWindow::stopSweepAndClosePorts()
{
    // Else the instrument goes on streaming to nobody.
    if (m_sweep->isRunning())
        m_sweep->cancel();
    m_autoAnalysis->stop();
    m_cancelEnableTimer->stop();
    // A connection test would reopen the data port at its answer or time-out.
    m_instrument.stopTest();
    m_instrument.dataPort().close();
}

}  // namespace na::ui
