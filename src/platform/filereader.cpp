#include "platform/filereader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
    // In pieces, up to one byte beyond the bound: a file that grew since is
    // refused too. A buffer of the bound's size at once would take the
    // whole bound (256 MiB for the settings store) for every read.
    QByteArray bytes;
    bytes.reserve(std::min(read.size, maxBytes) + 1);
    char piece[64 * 1024];
    qint64 got = 0;
    while (bytes.size() <= maxBytes
           && (got = file.read(piece, std::min<qint64>(sizeof piece, maxBytes + 1 - bytes.size()))) > 0)
        bytes.append(piece, got);
    if (got < 0 || file.error() != QFileDevice::NoError) {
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
