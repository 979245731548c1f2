#pragma once
// A file's bytes read and written whole, for the tests of the writers.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace na::testsupport {

// The file's bytes; "<unreadable>" when it cannot be opened.
inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes bytes as the file's whole content, directly (no temporary file).
inline bool PutFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace na::testsupport
