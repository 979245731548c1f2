#include "ui/discoverywindow.h"

#include "ui/appicon.h"

#include "control/instrument.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "plot/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace na::ui {

using platform::BoxButton;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::MessageBox;
using plot::Twips;

QString DiscoveryWindow::invalidPortText()
{
    return tr("无效的串口号！\r\n错误代码：8002\r\n错误原因：你的人品有问题。");
}

QString DiscoveryWindow::otherErrorText(int number)
{
    return tr("其它错误。错误号:%1").arg(number);
}

QString DiscoveryWindow::bothBusyText()
{
    return tr("COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件");
}

QString DiscoveryWindow::timeOutText()
{
    return QString(22, QLatin1Char(' '))
           + tr("在COM1和COM2口未发现设备。\n\n退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”");
}

QString DiscoveryWindow::openErrorText() { return tr("打开串口错误！"); }

QString DiscoveryWindow::timeOutTitle() { return tr("未发现设备"); }

DiscoveryWindow::DiscoveryWindow(control::Instrument &instrument, platform::BoxService &boxes,
                                 std::function<void()> showMainWindow, QWidget *parent)
    : QWidget(parent), m_instrument(instrument), m_state(instrument.linkState()), m_boxes(boxes),
      m_showMain(std::move(showMainWindow))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("正在连接"));
    setWindowIcon(DiscoveryIcon());
    // Sizable, with a minimise button and a close box but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Client area 4875 x 840 twips at 6540, 6105 on the screen.
    setGeometry(Twips(6540), Twips(6105), Twips(4875), Twips(840));

    messageLabel = new QLabel(tr("正在连接网络分析仪设备，请稍候……"), this);
    messageLabel->setObjectName(QStringLiteral("Label1"));
    messageLabel->setGeometry(Twips(720), Twips(240), Twips(3255), Twips(375));

    connect(&m_instrument, &control::Instrument::linkChanged, this, &DiscoveryWindow::onLinkChanged);

    // Interval 0 and stopped until the search gives each its interval.
    for (QTimer *t : {&timeOutTimer, &switchTimer, &unloadTimer}) {
        t->setInterval(0);
        t->setSingleShot(false);
    }
    timeOutTimer.setObjectName(QStringLiteral("Timer1"));
    switchTimer.setObjectName(QStringLiteral("Timer2"));
    unloadTimer.setObjectName(QStringLiteral("Timer3"));
    connect(&timeOutTimer, &QTimer::timeout, this, &DiscoveryWindow::onTimeOut);
    connect(&switchTimer, &QTimer::timeout, this, &DiscoveryWindow::onSwitchToCom2);
    connect(&unloadTimer, &QTimer::timeout, this, &DiscoveryWindow::onDelayedUnload);
}

DiscoveryWindow::~DiscoveryWindow()
{
    // A search under way ends with the window.
    if (m_loaded)
        m_instrument.stopProbing();
}

platform::SerialControl &DiscoveryWindow::probePort() { return m_instrument.probePort(); }

void DiscoveryWindow::load()
{
    // A COM1 probe that fails has already unloaded the window when this returns, hence the test of
    // m_loaded before showing it. With both ports busy the window is still loaded and shows until
    // the delayed unload.
    startDiscovery();
    if (m_loaded && !m_mainShown)
        show();
}

void DiscoveryWindow::unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    timeOutTimer.stop();
    switchTimer.stop();
    unloadTimer.stop();
    m_instrument.stopProbing();
    hide();
    emit unloaded();
}

void DiscoveryWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void DiscoveryWindow::checkCom1Free()
{
    const std::optional<control::LinkError> error = m_instrument.checkPortFree(1);
    if (!error)
        return;
    MessageBox box;
    box.text = error->number == platform::kErrInvalidPortNumber ? invalidPortText() : otherErrorText(error->number);
    box.text = platform::withOpenErrorHint(box.text, error->number, probePort().deviceName());
    box.title = tr("串口错误");
    box.icon = BoxIcon::Critical;
    box.buttons = BoxButtons::Ok;
    m_boxes.message(box);
}

bool DiscoveryWindow::checkCom2Free()
{
    const std::optional<control::LinkError> error = m_instrument.checkPortFree(2);
    return error && error->number == platform::kErrInvalidPortNumber;
}

void DiscoveryWindow::startDiscovery()
{
    m_loaded = true;
    m_instrument.beginDiscovery();
    checkCom1Free();
    const bool com2Absent = checkCom2Free();

    // Both ports busy: nothing can be probed. A COM2 that does not exist is
    // not busy, so the box that says both are does not follow COM1's own;
    // the search then waits for the time-out as with COM1 alone busy.
    if (m_state.BusyPorts == 3 && !com2Absent) {
        MessageBox box;
        box.text = bothBusyText();
        box.title = platform::ApplicationTitle();
        box.icon = BoxIcon::Critical;
        box.buttons = BoxButtons::Ok;
        m_boxes.message(box);
        unloadTimer.setInterval(100);
        unloadTimer.start();
        return;
    }

    // With COM1 busy there is nothing to probe there: COM2 is probed at the
    // switch and the time-out follows as usual. A probe that cannot go out
    // ends the search.
    if (const std::optional<control::LinkError> error =
            (m_state.BusyPorts & 1) == 0 ? m_instrument.startProbe(1) : std::nullopt) {
        MessageBox box;
        box.text = platform::withOpenErrorHint(openErrorText(), error->number, probePort().deviceName());
        box.title = tr("串口状态");
        box.icon = BoxIcon::Critical;
        box.buttons = BoxButtons::Ok;
        m_boxes.message(box);
        unload();
        return;
    }

    timeOutTimer.setInterval(2000);
    timeOutTimer.start();
    switchTimer.setInterval(1000);
    switchTimer.start();
}

void DiscoveryWindow::onSwitchToCom2()
{
    switchTimer.stop();
    m_instrument.stopProbing();
    if (m_state.BusyPorts == 2 || m_state.BusyPorts == 3)
        return;
    // A probe of COM2 that cannot go out is not told.
    m_instrument.startProbe(2);
}

void DiscoveryWindow::onLinkChanged(const control::LinkStatus &status)
{
    // Only an answer to this window's search counts; the Instrument has
    // closed the probe port and set DiscoveredPort.
    if (!m_loaded || m_mainShown || status.action != control::LinkStatus::Action::Discovery
        || status.state != control::LinkStatus::State::Connected)
        return;
    timeOutTimer.stop();
    switchTimer.stop();
    hide();
    handOver();
    unloadTimer.setInterval(100);
    unloadTimer.start();
}

void DiscoveryWindow::onTimeOut()
{
    timeOutTimer.stop();
    m_instrument.stopProbing();
    MessageBox box;
    box.text = timeOutText();
    box.title = timeOutTitle();
    box.icon = BoxIcon::Question;
    box.buttons = BoxButtons::AbortRetryIgnore;
    box.defaultButton = 2;
    switch (m_boxes.message(box)) {
    case BoxButton::Abort:
        unload();
        break;
    case BoxButton::Retry:
        startDiscovery();
        break;
    default:  // Ignore: go on without the instrument
        hide();
        handOver();
        unload();
        break;
    }
}

void DiscoveryWindow::onDelayedUnload()
{
    unload();
}

void DiscoveryWindow::handOver()
{
    // Set before the callback runs, so that load() does not show this window once the main window
    // has taken over.
    m_mainShown = true;
    if (m_showMain)
        m_showMain();
}

}  // namespace na::ui
