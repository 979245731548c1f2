#include "link/connectiontest.h"

#include "link/portmenuview.h"
#include "platform/boxes.h"
#include "platform/portdiagnosis.h"
#include "platform/serialcontrol.h"
#include "protocol/wire.h"

#include <exception>
#include <functional>
#include <initializer_list>

namespace na::link {

using platform::BoxButtons;
using platform::BoxIcon;
using platform::InputMode;
using platform::MessageBox;

namespace {

const QString kStatusKey = QStringLiteral("status");
constexpr int kDataPortBuffer = 512;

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
    return port.inputLen() == protocol::kBlockSize && port.rThreshold() == protocol::kBlockSize
           && port.inputMode() == InputMode::Binary
           && port.settings().compare(QLatin1String(protocol::kDataPortSettings), Qt::CaseInsensitive) == 0;
}

ConnectionTest::ConnectionTest(PortMenuView &view, platform::SerialControl &dataPort,
                               platform::SerialControl &testPort, platform::BoxService &boxes, QObject *parent)
    : QObject(parent), m_view(view), m_data(dataPort), m_test(testPort), m_boxes(boxes)
{
    timeOutTimer.setObjectName(QStringLiteral("Timer3"));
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
    if (m_data.isOpen())
        return;
    if (!isDataPortConfigured(m_data)) {
        // Never configured since start-up: give it the data port's settings
        // on the checked port, as a sweep would.
        m_data.setCommPort(m_view.com1Checked() ? 1 : 2);
        m_data.setInputLen(protocol::kBlockSize);
        m_data.setInBufferSize(kDataPortBuffer);
        m_data.setInputMode(InputMode::Binary);
        m_data.setSettings(QString::fromLatin1(protocol::kDataPortSettings));
        m_data.setRThreshold(protocol::kBlockSize);
    }
    m_data.open();
}

void ConnectionTest::start()
{
    // Every step that fails is reported, and the next one still runs.
    const std::function<void()> steps[] = {
        [&] {
            if (m_data.isOpen())
                m_data.close();
        },
        [&] {
            if (m_test.isOpen())
                m_test.close();
        },
        [&] { m_view.setPortItemsEnabled(false); },
        [&] { m_test.setCommPort(m_view.com1Checked() ? 1 : 2); },
        [&] { m_test.setInputLen(1); },
        [&] { m_test.setRThreshold(1); },
        [&] { m_test.setSettings(QString::fromLatin1(protocol::kDataPortSettings)); },
        [&] { m_test.setInputMode(InputMode::Binary); },
        [&] { m_test.open(); },
        [&] { m_test.write(QByteArray(1, char(protocol::kProbe))); },
        [&] {
            timeOutTimer.setInterval(100);
            timeOutTimer.start();
        },
    };
    for (const auto &step : steps) {
        try {
            step();
        } catch (const std::exception &e) {
            showError(platform::withOpenErrorHint(startErrorText(), e, m_test.deviceName()));
        }
    }
}

void ConnectionTest::onTestAnswer()
{
    // Failures here are never reported.
    auto quietly = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const std::exception &) {
        }
    };
    quietly([&] { m_view.setPortItemsEnabled(true); });
    if (m_test.commEvent() == platform::CommEvent::Receive) {
        QByteArray input;
        quietly([&] { input = m_test.read(); });
        if (!input.isEmpty() && quint8(input.at(0)) == protocol::kProbeAnswer) {
            quietly([&] { timeOutTimer.stop(); });
            quietly([&] { m_test.close(); });
            const int digit = m_view.com1Checked() ? 1 : 2;
            quietly([&] { m_view.setStatusText(kStatusKey, connectedStatus(m_test.commPort())); });
            quietly([&] {
                platform::ShowMessage(m_boxes, connectedText(digit), connectedTitle(), BoxIcon::None);
            });
            quietly([&] { m_view.setStartButtonEnabled(true); });
        }
    }
    quietly([&] { reopenDataPort(); });
}

void ConnectionTest::onTimeOut()
{
    const int port = m_test.commPort();
    const std::function<void()> steps[] = {
        [&] { m_test.close(); },
        [&] { timeOutTimer.stop(); },
        [&] { m_view.setStatusText(kStatusKey, notFoundText(port)); },
        [&] {
            platform::ShowMessage(m_boxes, notFoundText(port), notFoundTitle(), BoxIcon::Exclamation);
        },
        [&] { m_view.setPortItemsEnabled(true); },
        [&] { reopenDataPort(); },
    };
    for (const auto &step : steps) {
        try {
            step();
        } catch (const std::exception &e) {
            showError(platform::withOpenErrorHint(timeOutErrorText(), e, m_data.deviceName()));
        }
    }
}

}  // namespace na::link
