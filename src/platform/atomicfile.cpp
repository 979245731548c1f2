#include "atomicfile.h"

#include <QFile>
#include <QSaveFile>

namespace na::platform {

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
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    // A write held in the file's buffer reaches the disk in commit(), which
    // renames even when that last write fell short (a full disk): flush
    // first, and commit only what was written whole.
    if (!file.flush())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error)
{
    const qint64 end = file.size();
    if (!file.seek(end) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.resize(end);  // a part of the record goes; a failed cut leaves no worse
        return false;
    }
    return true;
}

}  // namespace na::platform
