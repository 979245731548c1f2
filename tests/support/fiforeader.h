#pragma once
// The other end of what a writer is given instead of a regular file: a
// reader on a FIFO in a thread of its own, and what a path is (its type and
// inode), to see that a writer wrote it where it is and did not replace it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <future>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace na::testsupport {

// The file type bits of the mode and the inode at `path` (both 0 when
// nothing is there): the same before and after a write means it was
// written where it is.
inline std::pair<mode_t, ino_t> PathKind(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {mode_t(status.st_mode & S_IFMT), status.st_ino};
}

// Reads the FIFO at `path` in a thread of its own: up to `limit` bytes (all
// of them when negative) until its writer closes, then closes its end. It
// gives up after 20 s without a byte or an end, so a writer that never comes
// fails the test instead of hanging it.
inline std::future<QByteArray> ReadFifo(const QString &path, qsizetype limit = -1)
{
    return std::async(std::launch::async, [path, limit] {
        QByteArray got;
        // Opened at once; a writer's end is heard (POLLHUP) only once one came.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[4096];
        while (fd >= 0 && (limit < 0 || got.size() < limit)) {
            pollfd end{fd, POLLIN, 0};
            if (::poll(&end, 1, 20000) != 1)
                break;
            const qsizetype want =
                limit < 0 ? qsizetype(sizeof buffer) : std::min<qsizetype>(sizeof buffer, limit - got.size());
            const ssize_t n = ::read(fd, buffer, std::size_t(want));
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        if (fd >= 0)
            ::close(fd);
        return got;
    });
}

}  // namespace na::testsupport
