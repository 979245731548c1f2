/*
 * Plays a serial port without a device: calls are logged on the shared bus, checked against the
 * rules held there, and passed on to BufferedSerialControl. open() claims the port in the bus's
 * holders table, and close(), vanish() or the destructor gives it back. write() asks the port's
 * responder for an answer, which comes back through inject() at once, from the event loop, or when
 * the factory delivers it.
 */
#include "support/fakeserialcontrol.h"

#include <QTimer>

namespace na::platform {

FakeSerialControl::FakeSerialControl(QObject *parent)
    : FakeSerialControl(std::make_shared<FakeSerialBus>(), parent)
{
}

FakeSerialControl::FakeSerialControl(std::shared_ptr<FakeSerialBus> bus, QObject *parent)
    : BufferedSerialControl(parent), m_bus(std::move(bus))
{
    // The index is taken before the append, so it equals the control's position in the list. A
    // deleted control leaves a null QPointer in its place, so later controls do not reuse its
    // index.
    m_index = int(m_bus->controls.size());
    m_bus->controls.append(this);
}

FakeSerialControl::~FakeSerialControl()
{
    // Ports close with their controls.
    if (m_open) {
        record(QStringLiteral("close %1").arg(m_openPort));
        // The table holds raw pointers. An entry left behind would keep the port in use and make
        // holder() return a deleted control.
        if (m_bus->holders.value(m_openPort) == this)
            m_bus->holders.remove(m_openPort);
    }
}

void FakeSerialControl::record(const QString &text)
{
    m_bus->record(m_index, text);
}

// Logs the refused call, then throws. It does not return, so the code after a fail() in the
// callers runs only when that check has passed.
void FakeSerialControl::fail(const QString &call, int number)
{
    record(call + QStringLiteral(" error %1").arg(number));
    throw error(number, QStringLiteral("COM%1").arg(commPort()));
}

QStringList FakeSerialControl::log() const
{
    QStringList out;
    for (const FakeSerialCall &c : m_bus->calls) {
        if (c.control == m_index)
            out.append(c.text);
    }
    return out;
}

void FakeSerialControl::setCommPort(int port)
{
    // Logged before the base class call, so the entry is there even if that call throws.
    record(QStringLiteral("port %1").arg(port));
    BufferedSerialControl::setCommPort(port);
}

QString FakeSerialControl::deviceName() const
{
    return m_bus->ports ? m_bus->ports->deviceFor(commPort()) : QStringLiteral("COM%1").arg(commPort());
}

void FakeSerialControl::setSettings(const QString &settings)
{
    const QString call = QStringLiteral("settings ") + settings;
    // A text that does not parse is logged with its error and never reaches the base class.
    if (!SerialSettings::parse(settings))
        fail(call, kErrInvalidSettings);
    record(call);
    BufferedSerialControl::setSettings(settings);
}

void FakeSerialControl::setInputLen(int bytes)
{
    record(QStringLiteral("inputlen %1").arg(bytes));
    BufferedSerialControl::setInputLen(bytes);
}

void FakeSerialControl::setRThreshold(int bytes)
{
    record(QStringLiteral("threshold %1").arg(bytes));
    BufferedSerialControl::setRThreshold(bytes);
}

void FakeSerialControl::setInBufferSize(int bytes)
{
    record(QStringLiteral("inbuffersize %1").arg(bytes));
    BufferedSerialControl::setInBufferSize(bytes);
}

void FakeSerialControl::setInputMode(InputMode mode)
{
    record(mode == InputMode::Binary ? QStringLiteral("inputmode binary") : QStringLiteral("inputmode text"));
    BufferedSerialControl::setInputMode(mode);
}

void FakeSerialControl::open()
{
    const int port = commPort();
    const QString call = QStringLiteral("open %1").arg(port);
    // The order of these checks decides which error a test sees: a port that is both missing and
    // given an open error fails with kErrInvalidPortNumber. All of them come before any state
    // changes, so a failed open() leaves the control closed and the port's holder as it was.
    if (m_open)
        fail(call, kErrPortAlreadyOpen);
    if (port < 1 || m_bus->missingPorts.contains(port))
        fail(call, kErrInvalidPortNumber);
    if (const int number = m_bus->openErrors.value(port, 0))
        fail(call, number);
    if (FakeSerialControl *other = m_bus->holders.value(port); other && other != this)
        fail(call, kErrPortInUse);
    record(call);
    m_bus->openedDevices.append(deviceName());
    m_open = true;
    // Kept apart from commPort(), so that closing, reading and writing go on using the number the
    // port was opened with, whatever commPort() returns later.
    m_openPort = port;
    m_bus->holders.insert(port, this);
    resetReceiveBuffer();
}

void FakeSerialControl::close()
{
    // Closing a closed control is logged too, with the currently set port number, and has no other
    // effect.
    record(QStringLiteral("close %1").arg(m_open ? m_openPort : commPort()));
    if (!m_open)
        return;
    m_open = false;
    if (m_bus->holders.value(m_openPort) == this)
        m_bus->holders.remove(m_openPort);
    resetReceiveBuffer();
}

void FakeSerialControl::clearInput()
{
    record(QStringLiteral("clear %1").arg(m_open ? m_openPort : commPort()));
    BufferedSerialControl::clearInput();
}

QByteArray FakeSerialControl::read()
{
    // The base class reads first because the log entry needs the bytes it returned. An empty read
    // is logged as well, without hex pairs.
    const QByteArray block = BufferedSerialControl::read();
    record(QStringLiteral("read %1 %2").arg(m_open ? m_openPort : commPort()).arg(fakeSerialHex(block)));
    return block;
}

void FakeSerialControl::write(const QByteArray &bytes)
{
    const int port = m_open ? m_openPort : commPort();
    const QString call = QStringLiteral("write %1 %2").arg(port).arg(fakeSerialHex(bytes));
    if (!m_open)
        fail(call, kErrPortNotOpen);
    record(call);
    // Reached only on an open port, so a refused write is in the log but not in writes().
    m_writes.append(bytes);

    const auto far = m_bus->farEnds.constFind(port);
    // The second test covers an entry with an empty std::function, which would throw if called.
    if (far == m_bus->farEnds.constEnd() || !far->responder)
        return;
    // The responder runs inside write() in every delivery mode; the mode only decides when its
    // answer arrives.
    const QByteArray answer = far->responder(bytes);
    if (answer.isEmpty())
        return;
    switch (far->delivery) {
    case FakeDelivery::Immediate:
        inject(answer);
        break;
    case FakeDelivery::Queued:
        // With this control as the timer's context, Qt drops the call if the control is deleted
        // first. The lambda holds its own copy of the answer.
        QTimer::singleShot(0, this, [this, answer] { inject(answer); });
        break;
    case FakeDelivery::Manual:
        // The port is stored with the answer so that deliverPending() can tell whether the control
        // is still open on it.
        m_bus->pending.append({this, port, answer});
        break;
    }
}

void FakeSerialControl::inject(const QByteArray &bytes)
{
    if (!m_open)
        return;  // nobody listens on a closed port
    // The bytes go into the buffer before deliver(), so that a handler it notifies can read them.
    appendReceived(bytes);
    deliver();
}

void FakeSerialControl::vanish()
{
    if (!m_open)
        return;
    record(QStringLiteral("lost %1").arg(m_openPort));
    m_open = false;
    if (m_bus->holders.value(m_openPort) == this)
        m_bus->holders.remove(m_openPort);
    resetReceiveBuffer();
    // Comes last, so whatever it sets off finds the control closed and the port free to be opened
    // again.
    portLostNow();
}

}  // namespace na::platform
