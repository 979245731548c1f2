#pragma once
// Stops a sweep whose instrument has gone silent. A truncated stream, line
// noise that breaks a field's end, or no instrument at all would otherwise
// leave a sweep waiting for ever. The watchdog is armed while the session's
// sweep runs and fed by every block that reaches the session's port; when no
// block has come for longer than the instrument can plausibly need, it
// cancels the sweep (the cancel byte goes out, the points received are kept,
// what the instrument may still send of it is discarded) and says so. It knows no window: the main window shows a box on stalled(),
// the command line prints the text and exits.

#include "engine/measurement.h"

#include <QObject>
#include <QTimer>

namespace na::engine {

class SweepSession;

class SweepWatchdog : public QObject {
    Q_OBJECT
public:
    // Watches `session` from now on (it must outlive the watchdog).
    explicit SweepWatchdog(SweepSession &session, QObject *parent = nullptr);

    // The longest silence a sweep of `request` may have, in milliseconds:
    // four times what the instrument needs to send one block of 20 bytes
    // (two points at the sweep's lowest frequency, each its settling cycles
    // plus 20 ms to convert and send it), and never less than 2000 ms. A
    // frequency below 1 Hz counts as 1 Hz.
    static int silenceLimitMs(const SweepRequest &request);

    // Armed from the moment the request is on the wire (phase Running) until
    // the sweep ends, is cancelled or fails; each block received restarts it.
    bool isArmed() const { return m_timer.isActive(); }
    // The silence timer; its interval is the running request's limit.
    const QTimer &timer() const { return m_timer; }
    // True from a stall until the next sweep starts.
    bool hasStalled() const { return m_stalled; }

    // The timer's tick: the limit passed with nothing received. Cancels the
    // running sweep and emits stalled(); does nothing when no sweep runs.
    void onSilence();

signals:
    // The running sweep was stopped for silence; emitted after the session
    // entered Cancelled.
    void stalled();

private:
    void onPhase(int phase);
    void onBlock();

    SweepSession &m_session;
    QTimer m_timer;
    bool m_stalled = false;
};

}  // namespace na::engine
