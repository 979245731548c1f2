/*
 * Handles the two COM items of the port menu. Each choice sets both check marks, compares
 * BusyPorts with its own number, and then either hands over to the other choice or runs the steps
 * from reopenSteps on the shared data port. The two paths differ in how they treat a failing step:
 * COM1 goes on after an error, COM2 stops at the first.
 */
#include "link/portselection.h"

#include "link/portmenuview.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "protocol/portprofile.h"

namespace na::link {

using platform::BoxIcon;
using platform::OnSerialError;
using platform::SerialError;
using platform::SerialSteps;

QString PortSelection::com1BusyText() { return QStringLiteral("COM1口已经被其它设备占用！只能用COM2口。"); }
QString PortSelection::com2BusyText() { return QStringLiteral("COM2口已被其它设备占用！只能用COM1口。"); }
QString PortSelection::com1ErrorText() { return QStringLiteral("打开串口遇到一个错误。 "); }
QString PortSelection::com2ErrorText() { return QStringLiteral("打开串口遇到一个错误。"); }

PortSelection::PortSelection(PortMenuView &view, platform::SerialControl &dataPort, const control::LinkState &link,
                             platform::BoxService &boxes, QObject *parent)
    : QObject(parent), m_view(view), m_port(dataPort), m_link(link), m_boxes(boxes)
{
}

void PortSelection::refuse(const QString &text)
{
    platform::ShowMessage(m_boxes, text, QStringLiteral("串口状态"), BoxIcon::Critical);
}

void PortSelection::showError(const QString &text)
{
    platform::ShowMessage(m_boxes, text, QStringLiteral("串口错误"), BoxIcon::Critical);
}

void PortSelection::selectCom1()
{
    m_view.setCom1Checked(true);
    m_view.setCom2Checked(false);
    if (m_link.BusyPorts == 1) {
        // The box comes up while COM1 is still checked; selectCom2 then moves the mark. With
        // BusyPorts still 1 its own test for 2 fails, so the hand-over ends there.
        refuse(com1BusyText());
        selectCom2();
        return;
    }
    // Every step that fails is reported, and the next one still runs.
    reopenSteps(1).run(OnSerialError::ReportEach, [&](const SerialError &e) {
        showError(platform::withOpenErrorHint(com1ErrorText(), e.number(), m_port.deviceName()));
    });
}

void PortSelection::selectCom2()
{
    m_view.setCom1Checked(false);
    m_view.setCom2Checked(true);
    if (m_link.BusyPorts == 2) {
        refuse(com2BusyText());
        selectCom1();
        return;
    }
    // The first step that fails is reported and ends the selection.
    reopenSteps(2).run(OnSerialError::StopAtFirst, [&](const SerialError &e) {
        showError(platform::withOpenErrorHint(com2ErrorText(), e.number(), m_port.deviceName()));
    });
}

// Only builds the sequence; the caller's run() supplies the error policy. The order matters: an
// open port is closed before the profile for the new number is applied, and opened last so that it
// starts with those settings.
SerialSteps PortSelection::reopenSteps(int number)
{
    SerialSteps steps;
    steps
        .then([this] {
            if (m_port.isOpen())
                m_port.close();
        })
        .configure(m_port, number, protocol::kMenuDataPort)
        .then([this] { m_port.open(); });
    return steps;
}

}  // namespace na::link
