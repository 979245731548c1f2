#pragma once
// The instrument as both front ends see it: the port map and the serial
// factory over it, the data port a sweep runs on, the one prober (and its
// port), the port in use and what start-up discovery found. No widget: the
// window and the command line tell the user what linkChanged() says, each in
// its own words.

#include "control/linkstate.h"
#include "control/portprober.h"
#include "platform/portmap.h"

#include <QObject>
#include <QString>

#include <memory>

namespace na::platform {
class DeviceResolver;
class SerialControl;
class SerialFactory;
}  // namespace na::platform

namespace na::control {

class Instrument : public QObject {
    Q_OBJECT
public:
    // The ports stand for what `ports` says; the Instrument makes its serial
    // controls over QSerialPort.
    explicit Instrument(const platform::PortMap &ports, QObject *parent = nullptr);
    // The serial controls come from `serial` (a test's fakes); it outlives the Instrument.
    explicit Instrument(platform::SerialFactory &serial, QObject *parent = nullptr);
    ~Instrument() override;

    // The one place the port map is put together: `com1`/`com2` (empty: none)
    // always win; the other ports go to `resolver` (null: the defaults).
    static platform::PortMap PortsFor(const QString &com1, const QString &com2,
                                      std::shared_ptr<const platform::DeviceResolver> resolver);

    platform::SerialFactory &serial() { return *m_serial; }
    // The data port: a sweep runs on it.
    platform::SerialControl &dataPort() { return *m_dataPort; }
    // The prober's port.
    platform::SerialControl &probePort() { return m_prober->probePort(); }
    // The device port `number` stands for now.
    QString deviceFor(int number) const;

    // The port a sweep uses, 1 for COM1 or 2 for COM2.
    int portInUse() const { return m_portInUse; }
    // Takes port `number` for the next sweep without opening anything.
    void usePort(int number);

    const LinkState &linkState() const { return m_link; }
    LinkState &linkState() { return m_link; }

    // Looks for the instrument on COM1, then on COM2, each for
    // kDiscoveryProbeMs: linkChanged() tells each port's outcome, from the
    // event loop; the search ends at the first Connected or after COM2. A
    // found instrument's port becomes the port in use.
    void discover();
    bool isDiscovering() const { return m_discovering; }
    // Drops a search or a probe under way; the probe port closes.
    void stopProbing();

signals:
    // Discovery is about to probe `port`.
    void probing(int port);
    void linkChanged(const na::control::LinkStatus &status);

private:
    void onProbeFinished(const ProbeResult &result);

    std::unique_ptr<platform::SerialFactory> m_ownSerial;
    platform::SerialFactory *m_serial = nullptr;
    std::unique_ptr<platform::SerialControl> m_dataPort;
    std::unique_ptr<PortProber> m_prober;
    LinkState m_link;
    int m_portInUse = 1;
    bool m_discovering = false;
};

}  // namespace na::control
