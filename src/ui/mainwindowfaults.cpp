// The main window's answers to a sweep that goes wrong: one box per failure,
// the controls as after a cancel.

#include "mainwindow.h"

#include "engine/messages.h"
#include "control/instrument.h"
#include "control/measurementcontroller.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"

#include <array>

namespace na::ui {

QString MainWindow::commErrorText() { return engine::CommErrorText(); }
QString MainWindow::openErrorText() { return engine::OpenErrorText(); }
QString MainWindow::portLostText() { return engine::PortLostText(); }
QString MainWindow::disconnectedText() { return QStringLiteral("设备已断开"); }
QString MainWindow::parameterErrorText() { return engine::ParameterErrorText(); }


QString MainWindow::outOfRangeText() { return control::MeasurementController::outOfRangeText(); }
QString MainWindow::doubtfulCalibrationText() { return control::MeasurementController::doubtfulCalibrationText(); }
QString MainWindow::passNoteText() { return control::MeasurementController::passNoteText(); }
QString MainWindow::failNoteText() { return control::MeasurementController::failNoteText(); }

QString MainWindow::noResponseText() { return engine::NoResponseText(); }

void MainWindow::connectFaultHandling()
{
    // The watchdog cancels a sweep whose instrument went silent: the cancel
    // byte, the points kept, and the controls as after a cancel with
    // automatic repetition stopped. One box says why.
    connect(m_controller, &control::MeasurementController::stalled, this, [this] {
        platform::ShowMessage(*m_services.boxes, engine::NoResponseText(), engine::SerialErrorTitle(),
                              platform::BoxIcon::Critical);
    });
}

void MainWindow::onFailure(engine::SweepFailure reason)
{
    returnToIdle();
    // A stream error: the session stopped the sweep at its first bad byte,
    // so one box per sweep.
    const QString text = engine::SweepFailureText(reason);
    if (!engine::IsPortFailure(reason)) {
        platform::ShowMessage(*m_services.boxes, text, platform::ApplicationTitle(), platform::BoxIcon::Exclamation);
        return;
    }
    if (reason == engine::SweepFailure::PortLost)
        m_status->show(StatusBarPresenter::Note::Disconnected, disconnectedText());
    platform::ShowMessage(*m_services.boxes,
                          reason == engine::SweepFailure::PortOpen
                              ? platform::withOpenErrorHint(text, sweep().openErrorNumber(),
                                                                m_instrument.dataPort().deviceName())
                              : text,
                          engine::SerialErrorTitle(), platform::BoxIcon::Critical);
}

void MainWindow::stopSweepAndClosePorts()
{
    // Else the instrument goes on streaming to nobody.
    if (m_controller->isRunning())
        m_controller->cancel();
    m_controller->dropPendingRepeat();
    m_cancelEnableTimer->stop();
    // A connection test would reopen the data port at its answer or time-out.
    m_instrument.stopTest();
    m_instrument.dataPort().close();
}

}  // namespace na::ui
