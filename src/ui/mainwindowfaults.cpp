// The main window's answers to a sweep that goes wrong: one box per failure,
// the controls as after a cancel (the session has already entered Failed).

#include "mainwindow.h"

#include "platform/boxes.h"

namespace na::ui {

void MainWindow::onFailure(engine::SweepFailure reason)
{
    switch (reason) {
    case engine::SweepFailure::RequestOverflow:
        platform::ShowMessage(*m_services.boxes, ParameterErrorText(), platform::ApplicationTitle(),
                              platform::BoxIcon::Exclamation);
        return;
    case engine::SweepFailure::PortOpen:
        platform::ShowMessage(*m_services.boxes, OpenErrorText(), QStringLiteral("串口错误"),
                              platform::BoxIcon::Critical);
        return;
    case engine::SweepFailure::PortLost:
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

}  // namespace na::ui
