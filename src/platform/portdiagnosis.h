#pragma once
// Extra lines for the box shown when a serial device fails to open: why this
// user may not open it, and which program holds it. Both are empty on
// Windows and whenever there is nothing useful to add.

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace na::platform {

// When `device` exists but this user may not open it for reading and writing:
// "当前用户没有打开该设备的权限：请把用户加入 GROUP 组（sudo usermod -aG GROUP
// $USER），然后重新登录。" with the group that owns the device (a link is
// followed) when that group may read and write it, else a line asking for
// the device's rights. Empty when the device is missing or may be opened.
QString permissionAdvice(const QString &device);
// The first of those lines for `group`, on its own.
QString groupAdvice(const QString &group);

// The folders searched for serial lock files, in order: /var/lock, /run/lock
// and the others that serial programs use.
QStringList uucpLockFolders();
// The lock file names other programs may use for `device`: "LCK..ttyUSB0"
// for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3, also those of the device a
// link points to. No file is read for the given name; a link is followed.
QStringList lockFileNames(const QString &device);
// The process that holds `device` by a lock file in one of `folders`: the
// first lock whose text starts with a process id (ASCII, blanks allowed,
// as "      1234\n" or "1234\nprogram\n") of a running process other than
// this one. nullopt when there is none (a stale lock counts as none).
std::optional<qint64> lockHolder(const QString &device, const QStringList &folders = uucpLockFolders());
// "串口正被其它程序使用（进程 1234）。" for the holder found by lockHolder(), or
// empty when none is found.
QString lockHolderLine(const QString &device, const QStringList &folders = uucpLockFolders());

// The line to add to the open-error box for serial error `errorNumber`
// (kErrPermissionDenied: permissionAdvice(); kErrPortInUse: lockHolderLine()),
// empty for the other errors and when nothing is known.
QString openErrorHint(int errorNumber, const QString &device, const QStringList &lockFolders = uucpLockFolders());
// The text of an open-error box: `text`, then on a line of its own the
// openErrorHint() for `error` (a SerialError; any other failure adds
// nothing) on `device`. `text` as it is when there is no hint.
QString withOpenErrorHint(const QString &text, const std::exception &error, const QString &device);
QString withOpenErrorHint(const QString &text, int errorNumber, const QString &device);

}  // namespace na::platform
