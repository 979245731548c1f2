#pragma once
// Lock files of serial devices. While a port is open QSerialPort holds a lock
// file, LCK..<device> in the first usable lock folder (/var/lock on Debian).
// A program killed while it held the port leaves the file behind, empty when it
// died between creating and writing it, and Qt then refuses the port as busy
// until the file is 30 s old. removeStaleLock() takes such a file away before
// an open; the lock of a live process always stays.

#include <QString>

namespace na::platform::seriallock {

// The folder QSerialPort puts its lock files in; empty if none is usable.
QString lockFolder();

// The lock file's name for a device, such as LCK..pts_7 for /dev/pts/7.
QString lockFileName(const QString &device);

// Lock files younger than this are left alone even when empty: the owner may
// still be writing its PID.
constexpr int kEmptyLockGraceMs = 1000;

// Removes the lock file of `device` in `folder` when it is empty (and older
// than kEmptyLockGraceMs) or names a process of this machine that no longer
// exists. Returns whether it removed one.
bool removeStaleLock(const QString &folder, const QString &device);

}  // namespace na::platform::seriallock
