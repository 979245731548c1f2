#include "platform/seriallock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace na::platform::seriallock {

namespace {

// At most what a lock file holds: PID, program, host and a boot id.
constexpr qint64 kLockReadLimit = 4096;

bool processExists(qint64 pid)
{
#ifndef Q_OS_WIN
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return true;  // not a PID we can ask about: leave the lock alone
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

}  // namespace

QString lockFolder()
{
    // The folders, and the order, QSerialPort tries on Unix.
    static const char *const folders[] = {"/var/lock",       "/etc/locks", "/var/spool/locks",
                                          "/var/spool/uucp", "/tmp",       "/var/lock/lockdev",
                                          "/run/lock"};
    for (const char *folder : folders) {
        const QFileInfo info(QString::fromLatin1(folder));
        if (info.isReadable() && info.isWritable())
            return info.filePath();
    }
    return QString();
}

QString lockFileName(const QString &device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

bool removeStaleLock(const QString &folder, const QString &device)
{
    if (folder.isEmpty())
        return false;
    const QString path = folder + QLatin1Char('/') + lockFileName(device);
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.read(kLockReadLimit);
    file.close();

    const QList<QByteArray> lines = content.split('\n');
    const QByteArray pidText = lines.value(0).trimmed();
    if (pidText.isEmpty()) {
        if (!content.trimmed().isEmpty())
            return false;  // not a lock we can read: leave it
        const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
        if (age < kEmptyLockGraceMs)
            return false;
        return QFile::remove(path);
    }
    bool ok = false;
    const qint64 pid = pidText.toLongLong(&ok);
    if (!ok)
        return false;
    // QLockFile writes the host on the third line: a lock of another machine
    // (a shared lock folder) cannot be judged here.
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (processExists(pid))
        return false;
    return QFile::remove(path);
}

}  // namespace na::platform::seriallock
