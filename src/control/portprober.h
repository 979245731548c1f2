#pragma once
// Asks one serial port whether the analyser is there: opens it with the
// probe configuration (57600,N,8,1, bytes read one at a time), empties its
// input so a stale byte is not taken for an answer, writes the probe byte
// "T" and waits for the answer "A": the first byte of a read (one byte at a
// time). Any other byte is ignored. No window: the Instrument owns the one
// prober that discovery uses, in the window and on the command line.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace na::platform {
class SerialControl;
class SerialFactory;
}  // namespace na::platform

namespace na::control {

// Each port gets this long in the start-up discovery.
inline constexpr int kDiscoveryProbeMs = 1000;

struct ProbeResult {
    enum class Outcome {
        Answered,    // the instrument answered "A" within the time-out
        NoAnswer,    // the port opened, but no "A" came in time
        OpenFailed,  // the port could not be opened or written
    };
    int port = 0;
    Outcome outcome = Outcome::NoAnswer;
    int errorNumber = 0;  // a platform::SerialErrorNumber for OpenFailed
    QString errorText;    // the serial control's text for OpenFailed
};

class PortProber : public QObject {
    Q_OBJECT
public:
    // The probe port is made by `serial` and lives as long as the prober.
    explicit PortProber(platform::SerialFactory &serial, QObject *parent = nullptr);
    ~PortProber() override;

    // Probes port `port` (1 for COM1, 2 for COM2). finished() comes once,
    // from the event loop, never inside probe(); the port is closed by
    // then. A probe still running, or a result not yet told, is dropped.
    // The OpenFailed result at once when the probe could not go out
    // (finished() tells it as well).
    std::optional<ProbeResult> probe(int port, int timeoutMs = kDiscoveryProbeMs);
    // Drops a running probe (and a result not yet told); closes the port.
    void cancel();
    bool isProbing() const { return m_probing; }

    platform::SerialControl &probePort() { return *m_port; }

signals:
    void finished(const na::control::ProbeResult &result);

private:
    void onReceive();
    void onTimeOut();
    ProbeResult finish(ProbeResult::Outcome outcome, int errorNumber = 0, const QString &errorText = {});

    std::unique_ptr<platform::SerialControl> m_port;
    QTimer m_timeOut;
    int m_portNumber = 0;
    bool m_probing = false;
    quint64 m_generation = 0;  // counts probes and cancels
};

}  // namespace na::control
