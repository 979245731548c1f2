/*
 * Looks for the instrument at start-up, first on COM1 and then on COM2, behind a small waiting
 * window. Form_Load() tries whether each port can be opened, notes the busy ones in the shared
 * LinkState, sends the probe byte on COM1 and starts two timers: Timer2 moves the probe to COM2,
 * Timer1 gives up and asks the user. An answer stops both, stores the port, opens the main window
 * through handOver() and leaves the unloading to Timer3. One serial control serves both ports, so
 * it has to be closed before each switch.
 */
#include "link/form3.h"

#include "platform/boxes.h"
#include "platform/serialcontrol.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "protocol/wire.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <exception>

namespace na::link {

using platform::BoxButton;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::MessageBox;
using platform::SerialError;

namespace {

using platform::Twips;

// Runs one step whose failure is of no interest: the next step runs anyway.
template <typename F>
void skipOnFailure(F &&step)
{
    // An exception not derived from std::exception still gets through.
    try {
        step();
    } catch (const std::exception &) {
    }
}

// The window's own icon: a plug with a signal arc.
QIcon discoveryIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x60, 0xa0), 2.5));
    p.setBrush(QColor(0x40, 0x90, 0xd0));
    p.drawRoundedRect(QRectF(6, 14, 12, 12), 2, 2);
    p.drawLine(QPointF(9, 14), QPointF(9, 8));
    p.drawLine(QPointF(15, 14), QPointF(15, 8));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0xa0, 0x40), 2.5));
    // Angles count in sixteenths of a degree: from -60 over 120 degrees, so the arc bulges to the
    // right. Both rectangles have their centre at (21, 13), which makes the arcs concentric with
    // radii 7 and 11.
    p.drawArc(QRectF(14, 6, 14, 14), -60 * 16, 120 * 16);
    p.drawArc(QRectF(10, 2, 22, 22), -60 * 16, 120 * 16);
    p.end();
    return QIcon(pixmap);
}

QByteArray probeByte() { return QByteArray(1, char(protocol::kProbe)); }

}  // namespace

QString Form3::invalidPortText()
{
    return QStringLiteral("无效的串口号！\r\n错误代码：8002\r\n错误原因：你的人品有问题。");
}

QString Form3::otherErrorText(int number)
{
    return QStringLiteral("其它错误。错误号:") + QString::number(number);
}

QString Form3::bothBusyText()
{
    return QStringLiteral("COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件");
}

QString Form3::timeOutText()
{
    // The wording names the three buttons that Timer1_Timer() offers, so text and button set have
    // to change together.
    return QString(22, QLatin1Char(' ')) + QStringLiteral("在COM1和COM2口未发现设备。") + QStringLiteral("\n\n")
           + QStringLiteral("退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”");
}

QString Form3::openErrorText() { return QStringLiteral("打开串口错误！"); }

QString Form3::timeOutTitle() { return QStringLiteral("未发现设备"); }

Form3::Form3(LinkState &state, platform::SerialFactory &serial, platform::BoxService &boxes,
             std::function<void()> showMainWindow, QWidget *parent)
    : QWidget(parent), m_state(state), m_boxes(boxes), m_showMain(std::move(showMainWindow))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("正在连接"));
    setWindowIcon(discoveryIcon());
    // Sizable, with a minimise button and a close box but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Client area 4875 x 840 twips at 6540, 6105 on the screen.
    setGeometry(Twips(6540), Twips(6105), Twips(4875), Twips(840));

    Label1 = new QLabel(QStringLiteral("正在连接网络分析仪设备，请稍候……"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips(720), Twips(240), Twips(3255), Twips(375));

    m_msComm1 = serial.create(this);
    m_msComm1->setObjectName(QStringLiteral("MSComm1"));
    connect(m_msComm1.get(), &platform::SerialControl::comm, this, &Form3::MSComm1_OnComm);

    // Interval 0 and stopped until the load steps give each its interval.
    for (QTimer *t : {&Timer1, &Timer2, &Timer3}) {
        t->setInterval(0);
        t->setSingleShot(false);
    }
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer3.setObjectName(QStringLiteral("Timer3"));
    connect(&Timer1, &QTimer::timeout, this, &Form3::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &Form3::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &Form3::Timer3_Timer);
}

Form3::~Form3()
{
    // The probe port closes with the window, without a notification.
    m_msComm1->disconnect(this);
}

void Form3::load()
{
    Form_Load();
    // Form_Load() may already have unloaded the window after an error, or the main window may be
    // up; in both cases this one stays hidden.
    if (m_loaded && !m_mainShown)
        show();
}

void Form3::unload()
{
    if (!m_loaded)
        return;
    // Cleared before the rest, so a second call, such as one from a slot of unloaded(), returns at
    // the top and the signal comes once for each load.
    m_loaded = false;
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    skipOnFailure([&] { m_msComm1->close(); });
    hide();
    emit unloaded();
}

