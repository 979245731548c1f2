/*
 * Links the port menu, the start button and the status bar to the instrument. The instrument's
 * signals move the check marks, open or close the port items and report link results, while
 * showDiscovered is called directly with the port a discovery found. Link results are sorted by
 * the action that caused them, and the action decides which texts appear and whether a success is
 * reported at all.
 */
#include "ui/portmenu.h"

#include "ui/statusbarpresenter.h"

#include "control/instrument.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"

#include <QAbstractButton>
#include <QAction>

namespace na::ui {

using control::LinkStatus;
using platform::BoxIcon;

QString PortMenu::com1BusyText() { return tr("COM1口已经被其它设备占用！只能用COM2口。"); }
QString PortMenu::com2BusyText() { return tr("COM2口已被其它设备占用！只能用COM1口。"); }
// The four texts for a failed opening differ only in punctuation and trailing spaces. tr() looks a
// text up by its exact wording, so changing even a space separates it from its translation.
QString PortMenu::com1ErrorText() { return tr("打开串口遇到一个错误。 "); }
QString PortMenu::com2ErrorText() { return tr("打开串口遇到一个错误。"); }
QString PortMenu::testStartErrorText() { return tr("打开串口遇到一个错误！  "); }
QString PortMenu::testEndErrorText() { return tr("打开串口遇到一个错误"); }

QString PortMenu::connectedText(int digit)
{
    return tr("      设备已连接 \n\n当前通信端口：COM%1").arg(digit);
}

QString PortMenu::connectedTitle() { return tr("网络分析仪连接状态"); }

QString PortMenu::connectedStatus(int port)
{
    return tr("设备已连接在COM%1口").arg(port);
}

QString PortMenu::notFoundText(int port)
{
    return tr("在COM%1口未发现设备").arg(port);
}

QString PortMenu::notFoundTitle() { return tr("设备连接状态"); }

PortMenu::PortMenu(control::Instrument &instrument, const Controls &controls, platform::BoxService &boxes,
                   QObject *parent)
    : QObject(parent), m_instrument(instrument), m_controls(controls), m_boxes(boxes)
{
    connect(&m_instrument, &control::Instrument::portChanged, this, &PortMenu::showPort);
    connect(&m_instrument, &control::Instrument::selectionAllowed, this, &PortMenu::setPortItemsEnabled);
    connect(&m_instrument, &control::Instrument::linkChanged, this, &PortMenu::onLinkChanged);
}

void PortMenu::showDiscovered(int discoveredPort)
{
    // Any value but 2 selects COM1, so with 0 the instrument still has a port, but no note is
    // shown and the start button stays as it was.
    m_instrument.usePort(discoveredPort == 2 ? 2 : 1);
    // Asks the instrument for its port, so the marks show what it really uses even if usePort
    // sends no portChanged.
    showPort(m_instrument.portInUse());
    if (discoveredPort == 1 || discoveredPort == 2) {
        m_controls.status->show(StatusBarPresenter::Note::Port, connectedStatus(discoveredPort));
        m_controls.start->setEnabled(true);
    }
}

void PortMenu::showPort(int port)
{
    m_controls.com1->setChecked(port == 1);
    m_controls.com2->setChecked(port == 2);
}

void PortMenu::setPortItemsEnabled(bool enabled)
{
    for (QAction *item : {m_controls.com1, m_controls.com2, m_controls.device}) {
        // A null item is skipped here, but com1 and com2 must be set because showPort uses them
        // directly.
        if (item)
            item->setEnabled(enabled);
    }
}

void PortMenu::showError(const QString &text, const LinkStatus &status)
{
    // Needs status.error to be set; onLinkChanged tests it before each call.
    platform::ShowMessage(m_boxes, platform::withOpenErrorHint(text, status.error->number, status.device),
                          tr("串口错误"), BoxIcon::Critical);
}

void PortMenu::onLinkChanged(const LinkStatus &status)
{
    switch (status.action) {
    case LinkStatus::Action::Discovery:
        return;  // the discovery window's
    case LinkStatus::Action::Selection:
        // An error goes before the busy state, so one selection gives at most one box. A selection
        // that succeeds shows none, as its check mark comes through portChanged.
        if (status.error)
            showError(status.port == 1 ? com1ErrorText() : com2ErrorText(), status);
        else if (status.state == LinkStatus::State::Busy)
            platform::ShowMessage(m_boxes, status.port == 1 ? com1BusyText() : com2BusyText(),
                                  tr("串口状态"), BoxIcon::Critical);
        return;
    case LinkStatus::Action::TestStart:
        if (status.error)
            showError(testStartErrorText(), status);
        return;
    // Only the end of a test goes on to the code below the switch.
    case LinkStatus::Action::TestEnd:
        break;
    }
    // Returns after the error box, so the state is not reported as well.
    if (status.error) {
        showError(testEndErrorText(), status);
        return;
    }
    if (status.state == LinkStatus::State::Connected) {
        m_controls.status->show(StatusBarPresenter::Note::Port, connectedStatus(status.port));
        // The box names the port in use at this moment, the status bar note the port of this
        // result.
        platform::ShowMessage(m_boxes, connectedText(m_instrument.portInUse()), connectedTitle(), BoxIcon::None);
        m_controls.start->setEnabled(true);
    } else if (status.state == LinkStatus::State::NotFound) {
        // The start button is not touched here; other states end without any report.
        m_controls.status->show(StatusBarPresenter::Note::Port, notFoundText(status.port));
        platform::ShowMessage(m_boxes, notFoundText(status.port), notFoundTitle(), BoxIcon::Exclamation);
    }
}

}  // namespace na::ui
