#include "platform/filereader.h"

#include <QFile>
#include <QFileInfo>

namespace na::platform {

FileRead ReadWholeFile(const QString &path, qint64 maxBytes)
{
    FileRead read;
    const QFileInfo info(path);
    // A missing file or a folder is left to the open, which refuses it at
    // once and says why in the system's words.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        read.fault = FileRead::Fault::NotRegular;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.fault = FileRead::Fault::CannotOpen;
        read.reason = file.errorString();
        return read;
    }
    read.size = file.size();
    if (read.size > maxBytes) {
        read.fault = FileRead::Fault::TooLarge;
        return read;
    }
    // At most one byte beyond the bound: a file that grew since is refused too.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        read.fault = FileRead::Fault::ReadFailed;
        read.reason = file.errorString();
        return read;
    }
    if (bytes.size() > maxBytes) {
        read.fault = FileRead::Fault::TooLarge;
        read.size = bytes.size();
        return read;
    }
    read.bytes = std::move(bytes);
    return read;
}

}  // namespace na::platform
