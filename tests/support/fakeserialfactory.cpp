/*
 * Creates controls that share one bus, and lets a test set that bus's rules and read its log. The
 * controls look the rules up at each open() and write(), so a change also reaches controls made
 * earlier. Each control shares ownership of the bus and can outlive the factory.
 */
#include "support/fakeserialfactory.h"

#include "support/fakeserialcontrol.h"

namespace na::platform {

FakeSerialFactory::FakeSerialFactory() : m_bus(std::make_shared<FakeSerialBus>()) {}

std::unique_ptr<SerialControl> FakeSerialFactory::create()
{
    return std::make_unique<FakeSerialControl>(m_bus);
}

QStringList FakeSerialFactory::log() const
{
    return m_bus->log();
}

const QList<FakeSerialCall> &FakeSerialFactory::calls() const
{
    return m_bus->calls;
}

void FakeSerialFactory::clearLog()
{
    // Only the call log is emptied: the opened devices, the port rules, the pending answers and
    // each control's writes() stay.
    m_bus->calls.clear();
}

void FakeSerialFactory::setOpenError(int port, int errorNumber)
{
    if (errorNumber == 0)
        m_bus->openErrors.remove(port);
    else
        m_bus->openErrors.insert(port, errorNumber);
}

void FakeSerialFactory::setPortExists(int port, bool exists)
{
    if (exists)
        m_bus->missingPorts.remove(port);
    else
        m_bus->missingPorts.insert(port);
}

void FakeSerialFactory::setPortMap(const PortMap &ports)
{
    m_bus->ports = ports;
}

QStringList FakeSerialFactory::openedDevices() const
{
    return m_bus->openedDevices;
}

void FakeSerialFactory::setResponder(int port, FakeSerialBus::Responder responder, FakeDelivery delivery)
{
    // A port has one far end, so this replaces the previous one. After answer() for request A and
    // then for request B on port 1, only B is answered.
    m_bus->farEnds.insert(port, {std::move(responder), delivery});
}

void FakeSerialFactory::answer(int port, const QByteArray &request, const QByteArray &answer,
                               FakeDelivery delivery)
{
    // The request must equal one whole write. Any other write gives an empty array, which write()
    // takes as no answer.
    setResponder(
        port, [request, answer](const QByteArray &written) { return written == request ? answer : QByteArray(); },
        delivery);
}

void FakeSerialFactory::clearResponder(int port)
{
    m_bus->farEnds.remove(port);
}

int FakeSerialFactory::deliverPending()
{
    // Take the list first: a handler may write again and queue new answers,
    // which wait for the next call.
    const QList<FakeSerialBus::Pending> due = std::exchange(m_bus->pending, {});
    int delivered = 0;
    for (const FakeSerialBus::Pending &p : due) {
        // The pointer is null once the control is deleted, and openPort() is 0 when closed, which
        // no stored port can equal because open() refuses numbers below 1. Answers that fail the
        // test are dropped: with three due and one control closed, the result is 2.
        if (p.control && p.control->openPort() == p.port) {
            p.control->inject(p.bytes);
            ++delivered;
        }
    }
    return delivered;
}

int FakeSerialFactory::pendingCount() const
{
    // Counts answers whose control has since closed or gone, as that is checked only on delivery.
    return int(m_bus->pending.size());
}

QList<FakeSerialControl *> FakeSerialFactory::controls() const
{
    QList<FakeSerialControl *> out;
    for (const QPointer<FakeSerialControl> &c : m_bus->controls) {
        // Deleted controls are skipped, so a position in this list can differ from the control's
        // index().
        if (c)
            out.append(c.data());
    }
    return out;
}

FakeSerialControl *FakeSerialFactory::holder(int port) const
{
    return m_bus->holders.value(port, nullptr);
}

}  // namespace na::platform
