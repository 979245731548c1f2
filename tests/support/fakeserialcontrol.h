#pragma once
// A serial control for tests: no device, a log of every call, and a far end
// the test plays (inject() for received bytes, vanish() for an unplugged
// adapter). Notifications follow the same rules as the real control.
//
// Log entries, one per call: "port N", "settings TEXT", "inputlen N",
// "threshold N", "inbuffersize N", "inputmode text|binary", "open N",
// "close N", "clear N", "write N HEX", "read N HEX", "lost N"; a call that
// throws gets " error NUMBER" added (such as "open 1 error 8010").

#include "platform/bufferedserialcontrol.h"
#include "support/fakeserialbus.h"

#include <memory>

namespace na::platform {

class FakeSerialControl : public BufferedSerialControl {
    Q_OBJECT
public:
    // A control with a bus of its own.
    explicit FakeSerialControl(QObject *parent = nullptr);
    FakeSerialControl(std::shared_ptr<FakeSerialBus> bus, QObject *parent = nullptr);
    ~FakeSerialControl() override;

    void setCommPort(int port) override;
    // What the bus's port map says for the port number, else "COMn".
    QString deviceName() const override;
    void setSettings(const QString &settings) override;
    void setInputLen(int bytes) override;
    void setRThreshold(int bytes) override;
    void setInBufferSize(int bytes) override;
    void setInputMode(InputMode mode) override;
    void open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void clearInput() override;
    void write(const QByteArray &bytes) override;
    QByteArray read() override;

    // The far end sends `bytes`: they join the receive buffer (what fits) and
    // the due notifications are emitted before inject() returns. Dropped when
    // the port is closed.
    void inject(const QByteArray &bytes);
    // The device goes away: an open port closes and comm() comes once with
    // PortLost. Nothing happens on a closed port.
    void vanish();

    // Every write since the control was made, in order.
    const QList<QByteArray> &writes() const { return m_writes; }
    // The port number the control is open on (0 when closed).
    int openPort() const { return m_open ? m_openPort : 0; }
    int index() const { return m_index; }
    // This control's own entries of the log.
    QStringList log() const;
    FakeSerialBus &bus() const { return *m_bus; }

private:
    void record(const QString &text);
    [[noreturn]] void fail(const QString &call, int number);

    std::shared_ptr<FakeSerialBus> m_bus;
    int m_index = 0;
    bool m_open = false;
    int m_openPort = 0;
    QList<QByteArray> m_writes;
};

}  // namespace na::platform
