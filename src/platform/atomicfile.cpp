#include "atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace na::platform {

QString WriteFailureText(int systemError)
{
    if (systemError == ENOSPC)
        return QCoreApplication::translate("AtomicFile", "磁盘空间不足");
    return QString::fromLocal8Bit(std::strerror(systemError));
}

namespace {

// Writes all of `bytes` to the unbuffered `file` from where it stands. A
// write that falls short (the disk filled during it) gives no reason of its
// own; the write of the rest then fails and the system says why, which lands
// in `reason`.
bool WriteAll(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const int systemError = errno;
            *reason = systemError != 0 ? WriteFailureText(systemError) : file.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // QSaveFile's destructor removes the temporary file of a write that
    // did not reach commit().
    QSaveFile file(path);
    // Unbuffered: every byte reaches the temporary file before commit(),
    // which renames even when a last buffered write fell short (a full disk).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    QString reason;
    if (!WriteAll(file, bytes, &reason))
        return fail(reason);
    if (!file.flush() || !file.commit())
        return fail(file.errorString());
    return true;
}

bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error)
{
    const qint64 end = file.size();
    QString reason;
    // A device (a pipe, a terminal) has no end to seek to and no cut back.
    if ((!file.isSequential() && !file.seek(end)) || !WriteAll(file, bytes, &reason) || !file.flush()) {
        if (error)
            *error = reason.isEmpty() ? file.errorString() : reason;
        if (!file.isSequential())
            file.resize(end);  // a part of the record goes; a failed cut leaves no worse
        return false;
    }
    return true;
}

}  // namespace na::platform
