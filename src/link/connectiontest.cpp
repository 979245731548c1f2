/*
 * Sends one probe byte over the test port and lets the answer or a 100 ms timer decide the test.
 * start() closes the data port first, since both controls may stand on the same COM port, and then
 * returns to the event loop. onTestAnswer() or onTimeOut() takes over from there; both enable the
 * port items that start() disabled and try to bring the data port back through reopenDataPort().
 * The check mark of COM1 picks the port: if it is not set, COM2 is used.
 */
#include "link/connectiontest.h"

#include "link/portmenuview.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "protocol/portprofile.h"

namespace na::link {

using platform::BoxIcon;
using platform::IgnoreSerialError;
using platform::OnSerialError;
using platform::SerialError;
using platform::SerialSteps;

namespace {

const QString kStatusKey = QStringLiteral("status");

}  // namespace

QString ConnectionTest::startErrorText() { return QStringLiteral("打开串口遇到一个错误！  "); }
QString ConnectionTest::timeOutErrorText() { return QStringLiteral("打开串口遇到一个错误"); }

QString ConnectionTest::connectedText(int digit)
{
    return QStringLiteral("      设备已连接 ") + QStringLiteral("\n\n") + QStringLiteral("当前通信端口：COM")
           + QString::number(digit);
}

QString ConnectionTest::connectedTitle() { return QStringLiteral("网络分析仪连接状态"); }

QString ConnectionTest::connectedStatus(int port)
{
    return QStringLiteral("设备已连接在COM") + QString::number(port) + QStringLiteral("口");
}

QString ConnectionTest::notFoundText(int port)
{
    return QStringLiteral("在COM") + QString::number(port) + QStringLiteral("口未发现设备");
}

QString ConnectionTest::notFoundTitle() { return QStringLiteral("设备连接状态"); }

bool ConnectionTest::isDataPortConfigured(const platform::SerialControl &port)
{
    return platform::HasProfile(port, protocol::kDataPort);
}

ConnectionTest::ConnectionTest(PortMenuView &view, platform::SerialControl &dataPort,
                               platform::SerialControl &testPort, platform::BoxService &boxes, QObject *parent)
    : QObject(parent), m_view(view), m_data(dataPort), m_test(testPort), m_boxes(boxes)
{
    timeOutTimer.setObjectName(QStringLiteral("Timer3"));
    // The timer is not single-shot, so whichever handler ends the test has to stop it. start()
    // sets the real interval.
    timeOutTimer.setInterval(0);
    connect(&timeOutTimer, &QTimer::timeout, this, &ConnectionTest::onTimeOut);
    connect(&m_test, &platform::SerialControl::comm, this, &ConnectionTest::onTestAnswer);
}

void ConnectionTest::showError(const QString &text)
{
    platform::ShowMessage(m_boxes, text, QStringLiteral("串口错误"), BoxIcon::Critical);
}

void ConnectionTest::reopenDataPort()
{
    // An open port is left as it is. A closed one that already has its profile keeps its own port
    // number; the check mark is read just for a port without the profile.
    if (m_data.isOpen())
        return;
    // Never configured since start-up: give it the data port's settings on
    // the checked port, as a sweep would.
    if (!isDataPortConfigured(m_data))
        platform::ConfigurePort(m_data, m_view.com1Checked() ? 1 : 2, protocol::kDataPort);
    m_data.open();
}

void ConnectionTest::start()
{
    // Every step that fails is reported, and the next one still runs.
    SerialSteps()
        .then([&] {
            if (m_data.isOpen())
                m_data.close();
        })
        .then([&] {
            if (m_test.isOpen())
                m_test.close();
        })
        .then([&] { m_view.setPortItemsEnabled(false); })
        .configure(m_test, m_view.com1Checked() ? 1 : 2, protocol::kTestPort)
        .then([&] { m_test.open(); })
        // A stale byte waiting on the line is no answer to this probe.
        .then([&] { m_test.clearInput(); })
        .then([&] { m_test.write(QByteArray(1, char(protocol::kProbe))); })
        .then([&] {
            // Reached even when opening or writing failed, because the run goes on after each
            // error. Without the timer onTimeOut() would not come, and the port items would stay
            // disabled with the data port closed.
            timeOutTimer.setInterval(100);
            timeOutTimer.start();
        })
        .run(OnSerialError::ReportEach, [&](const SerialError &e) {
            showError(platform::withOpenErrorHint(startErrorText(), e.number(), m_test.deviceName()));
        });
}

void ConnectionTest::onTestAnswer()
{
    // Failures here are never reported.
    m_view.setPortItemsEnabled(true);
    if (m_test.commEvent() == platform::CommEvent::Receive) {
        QByteArray input;
        IgnoreSerialError([&] { input = m_test.read(); });
        // The first byte alone decides. With another byte, or after a failed read that leaves the
        // input empty, the timer keeps running and the test can still end either way.
        if (!input.isEmpty() && quint8(input.at(0)) == protocol::kProbeAnswer) {
            // Stopped before the box below, so that a time-out cannot report a missing device
            // while the success is on screen.
            timeOutTimer.stop();
            IgnoreSerialError([&] { m_test.close(); });
            const int digit = m_view.com1Checked() ? 1 : 2;
            m_view.setStatusText(kStatusKey, connectedStatus(m_test.commPort()));
            platform::ShowMessage(m_boxes, connectedText(digit), connectedTitle(), BoxIcon::None);
            m_view.setStartButtonEnabled(true);
        }
    }
    IgnoreSerialError([&] { reopenDataPort(); });
}

void ConnectionTest::onTimeOut()
{
    // Read once before the steps run, so panel and box name the same port.
    const int port = m_test.commPort();
    // Every step that fails is reported, and the next one still runs.
    SerialSteps()
        .then([&] { m_test.close(); })
        .then([&] { timeOutTimer.stop(); })
        .then([&] { m_view.setStatusText(kStatusKey, notFoundText(port)); })
        .then([&] { platform::ShowMessage(m_boxes, notFoundText(port), notFoundTitle(), BoxIcon::Exclamation); })
        .then([&] { m_view.setPortItemsEnabled(true); })
        .then([&] { reopenDataPort(); })
        .run(OnSerialError::ReportEach, [&](const SerialError &e) {
            // The hint gets the data port's device name, since reopening that port is the step
            // here that opens one; start() passes the test port's.
            showError(platform::withOpenErrorHint(timeOutErrorText(), e.number(), m_data.deviceName()));
        });
}

}  // namespace na::link
