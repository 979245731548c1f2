#pragma once
// The instrument as both front ends see it: the port map and the serial
// factory over it, the data port a sweep runs on, the one prober (and its
// port, which the connection test uses too), the port in use and what
// start-up discovery found. No widget: the window and the command line tell
// the user what linkChanged() says, each in its own words, in the order the
// signals come.

#include "control/linkstate.h"
#include "control/portprober.h"
#include "platform/portmap.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace na::platform {
class DeviceResolver;
class SerialControl;
class SerialFactory;
}  // namespace na::platform

namespace na::control {

// The connection test waits this long for the answer.
inline constexpr int kConnectionTestMs = 100;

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
    static platform::PortMap portsFor(const QString &com1, const QString &com2,
                                      std::shared_ptr<const platform::DeviceResolver> resolver);

    platform::SerialFactory &serial() { return *m_serial; }
    // The data port: a sweep runs on it.
    platform::SerialControl &dataPort() { return *m_dataPort; }
    // The prober's port; the connection test runs on it too.
    platform::SerialControl &probePort() { return m_prober->probePort(); }
    // The device port `number` stands for now.
    QString deviceFor(int number) const;

    // The port a sweep uses, 1 for COM1 or 2 for COM2.
    int portInUse() const { return m_portInUse; }
    // Takes port `number` for the next sweep without opening anything.
    void usePort(int number);
    // The port menu's choice: portChanged(number) first, then the data port
    // reopens on `number` with the port menu's profile. A port that start-up
    // found busy is refused (linkChanged Busy without an error) and the other
    // port is chosen instead. Each failing step is told (Busy with the error):
    // on COM1 the next step still runs, on COM2 the first failure ends it.
    void selectPort(int number);

    // The connection test on the port in use: the data port closes, the
    // probe port opens with the test's profile, its input is emptied, the
    // probe goes out and kConnectionTestMs begin (each failing step is told
    // as Busy, TestStart, and the next runs). Every notification of the probe
    // port allows the port menu again; an "A" ends the test as Connected,
    // the time-out as NotFound (a failing step told as Busy, TestEnd). After
    // either the data port opens again. Started while a test runs, it starts
    // afresh.
    void testConnection();
    bool isTesting() const { return m_testTimer.isActive(); }
    // The time-out of the connection test (its timer calls it).
    void testTimedOut();
    // The test's timer, for a test that keeps the clock.
    QTimer &testTimer() { return m_testTimer; }
    // At unload: no test goes on, and the probe port is closed.
    void stopTest();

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

    // Discovery in steps, for the discovery window that keeps its own clock.
    // A new search: nothing discovered, no port busy.
    void beginDiscovery();
    // Opens and closes port `number` on the probe port once; on failure adds
    // its flag (1 for COM1, 2 for COM2) to BusyPorts and returns the error.
    std::optional<LinkError> checkPortFree(int number);
    // Probes port `number` for kDiscoveryProbeMs; the error when the probe
    // could not go out (the first step that failed ends it). An answer is
    // told as Connected (Discovery), and its port becomes DiscoveredPort and
    // the port in use.
    std::optional<LinkError> startProbe(int number);

signals:
    // Discovery is about to probe `port`.
    void probing(int port);
    // The port in use is now `port` (1 or 2).
    void portChanged(int port);
    // The connection test takes the port menu away (false) or gives it back.
    void selectionAllowed(bool allowed);
    void linkChanged(const na::control::LinkStatus &status);

private:
    void makePorts();
    void onProbeFinished(const ProbeResult &result);
    void onTestAnswer();
    // Opens the data port again if it is closed, configuring it first when
    // nothing has configured it yet. Throws on failure.
    void reopenDataPort();
    void tell(LinkStatus::State state, LinkStatus::Action action, int port, const QString &device,
              std::optional<LinkError> error = std::nullopt);

    std::unique_ptr<platform::SerialFactory> m_ownSerial;
    platform::SerialFactory *m_serial = nullptr;
    std::unique_ptr<platform::SerialControl> m_dataPort;
    std::unique_ptr<PortProber> m_prober;
    LinkState m_link;
    int m_portInUse = 1;
    bool m_discovering = false;
    bool m_testing = false;  // from a test's start to its answer or time-out
    QTimer m_testTimer;
};

}  // namespace na::control
