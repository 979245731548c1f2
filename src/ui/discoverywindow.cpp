#include "ui/discoverywindow.h"

#include "ui/appicon.h"

#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "protocol/portprofile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace na::ui {

using platform::BoxButton;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::MessageBox;
using platform::IgnoreSerialError;
using platform::OnSerialError;
using platform::SerialError;
using platform::SerialSteps;

namespace {

using platform::Twips;

QByteArray probeByte() { return QByteArray(1, char(protocol::kProbe)); }

}  // namespace

QString DiscoveryWindow::invalidPortText()
{
    return QStringLiteral("无效的串口号！\r\n错误代码：8002\r\n错误原因：你的人品有问题。");
}

QString DiscoveryWindow::otherErrorText(int number)
{
    return QStringLiteral("其它错误。错误号:") + QString::number(number);
}

QString DiscoveryWindow::bothBusyText()
{
    return QStringLiteral("COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件");
}

QString DiscoveryWindow::timeOutText()
{
    return QString(22, QLatin1Char(' ')) + QStringLiteral("在COM1和COM2口未发现设备。") + QStringLiteral("\n\n")
           + QStringLiteral("退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”");
}

QString DiscoveryWindow::openErrorText() { return QStringLiteral("打开串口错误！"); }

QString DiscoveryWindow::timeOutTitle() { return QStringLiteral("未发现设备"); }

DiscoveryWindow::DiscoveryWindow(control::LinkState &state, platform::SerialFactory &serial, platform::BoxService &boxes,
             std::function<void()> showMainWindow, QWidget *parent)
    : QWidget(parent), m_state(state), m_boxes(boxes), m_showMain(std::move(showMainWindow))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("正在连接"));
    setWindowIcon(DiscoveryIcon());
    // Sizable, with a minimise button and a close box but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Client area 4875 x 840 twips at 6540, 6105 on the screen.
    setGeometry(Twips(6540), Twips(6105), Twips(4875), Twips(840));

    messageLabel = new QLabel(QStringLiteral("正在连接网络分析仪设备，请稍候……"), this);
    messageLabel->setObjectName(QStringLiteral("Label1"));
    messageLabel->setGeometry(Twips(720), Twips(240), Twips(3255), Twips(375));

    m_probePort = serial.create();
    m_probePort->setObjectName(QStringLiteral("MSComm1"));
    connect(m_probePort.get(), &platform::SerialControl::comm, this, &DiscoveryWindow::onProbeAnswer);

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
    // The probe port closes with the window, without a notification.
    m_probePort->disconnect(this);
}

void DiscoveryWindow::load()
{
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
    IgnoreSerialError([&] { m_probePort->close(); });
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
    openAndClose(1).run(OnSerialError::StopAtFirst, [&](const SerialError &e) {
        MessageBox box;
        box.text = e.number() == platform::kErrInvalidPortNumber ? invalidPortText() : otherErrorText(e.number());
        box.text = platform::withOpenErrorHint(box.text, e.number(), m_probePort->deviceName());
        box.title = QStringLiteral("串口错误");
        box.icon = BoxIcon::Critical;
        box.buttons = BoxButtons::Ok;
        m_boxes.message(box);
        m_state.BusyPorts += 1;
    });
}

void DiscoveryWindow::checkCom2Free()
{
    openAndClose(2).run(OnSerialError::StopAtFirst, [&](const SerialError &) { m_state.BusyPorts += 2; });
}

SerialSteps DiscoveryWindow::openAndClose(int number)
{
    SerialSteps steps;
    steps.then([this, number] { m_probePort->setCommPort(number); })
        .then([this] { m_probePort->open(); })
        .then([this] { m_probePort->close(); });
    return steps;
}

SerialSteps DiscoveryWindow::probeSteps(int number)
{
    SerialSteps steps;
    steps.configure(*m_probePort, number, protocol::kProbePort)
        .then([this] { m_probePort->open(); })
        // A stale byte waiting on the line is no answer to this probe.
        .then([this] { m_probePort->clearInput(); })
        .then([this] { m_probePort->write(probeByte()); });
    return steps;
}

void DiscoveryWindow::startDiscovery()
{
    m_loaded = true;
    m_state.DiscoveredPort = 0;
    m_state.BusyPorts = 0;
    checkCom1Free();
    checkCom2Free();

    if (m_state.BusyPorts == 3) {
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
    int probeError = 0;
    if (m_state.BusyPorts != 1
        && !probeSteps(1).run(OnSerialError::StopAtFirst, [&](const SerialError &e) { probeError = e.number(); })) {
        MessageBox box;
        box.text = platform::withOpenErrorHint(openErrorText(), probeError, m_probePort->deviceName());
        box.title = QStringLiteral("串口状态");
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
    IgnoreSerialError([&] { m_probePort->close(); });
    if (m_state.BusyPorts == 2 || m_state.BusyPorts == 3)
        return;
    probeSteps(2).run(OnSerialError::Ignore);
}

void DiscoveryWindow::onProbeAnswer()
{
    if (m_probePort->commEvent() != platform::CommEvent::Receive)
        return;
    QByteArray input;
    IgnoreSerialError([&] { input = m_probePort->read(); });
    if (input.isEmpty() || quint8(input.at(0)) != protocol::kProbeAnswer)
        return;
    timeOutTimer.stop();
    switchTimer.stop();
    hide();
    m_state.DiscoveredPort = std::uint8_t(m_probePort->commPort());
    IgnoreSerialError([&] { m_probePort->close(); });
    handOver();
    unloadTimer.setInterval(100);
    unloadTimer.start();
}

void DiscoveryWindow::onTimeOut()
{
    timeOutTimer.stop();
    IgnoreSerialError([&] {
        if (m_probePort->isOpen())
            m_probePort->close();
    });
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
    m_mainShown = true;
    if (m_showMain)
        m_showMain();
}

}  // namespace na::ui
