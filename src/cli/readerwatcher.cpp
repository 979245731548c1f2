#include "cli/readerwatcher.h"

#include <QSocketNotifier>

#include <poll.h>
#include <sys/stat.h>

namespace na::cli {

ReaderWatcher::ReaderWatcher(int fd, QObject *parent) : QObject(parent), m_fd(fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    // The write end of a pipe is never readable: the notifier fires only
    // for the error of a pipe without a reader.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ReaderWatcher::onActivated);
}

void ReaderWatcher::onActivated()
{
    pollfd end{m_fd, POLLOUT, 0};
    const bool gone = ::poll(&end, 1, 0) == 1 && (end.revents & POLLERR) != 0;
    // Gone, or a FIFO opened for reading as well that has data: either way
    // nothing more to hear from it.
    m_notifier->setEnabled(false);
    if (gone)
        emit readerGone();
}

}  // namespace na::cli
