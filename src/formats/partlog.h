#pragma once
// The part log of production testing: a CSV file with one line per part
// tested, appended to as parts are tested. Each line goes to the file in a
// single write, so a crash or a full disk never leaves half a line behind.

#include "analysis/limits.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace na::formats {

// A limit's column: the quantity's name and where it applies,
// "magnitude_ohm@10000" or "phase_deg@5000-15300".
QString PartLogColumnName(const analysis::Limit &limit);

// "time,serial,pass,bin,failures" and one column per limit, with "\n".
QByteArray PartLogHeader(const std::vector<analysis::Limit> &limits);

// One part, with "\n": the time in UTC (ISO 8601, empty when invalid), the
// serial, "true"/"false" ("invalid" for a part judged on a point that cannot
// be trusted), the bin (empty without one), the failed limits' column names
// joined by ';' (of an invalid part: the limits that looked at such a point), then the value found for each limit in the C
// locale with 10 significant digits ("inf", "-inf", "nan"). A field holding a
// comma, a quote or a line end is quoted, its quotes doubled.
QByteArray PartLogLine(const QDateTime &time, const QString &serial, const analysis::Verdict &verdict,
                       const std::vector<analysis::Limit> &limits);

// Appends line to the file at path (created when missing), after header when
// the file is new or empty, in one write followed by a flush. nullopt on
// success, otherwise the message for the user.
std::optional<QString> AppendPartLog(const QString &path, const QByteArray &header, const QByteArray &line);

}  // namespace na::formats
