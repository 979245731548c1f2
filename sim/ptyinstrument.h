#pragma once
// The simulated instrument on the master side of a pseudo-terminal: a host
// opens devicePath() as its serial port. Runs in its thread's event loop and
// never blocks, so it can live inside the host program. Only hold(),
// release(), pointsSent() and isHeld() may be called from other threads.

#include "sim/instrument.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>

class QSocketNotifier;

namespace na::platform {
class PseudoTerminal;
}

namespace na::sim {

class PtyInstrument : public QObject {
    Q_OBJECT
public:
    explicit PtyInstrument(QObject *parent = nullptr);
    ~PtyInstrument() override;

    // Opens a new line (after a hang-up, a new device path). False when no
    // pseudo-terminal could be had. Load, range and misbehaviour carry over.
    bool start();
    bool isRunning() const;
    // The device a host opens, such as /dev/pts/7; empty when not running.
    QString devicePath() const;

    // Each setting takes effect from the next point measured and raises
    // settingsChanged(). setLoad: false with a Chinese message in *error
    // for a bad load text, which changes nothing.
    bool setLoad(const QString &text, QString *error = nullptr);
    void setLoad(const LoadModel &load);
    QString loadText() const;
    const LoadModel &load() const { return m_core.load(); }
    // 0..3 for the 1k, 10k, 100k, 1M feedback resistor.
    void setRange(int index);
    int range() const;
    // The chip temperature the T fields carry, in °C.
    void setTemperature(double celsius);
    double temperature() const { return m_core.temperature(); }
    // A capacitance in farads in parallel with the load; 0: none.
    void setFixture(double farads);
    double fixture() const { return m_core.fixture(); }
    // Relative noise on each point (0.01: 1 % of its magnitude); 0: none.
    void setNoise(double fraction);
    double noise() const { return m_core.noise(); }
    // Seeds the noise and the random garbage, so a run can be repeated.
    void setSeed(std::uint32_t seed);
    // 1.0 real time, smaller is faster, 0 as fast as the line takes it.
    void setTimeScale(double scale);
    double timeScale() const { return m_scale; }
    void setMisbehaviour(const Misbehaviour &m);
    Misbehaviour misbehaviour() const;
    // A sweep is being measured or sent.
    bool isStreaming() const;

    // From now on a sweep stops sending before point `points` (0: right
    // after "S") until release(); a cancel or a new request still ends it.
    // A sweep already past that point stops before its next one. Negative:
    // no hold. Any thread; applies before any host byte that arrives later.
    void hold(int points);
    // Ends the hold: a held sweep goes on. Any thread.
    void release();
    // Points of the current (or last) sweep written to the line. Any thread.
    int pointsSent() const { return m_pointsSent.load(); }
    // A sweep is stopped at its hold point with every byte before it
    // written. Any thread.
    bool isHeld() const { return m_held.load(); }

    // Closes the line: the host sees its port vanish.
    void hangUp();
    // Writes bytes on the line now, outside the instrument's own talk (as
    // another device on the line would, such as a GPS receiver printing
    // NMEA text). False when the line is closed or did not take them all.
    bool sendRaw(const QByteArray &bytes);

signals:
    // A setting (load, range, temperature, fixture, noise) was set.
    void settingsChanged();
    void probeReceived();
    // The answer byte (right or wrong) was written.
    void probeAnswered();
    void requestReceived(double startHz, double stepHz, int driveCode, int settlingCycles);
    // The last byte of a sweep (complete, or cut short by truncation) was written.
    void sweepStreamed();
    // A sweep stopped at its hold point; every byte before it is written.
    void holdReached(int pointsSent);
    void cancelReceived();
    void hungUp();

private:
    void onReadable();
    void pump();
    void advanceClock();
    void schedule();
    void dropPendingSweep();
    void syncHold();
    void updateHeld();

    std::unique_ptr<platform::PseudoTerminal> m_pty;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_timer;
    Instrument m_core;
    double m_scale = 1.0;

    QElapsedTimer m_wall;
    double m_lastWallMs = 0;
    double m_virtualMs = 0;
    std::deque<Emission> m_out;  // taken from the core, not yet written
    bool m_holding = false;      // the head of m_out waits out its hold
    double m_holdUntilWallMs = 0;

    // What hold() and release() asked for, taken over by the instrument's thread.
    QMutex m_holdLock;
    int m_wantedHold = -1;
    quint64 m_releases = 0;
    quint64 m_releasesApplied = 0;
    std::atomic<int> m_pointsSent{0};
    std::atomic<bool> m_held{false};
};

}  // namespace na::sim
