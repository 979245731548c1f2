#pragma once
// The program's one writer of files: a whole file written so that it is
// never seen half written, and a record appended whole or not at all. What
// is no regular file (a FIFO, a device, a terminal, /dev/stdout) is written
// where it is, never replaced by a file.

#include <QByteArray>
#include <QString>

class QFile;

namespace na::platform {

// The reason a write failed, in words for a message after the file's name:
// "磁盘空间不足" for a full disk (ENOSPC), the system's text for any other
// `systemError` (an errno value).
QString WriteFailureText(int systemError);

// How a path is written: the one decision every writer of a file follows.
enum class WriteTarget {
    Replaced,  // a regular file or a new path: written whole through a temporary file
    InPlace,   // a FIFO, a device, a socket, a terminal, or an open descriptor
               // (/dev/stdout, /dev/fd/N): opened and written as it is
    folder,    // a folder: refused
};
WriteTarget WriteTargetOf(const QString &path);

// Writes `bytes` as the whole content of `path` as WriteTargetOf decides:
// a regular file or a new path through WriteFileAtomically, anything else
// opened (appending: a descriptor's file keeps what the shell gave it) and
// written directly, a folder refused (EISDIR's text). False with the reason
// in `error` (when not null) and the errno value in `systemError` (when not
// null; 0 when the failure had none, EPIPE when a reader went away).
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error, int *systemError = nullptr);

// Opens `file` on `path` for records AppendWhole adds, unbuffered: a regular
// file or a new path emptied first unless `keep`, else continued at its end;
// anything else (as WriteTargetOf) opened as it is, without a seek a FIFO
// would refuse. False with the reason in `error` (when not null).
bool OpenForRecords(QFile &file, const QString &path, bool keep, QString *error);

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
// then, with the reason in `error` (when not null) and the errno value in
// `systemError` (when not null; EPIPE when a reader went away).
bool AppendWhole(QFile &file, const QByteArray &bytes, QString *error, int *systemError = nullptr);

}  // namespace na::platform
