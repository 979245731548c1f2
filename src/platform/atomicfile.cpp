#include "atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace na::platform {

QString WriteFailureText(int systemError)
{
    if (systemError == ENOSPC)
        return QCoreApplication::translate("AtomicFile", "磁盘空间不足");
    return QString::fromLocal8Bit(std::strerror(systemError));
}

namespace {

// SIGPIPE held back in this thread while a write runs: a reader that went
// away is a failed write (EPIPE) the caller hears of, never a kill.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        m_held = pthread_sigmask(SIG_BLOCK, &pipe, &m_previous) == 0;
    }
    ~PipeSignalHeld()
    {
        if (!m_held)
            return;
        const int saved = errno;
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            // The write's own SIGPIPE goes, so that it is not delivered now.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{0, 0};
            while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
        errno = saved;
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

private:
    sigset_t m_previous{};
    bool m_held = false;
    bool m_wasPending = false;
};

// Writes all of `bytes` to the unbuffered `file` from where it stands. A
// write that falls short (the disk filled during it) gives no reason of its
// own; the write of the rest then fails and the system says why, which lands
// in `reason` (and its errno value in `systemError`).
bool WriteAll(QFileDevice &file, const QByteArray &bytes, QString *reason, int *systemError)
{
    const PipeSignalHeld held;
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            *systemError = errno;
            *reason = *systemError != 0 ? WriteFailureText(*systemError) : file.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Whether `path`, or a link on the way to what it names, lies among the
// process's descriptors (/dev/stdout is a link to /proc/self/fd/1): the
// file behind it belongs to whoever opened the descriptor.
bool namesDescriptor(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
        char resolved[PATH_MAX];
        if (!::realpath(folder.constData(), resolved))
            return false;
        const QByteArray realFolder(resolved);
        if (realFolder == "/proc" || realFolder.startsWith("/proc/"))
            return true;
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return false;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            return false;
        const QByteArray link(target, length);
        path = link.startsWith('/') ? link : realFolder + '/' + link;
    }
    return false;
}

// Opens what WriteTargetOf writes in place, as it is: appending (a
// descriptor's regular file keeps what the shell gave it), no seek, no
// controlling terminal.
bool openInPlace(QFile &file, const QString &path, QString *error)
{
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(error, WriteFailureText(errno));
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, file.errorString());
    }
    return true;
}

}  // namespace

WriteTarget WriteTargetOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // A new path (or one the atomic write refuses and says why).
    if (::stat(native.constData(), &status) != 0)
        return WriteTarget::Replaced;
    if (S_ISDIR(status.st_mode))
        return WriteTarget::folder;
    if (!S_ISREG(status.st_mode))
        return WriteTarget::InPlace;
    return namesDescriptor(native) ? WriteTarget::InPlace : WriteTarget::Replaced;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error, int *systemError)
{
    int number = 0;
    bool written = false;
    switch (WriteTargetOf(path)) {
    case WriteTarget::Replaced:
        written = WriteFileAtomically(path, bytes, error);
        break;
    case WriteTarget::folder:
        number = EISDIR;
        written = fail(error, WriteFailureText(EISDIR));
        break;
    case WriteTarget::InPlace: {
        QFile file;
        QString reason;
        written = openInPlace(file, path, &reason) && WriteAll(file, bytes, &reason, &number);
        if (!written)
            fail(error, reason);
        break;
    }
    }
    if (systemError)
        *systemError = written ? 0 : number;
    return written;
}

bool OpenForRecords(QFile &file, const QString &path, bool keep, QString *error)
{
    switch (WriteTargetOf(path)) {
    case WriteTarget::folder:
        return fail(error, WriteFailureText(EISDIR));
    case WriteTarget::InPlace:
        return openInPlace(file, path, error);
    case WriteTarget::Replaced:
        break;
    }
    file.setFileName(path);
    const QIODevice::OpenMode mode = keep ? QIODevice::Append : QIODevice::Truncate;
    if (!file.open(QIODevice::WriteOnly | mode | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile's destructor removes the temporary file of a write that
    // did not reach commit().
    QSaveFile file(path);
    // Unbuffered: every byte reaches the temporary file before commit(),
    // which renames even when a last buffered write fell short (a full disk).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    QString reason;
    int systemError = 0;
    if (!WriteAll(file, bytes, &reason, &systemError))
        return fail(error, reason);
    if (!file.flush() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error, int *systemError)
{
    const qint64 end = file.size();
    QString reason;
    int number = 0;
    // A device (a pipe, a terminal) has no end to seek to and no cut back.
    if ((!file.isSequential() && !file.seek(end)) || !WriteAll(file, bytes, &reason, &number) || !file.flush()) {
        if (error)
            *error = reason.isEmpty() ? file.errorString() : reason;
        if (systemError)
            *systemError = number;
        if (!file.isSequential())
            file.resize(end);  // a part of the record goes; a failed cut leaves no worse
        return false;
    }
    if (systemError)
        *systemError = 0;
    return true;
}

}  // namespace na::platform
