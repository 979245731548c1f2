#pragma once
// Reading a whole file the program opens (a calibration file, a setup file)
// with a bound: only a regular file of at most a stated size is read, so a
// link to /dev/zero is never read without end and a FIFO never waited on.

#include <QByteArray>
#include <QString>

#include <optional>

namespace na::platform {

// The most a calibration or setup file may hold: far above the largest
// either can be (32 slots of a calibration take some 200 kB).
inline constexpr qint64 kMaxReadFileBytes = 64 * 1024 * 1024;

struct FileRead {
    enum class Fault {
        None,
        NotRegular,  // a device, a FIFO or a socket (after links)
        TooLarge,    // more than the bound
        CannotOpen,  // missing, a folder, or no permission (reason: the system's text)
        ReadFailed,  // opened, but reading failed (reason: the system's text)
    };
    std::optional<QByteArray> bytes;
    Fault fault = Fault::None;
    QString reason;
    qint64 size = 0;  // TooLarge: the file's size
};

// The whole content of the file at path when it is a regular file of at most
// maxBytes bytes.
FileRead ReadWholeFile(const QString &path, qint64 maxBytes = kMaxReadFileBytes);

}  // namespace na::platform
