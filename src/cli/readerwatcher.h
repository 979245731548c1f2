#pragma once
// The reader of a pipe this process writes to, watched from the event loop:
// when it goes away (`| head` has read what it wanted) the pipe's end polls
// as an error, which a read notifier on it hears, so a run between two
// writes learns of it at once instead of at its next write. Only a pipe or
// a FIFO is watched: a terminal or a file has no reader to lose. POSIX only.

#include <QObject>

class QSocketNotifier;

namespace na::cli {

class ReaderWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `fd` (standard output: 1) when it is a pipe or a FIFO; -1: nothing.
    explicit ReaderWatcher(int fd, QObject *parent = nullptr);

    bool isWatching() const { return m_notifier != nullptr; }

signals:
    // The reader went away; once.
    void readerGone();

private:
    void onActivated();

    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace na::cli
