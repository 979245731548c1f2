/*
 * Turns a failed open of a serial port into a hint the user can act on. withOpenErrorHint() hands
 * the error number to openErrorHint(), which looks at file permissions for a refusal and at lock
 * files for a port in use. An empty string means no hint at each step, and the caller's text then
 * comes back unchanged. Nothing is cached, so the answer describes the device and its locks at the
 * time of the call.
 */
#include "platform/portdiagnosis.h"

#include "platform/serialcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace na::platform {

namespace {

// The lock name QSerialPort gives a device: the path without "/dev/", each
// '/' as '_'.
QString qtLockName(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

#ifndef Q_OS_WIN
bool processRuns(qint64 pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to another user, which counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The process id a lock file starts with, or 0.
qint64 lockPid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(64);
    const qsizetype end = head.indexOf('\n');
    bool ok = false;
    // Blanks around the number are dropped, so a padded "      4242" gives 4242; text that is no
    // number gives 0. Zero and negative values are refused because kill() would take them as
    // process groups.
    const qint64 pid = (end >= 0 ? head.left(end) : head).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}
#endif

}  // namespace

QString groupAdvice(const QString &group)
{
    return QCoreApplication::translate("PortDiagnosis", "当前用户没有打开该设备的权限：请把用户加入 %1 组（sudo usermod -aG %1 $USER），然后重新登录。")
        .arg(group);
}

QString permissionAdvice(const QString &device)
{
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    return {};
#else
    // Links are followed first, so that group and mode are those of the device itself; a missing
    // target gives an empty path and no advice.
    const QFileInfo info(QFileInfo(device).canonicalFilePath());
    if (device.isEmpty() || !info.exists())
        return {};
    if (::access(QFile::encodeName(info.filePath()).constData(), R_OK | W_OK) == 0)
        return {};
    const QFile::Permissions groupRw = QFile::ReadGroup | QFile::WriteGroup;
    const QString group = info.group();
    // Joining the group helps only when it may both read and write: mode 0660 names the group,
    // 0640 leads to the administrator's text.
    if (!group.isEmpty() && (info.permissions() & groupRw) == groupRw)
        return groupAdvice(group);
    return QCoreApplication::translate("PortDiagnosis", "当前用户没有打开该设备的权限：请让管理员给该设备开放读写权限。");
#endif
}

QStringList uucpLockFolders()
{
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"), QStringLiteral("/etc/locks"), QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QDir::tempPath()};
}

QStringList lockFileNames(const QString &device)
{
    QStringList names{qtLockName(device)};
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.isEmpty()) {
        // A link /dev/serial/by-id/x to /dev/ttyUSB0 gives LCK..serial_by-id_x and LCK..ttyUSB0,
        // the latter once duplicates are gone. For /dev/pts/3 the path and the bare file name
        // differ: LCK..pts_3 and LCK..3.
        names.append(qtLockName(target));
        names.append(QStringLiteral("LCK..") + QFileInfo(target).fileName());
    }
    names.removeDuplicates();
    return names;
}

std::optional<qint64> lockHolder(const QString &device, const QStringList &folders)
{
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    Q_UNUSED(folders);
    return std::nullopt;
#else
    if (device.isEmpty())
        return std::nullopt;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList names = lockFileNames(device);
    for (const QString &folder : folders) {
        for (const QString &name : names) {
            const qint64 pid = lockPid(QDir(folder).filePath(name));
            // Locks of ended processes and this program's own are passed over and the search goes
            // on; the first live holder in folder order is the answer.
            if (pid > 0 && pid != self && processRuns(pid))
                return pid;
        }
    }
    return std::nullopt;
#endif
}

QString lockHolderLine(const QString &device, const QStringList &folders)
{
    const std::optional<qint64> pid = lockHolder(device, folders);
    if (!pid)
        return {};
    return QCoreApplication::translate("PortDiagnosis", "串口正被其它程序使用（进程 %1）。").arg(*pid);
}

QString openErrorHint(int errorNumber, const QString &device, const QStringList &lockFolders)
{
    switch (errorNumber) {
    case kErrPermissionDenied:
        return permissionAdvice(device);
    case kErrPortInUse:
        return lockHolderLine(device, lockFolders);
    default:
        return {};
    }
}

QString withOpenErrorHint(const QString &text, int errorNumber, const QString &device)
{
    const QString hint = openErrorHint(errorNumber, device);
    return hint.isEmpty() ? text : text + QLatin1Char('\n') + hint;
}

QString withOpenErrorHint(const QString &text, const std::exception &error, const QString &device)
{
    // The pointer form of the cast gives null for another kind of exception, whose text then
    // passes through without a hint.
    const auto *serial = dynamic_cast<const SerialError *>(&error);
    return serial ? withOpenErrorHint(text, serial->number(), device) : text;
}

}  // namespace na::platform
