#pragma once
// The program's one writer of files: a whole file written so that it is
// never seen half written, and a record appended whole or not at all.

#include <QByteArray>
#include <QString>

class QFile;

namespace na::platform {

// The reason a write failed, in words for a message after the file's name:
// "磁盘空间不足" for a full disk (ENOSPC), the system's text for any other
// `systemError` (an errno value).
QString WriteFailureText(int systemError);

// Writes `bytes` as the whole content of `path` through a temporary file in
// the same folder, renamed over `path` at the end (QSaveFile, no direct-write
// fallback): a reader finds the earlier file or the new one, never a part.
// Returns false when it could not, leaving an earlier file as it was; then
// `error` (when not null) holds the reason (WriteFailureText for a write).
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Appends `bytes` (one record: a line, a sweep's rows) to the end of the open
// `file`, open unbuffered for writing, in one write. When it falls short (a
// full disk) the file is cut back to where it ended, so that it holds whole
// records only and the next record does not join a part of this one. False
// then, with the reason in `error` (when not null).
bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error);

}  // namespace na::platform
