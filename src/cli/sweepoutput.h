#pragma once
// Where `measure` writes its sweeps. A single sweep goes out whole or not at
// all: a file through a temporary file renamed at the end, standard output in
// one write; a FIFO or a device is written where it is (see
// platform::WriteTargetOf). Repeated sweeps grow the output sweep by sweep,
// each written whole as it completes (one that does not fit is taken back):
// CSV with its header once and the sweep number and time on every row, JSON
// as one line per sweep with "sweep" added; a log kept (--append) goes on
// after its last sweep. The bytes are formats::MeasurementFileBytes's, the
// window's export's.

#include "engine/measurement.h"
#include "formats/measurementfile.h"
#include "formats/sweepfile.h"

#include <QFile>
#include <QString>

#include <memory>

namespace na::cli {

// What an existing log holds, for --append.
struct LogEnd {
    bool hasContent = false;  // a header or a sweep
    int lastSweep = 0;        // the number of its last sweep; 0: none yet
    bool fits = true;         // the same columns (CSV), this program's sweep lines (JSON)
};

class SweepOutput {
public:
    // `path` empty: standard output.
    SweepOutput(QString path, formats::DataFormat format);
    ~SweepOutput();

    // The calibration the sweeps are corrected with: JSON carries its chip
    // temperature and time and each sweep's drift from it, Touchstone its
    // temperature and time as comment lines (see formats/calibrationstamp.h).
    // Unknown until set.
    void setCalibration(const formats::CalibrationContext &calibration);

    // Writes one sweep as the whole output with the addenda (the fit, the
    // verdict) its format takes. False with the reason in *error.
    bool writeWhole(const engine::MeasuredSweep &sweep, QString *error, const formats::MeasurementAddenda &addenda = {});
    // Appends sweep number `number` (1, 2, ...) and flushes; the first call
    // creates (or empties) the file and writes the CSV header, unless the
    // file is kept. CSV and JSON only. False with the reason in *error.
    bool append(const engine::MeasuredSweep &sweep, int number, QString *error,
                const formats::MeasurementAddenda &addenda = {});

    // The sweeps go after what the file holds (--append): it is not
    // emptied, and no CSV header is written when `hasHeader`.
    void keepExisting(bool hasHeader);
    // What the log at `path` (a regular file) ends with in `format`.
    static LogEnd readLogEnd(const QString &path, formats::DataFormat format);

    // The bytes one sweep adds: a whole file, or a repeated run's part (the
    // CSV header goes before sweep 1 of a file that has none).
    QByteArray wholeBytes(const engine::MeasuredSweep &sweep, const formats::MeasurementAddenda &addenda = {}) const;
    QByteArray appendedBytes(const engine::MeasuredSweep &sweep, int number,
                             const formats::MeasurementAddenda &addenda = {}) const;

    // True when the output is JSON, whose objects carry the fit as a member.
    bool isJson() const { return m_format == formats::DataFormat::Json; }

    // The last write failed because the reader of standard output or of the
    // output (a pipe, a FIFO) went away.
    bool readerGone() const { return m_readerGone; }

    // The output as messages name it: the path, or "标准输出".
    QString displayName() const;

private:
    bool writeOut(const QByteArray &bytes, QString *error);

    QString m_path;
    formats::DataFormat m_format;
    formats::CalibrationContext m_calibration;
    std::unique_ptr<QFile> m_file;  // a repeated run's file, once opened
    bool m_keep = false;            // --append: the file is continued
    bool m_hasHeader = false;       // the continued file has its CSV header
    bool m_readerGone = false;
};

}  // namespace na::cli
