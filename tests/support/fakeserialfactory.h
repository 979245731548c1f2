#pragma once
// Makes FakeSerialControls that share one log and one set of rules, so a
// test can tell the ports how to behave before the window makes its controls.

#include "support/fakeserialbus.h"
#include "platform/services.h"

#include <memory>

namespace na::platform {

class FakeSerialControl;

class FakeSerialFactory : public SerialFactory {
public:
    FakeSerialFactory();
    std::unique_ptr<SerialControl> create() override;

    // The calls of all controls made so far, in order ("open 1", "write 1 54" ...).
    QStringList log() const;
    const QList<FakeSerialCall> &calls() const;
    void clearLog();

    // open() on `port` throws `errorNumber` (0: opens normally again).
    void setOpenError(int port, int errorNumber);
    // A port that does not exist fails to open with kErrInvalidPortNumber.
    void setPortExists(int port, bool exists);

    // The controls' port numbers stand for devices as `ports` says (resolved
    // at each deviceName() and open), instead of "COM1", "COM2" ...
    void setPortMap(const PortMap &ports);
    // The device of every successful open of any control, in order.
    QStringList openedDevices() const;

    // How the far end on `port` answers each write.
    void setResponder(int port, FakeSerialBus::Responder responder,
                      FakeDelivery delivery = FakeDelivery::Queued);
    // Answers `answer` to every write equal to `request` (0x41 to 0x54 ...).
    void answer(int port, const QByteArray &request, const QByteArray &answer,
                FakeDelivery delivery = FakeDelivery::Queued);
    void clearResponder(int port);
    // Hands the answers held back (FakeDelivery::Manual) to the controls that
    // wrote, if they are still open on that port; returns how many arrived.
    int deliverPending();
    int pendingCount() const;

    // Controls made and not yet deleted, in the order they were made.
    QList<FakeSerialControl *> controls() const;
    // The control that has `port` open, or null.
    FakeSerialControl *holder(int port) const;

    FakeSerialBus &bus() { return *m_bus; }

private:
    std::shared_ptr<FakeSerialBus> m_bus;
};

}  // namespace na::platform
