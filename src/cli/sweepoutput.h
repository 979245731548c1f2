#pragma once
// Where `measure` writes its sweeps. A single sweep goes out whole or not at
// all: a file through a temporary file renamed at the end, standard output in
// one write. Repeated sweeps grow the output sweep by sweep, each written
// whole as it completes (one that does not fit is taken back): CSV with its header once and the sweep number and time on
// every row, JSON as one line per sweep with "sweep" added. JSON carries
// formats::MeasurementJsonMembers ("compensation", "averages") always.

#include "engine/measurement.h"
#include "formats/calibrationstamp.h"
#include "formats/sweepfile.h"

#include <QFile>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace na::cli {

class SweepOutput {
public:
    // `path` empty: standard output. `header` goes into Touchstone files.
    SweepOutput(QString path, formats::DataFormat format, formats::TouchstoneHeader header);
    ~SweepOutput();

    // The calibration the sweeps are corrected with: JSON carries its chip
    // temperature and time and each sweep's drift from it, Touchstone its
    // temperature and time as comment lines (see formats/calibrationstamp.h).
    // Unknown until set.
    void setCalibration(std::optional<double> temperatureC, const QDateTime &time);

    // Writes one sweep as the whole output; the members of `jsonExtra` go
    // into a JSON output's object. False with the reason in *error.
    bool writeWhole(const engine::MeasuredSweep &sweep, QString *error, const QJsonObject &jsonExtra = {});
    // Appends sweep number `number` (1, 2, ...) and flushes; the first call
    // creates (or empties) the file and writes the CSV header. CSV and JSON
    // only. False with the reason in *error.
    bool append(const engine::MeasuredSweep &sweep, int number, QString *error, const QJsonObject &jsonExtra = {});

    // The bytes one sweep adds: a whole file, or a repeated run's part (the
    // CSV header goes before sweep 1).
    QByteArray wholeBytes(const engine::MeasuredSweep &sweep, const QJsonObject &jsonExtra = {}) const;
    QByteArray appendedBytes(const engine::MeasuredSweep &sweep, int number, const QJsonObject &jsonExtra = {}) const;

    // True when the output is JSON, which takes further members itself;
    // other formats leave them to standard output.
    bool isJson() const { return m_format == formats::DataFormat::Json; }
    // Bytes onto standard output whatever the output is (a fit's line after
    // the points). False with the reason in *error.
    static bool writeStandardOutput(const QByteArray &bytes, QString *error);

    // The output as messages name it: the path, or "标准输出".
    QString displayName() const;

private:
    bool writeOut(const QByteArray &bytes, QString *error);

    QString m_path;
    formats::DataFormat m_format;
    formats::TouchstoneHeader m_header;
    std::optional<double> m_calibrationC;
    QDateTime m_calibrationTime;
    std::unique_ptr<QFile> m_file;  // a repeated run's file, once opened
};

}  // namespace na::cli
