#pragma once
// SIGINT and SIGTERM as an event of the event loop. The handler only writes
// the signal's number to a pipe; a socket notifier on the pipe's other end
// emits caught() from the event loop, where the run can cancel the sweep,
// close the port and end as it would otherwise. POSIX only.

#include <QObject>

class QSocketNotifier;

namespace na::cli {

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handlers (one watcher at a time); the earlier handlers
    // come back when it is destroyed.
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    // False when the pipe or a handler could not be set up.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // SIGINT or SIGTERM arrived; once per signal.
    void caught(int signalNumber);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    bool m_ownsPipe = false;
};

}  // namespace na::cli