void Form3::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void Form3::CheckCom1Free()
{
    try {
        // Opening and closing again is the whole test; a failure in any of the three calls marks
        // COM1 as busy.
        m_msComm1->setCommPort(1);
        m_msComm1->open();
        m_msComm1->close();
    } catch (const std::exception &e) {
        const auto *serial = dynamic_cast<const SerialError *>(&e);
        const int number = serial ? serial->number() : int(platform::kErrOther);
        MessageBox box;
        box.text = number == platform::kErrInvalidPortNumber ? invalidPortText() : otherErrorText(number);
        box.title = QStringLiteral("串口错误");
        box.icon = BoxIcon::Critical;
        box.buttons = BoxButtons::Ok;
        m_boxes.message(box);
        // COM1 adds 1 and COM2 adds 2, so the sum tells the cases apart: 1, 2, or 1 + 2 = 3 for
        // both. Form_Load() has to reset it first, or a retry would add to the old sum, and 1 + 1
        // = 2 would blame COM2.
        m_state.BusyPorts += 1;
    }
}

void Form3::CheckCom2Free()
{
    try {
        m_msComm1->setCommPort(2);
        m_msComm1->open();
        m_msComm1->close();
    } catch (const std::exception &) {
        m_state.BusyPorts += 2;
    }
}

void Form3::Form_Load()
{
    m_loaded = true;
    try {
        m_state.DiscoveredPort = 0;
        m_state.BusyPorts = 0;
        CheckCom1Free();
        CheckCom2Free();

        if (m_state.BusyPorts == 3) {
            MessageBox box;
            box.text = bothBusyText();
            box.title = platform::ApplicationTitle();
            box.icon = BoxIcon::Critical;
            box.buttons = BoxButtons::Ok;
            m_boxes.message(box);
            // No probe is sent and the other timers stay off. On the first pass load() still shows
            // the window; Timer3 unloads it after 100 ms, without handOver().
            Timer3.setInterval(100);
            Timer3.start();
            return;
        }

        // With COM1 busy there is nothing to probe there: COM2 is probed at
        // the switch and the time-out follows as usual.
        if (m_state.BusyPorts != 1) {
            m_msComm1->setCommPort(1);
            m_msComm1->setSettings(QString::fromLatin1(protocol::kProbePortSettings));
            m_msComm1->setInputLen(1);
            m_msComm1->setRThreshold(1);
            m_msComm1->setInputMode(platform::InputMode::Text);
            m_msComm1->open();
            m_msComm1->write(probeByte());
        }

        // Each port gets about a second: COM1 from 0 to 1000 ms, when Timer2 switches over, and
        // COM2 from 1000 to 2000 ms, when Timer1 ends the search.
        Timer1.setInterval(2000);
        Timer1.start();
        Timer2.setInterval(1000);
        Timer2.start();
    } catch (const std::exception &) {
        MessageBox box;
        box.text = openErrorText();
        box.title = QStringLiteral("串口状态");
        box.icon = BoxIcon::Critical;
        box.buttons = BoxButtons::Ok;
        m_boxes.message(box);
        unload();
    }
}

void Form3::Timer2_Timer()
{
    Timer2.stop();
    skipOnFailure([&] { m_msComm1->close(); });
    // A busy COM2 is not probed; Timer1 keeps running and ends the wait at 2000 ms.
    if (m_state.BusyPorts == 2 || m_state.BusyPorts == 3)
        return;
    skipOnFailure([&] { m_msComm1->setCommPort(2); });
    skipOnFailure([&] { m_msComm1->setSettings(QString::fromLatin1(protocol::kProbePortSettings)); });
    skipOnFailure([&] { m_msComm1->setInputLen(1); });
    skipOnFailure([&] { m_msComm1->setRThreshold(1); });
    skipOnFailure([&] { m_msComm1->setInputMode(platform::InputMode::Text); });
    skipOnFailure([&] { m_msComm1->open(); });
    skipOnFailure([&] { m_msComm1->write(probeByte()); });
}

void Form3::MSComm1_OnComm()
{
    if (m_msComm1->commEvent() != platform::CommEvent::Receive)
        return;
    QByteArray input;
    skipOnFailure([&] { input = m_msComm1->read(); });
    if (input.isEmpty() || quint8(input.at(0)) != protocol::kProbeAnswer)
        return;
    Timer1.stop();
    Timer2.stop();
    hide();
    // Storing the port and closing it both come before handOver(), so the main window finds the
    // result in m_state and the port no longer held by this control.
    m_state.DiscoveredPort = std::uint8_t(m_msComm1->commPort());
    skipOnFailure([&] { m_msComm1->close(); });
    handOver();
    Timer3.setInterval(100);
    Timer3.start();
}

void Form3::Timer1_Timer()
{
    Timer1.stop();
    skipOnFailure([&] {
        // Closed before the box, so a late answer is not taken while the box waits, and a retry
        // finds the port closed when it opens it again.
        if (m_msComm1->isOpen())
            m_msComm1->close();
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
        Form_Load();
        break;
    default:  // Ignore: go on without the instrument
        // DiscoveredPort is still 0 from Form_Load(), which tells the rest of the program that no
        // instrument was found.
        hide();
        handOver();
        unload();
        break;
    }
}

void Form3::Timer3_Timer()
{
    unload();
}

void Form3::handOver()
{
    m_mainShown = true;
    if (m_showMain)
        m_showMain();
}

}  // namespace na::link
