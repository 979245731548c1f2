#pragma once
// The program's one writer of files: a whole file written so that it is
// never seen half written, and a record appended whole or not at all.

#include <QByteArray>
#include <QString>

class QFile;

namespace na::platform {

// Writes `bytes` as the whole content of `path` through a temporary file in
// the same folder, renamed over `path` at the end (QSaveFile, no direct-write
// fallback): a reader finds the earlier file or the new one, never a part.
// Returns false when it could not, leaving an earlier file as it was; then
// `error` (when not null) holds the reason as the system gives it.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Appends `bytes` (one record: a line, a sweep's rows) to the end of the open
// `file`, open unbuffered for writing, in one write. When it falls short (a
// full disk) the file is cut back to where it ended, so that it holds whole
// records only and the next record does not join a part of this one. False
// then, with the reason in `error` (when not null).
bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error);

}  // namespace na::platform
