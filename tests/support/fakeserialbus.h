#pragma once
// What the fake serial controls of one factory share: the log of every call,
// which control holds which port, the ports told to fail, and the far end's
// answers.

#include "platform/portmap.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace na::platform {

class FakeSerialControl;

struct FakeSerialCall {
    int control = 0;   // creation index of the control, 0 for the first
    QString text;      // such as "open 1", "write 1 54", "settings 57600,n,8,1"
};

// When the far end's answer to a write arrives.
enum class FakeDelivery {
    Queued,     // from the event loop, right after the write (as a quick device)
    Immediate,  // inside write() itself
    Manual,     // when the test calls FakeSerialFactory::deliverPending()
};

class FakeSerialBus {
public:
    // The far end of a port: the bytes it sends back for one write (empty: none).
    using Responder = std::function<QByteArray(const QByteArray &written)>;

    void record(int control, const QString &text);
    QStringList log() const;

    QList<FakeSerialCall> calls;
    QHash<int, int> openErrors;          // port -> error number that open() throws
    QSet<int> missingPorts;              // ports that do not exist
    QHash<int, FakeSerialControl *> holders;
    struct Far {
        Responder responder;
        FakeDelivery delivery = FakeDelivery::Queued;
    };
    QHash<int, Far> farEnds;
    struct Pending {
        QPointer<FakeSerialControl> control;
        int port = 0;
        QByteArray bytes;
    };
    QList<Pending> pending;
    QList<QPointer<FakeSerialControl>> controls;   // in creation order
    // Which device each port number stands for; none: "COM1", "COM2" ...
    std::optional<PortMap> ports;
    // The device of every successful open, in order.
    QStringList openedDevices;
};

// Bytes as upper-case hex pairs separated by blanks ("AA 55 03"), as in the log.
QString fakeSerialHex(const QByteArray &bytes);

}  // namespace na::platform
