#pragma once
// Writing a whole file so that it is never seen half written.

#include <QByteArray>
#include <QString>

namespace na::platform {

// Writes `bytes` as the whole content of `path` through a temporary file in
// the same folder, renamed over `path` at the end (QSaveFile, no direct-write
// fallback): a reader finds the earlier file or the new one, never a part.
// Returns false when it could not, leaving an earlier file as it was; then
// `error` (when not null) holds the reason as the system gives it.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

}  // namespace na::platform
