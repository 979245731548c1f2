/*
 * Formats sweeps and sends them to a file or, when the path is empty, to standard output. A whole
 * output goes through writeWhole; a repeated run goes through append and writeOut, which opens the
 * file at the first sweep and keeps it open. To continue an earlier log, readLogEnd tells whether
 * it fits and which sweep came last, and keepExisting must be called before the first append,
 * since m_keep is read only at opening. A write that fails with EPIPE sets m_readerGone.
 */
#include "cli/sweepoutput.h"

#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace na::cli {

namespace {

// Every byte onto standard output, however the pipe takes them.
bool writeBytesToStandardOutput(const QByteArray &bytes, QString *error, int *systemError)
{
    *systemError = 0;
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *systemError = errno;
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // A pipe may take only part of the bytes; the loop goes on with the rest.
        p += n;
        left -= n;
    }
    return true;
}

// The last line of `bytes` that holds anything.
QByteArray lastLine(const QByteArray &bytes)
{
    // Line ends at the tail are skipped first. For "a\nb\n" end drops from 4 to 3, the line feed
    // before it is at 1, so start is 2 and the result is "b".
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    const qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
    return bytes.mid(start, end - start);
}

// A log's last sweep is within this many bytes of its end (one CSV sweep is
// about 10 kB, one JSON line about 30 kB).
constexpr qint64 kLogTailBytes = 1 << 20;

}  // namespace

LogEnd SweepOutput::readLogEnd(const QString &path, formats::DataFormat format)
{
    LogEnd end;
    QFile file(path);
    // A file that cannot be opened is answered like an empty one, with the default LogEnd.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return end;
    end.hasContent = true;
    const QByteArray first = file.readLine(64 * 1024);
    // Only the tail is read, so a long log costs at most 1 MiB here; a shorter file gives 0 and is
    // read whole.
    const qint64 from = std::max<qint64>(0, file.size() - kLogTailBytes);
    if (!file.seek(from)) {
        end.fits = false;
        return end;
    }
    const QByteArray last = lastLine(file.readAll());
    if (format == formats::DataFormat::Json) {
        // Text that does not parse, such as a line cut short, gives an empty object: the sweep
        // reads as 0 and fits becomes false.
        const QJsonObject line = QJsonDocument::fromJson(last).object();
        end.lastSweep = line.value(QStringLiteral("sweep")).toInt(0);
        end.fits = end.lastSweep > 0 && line.value(QStringLiteral("points")).isArray();
        return end;
    }
    // The first line must be the header this program writes for repeated sweeps, or new rows would
    // stand under other columns.
    if (first.trimmed() != formats::CsvHeader(true).trimmed()) {
        end.fits = false;
        return end;
    }
    if (last.trimmed() == first.trimmed())
        return end;  // the header alone
    bool ok = false;
    // The sweep number is the first field: a last row starting "12," gives 12, and a field that is
    // no number clears ok.
    end.lastSweep = last.left(last.indexOf(',')).toInt(&ok);
    end.fits = ok && end.lastSweep > 0;
    return end;
}

SweepOutput::SweepOutput(QString path, formats::DataFormat format) : m_path(std::move(path)), m_format(format)
{
}

SweepOutput::~SweepOutput() = default;

QString SweepOutput::displayName() const
{
    return m_path.isEmpty() ? QCoreApplication::translate("SweepOutput", "标准输出") : m_path;
}

void SweepOutput::setCalibration(const formats::CalibrationContext &calibration) { m_calibration = calibration; }

QByteArray SweepOutput::wholeBytes(const engine::MeasuredSweep &sweep, const formats::MeasurementAddenda &addenda) const
{
    return formats::MeasurementFileBytes(m_format, sweep, m_calibration, addenda);
}

void SweepOutput::keepExisting(bool hasHeader)
{
    m_keep = true;
    m_hasHeader = hasHeader;
}

QByteArray SweepOutput::appendedBytes(const engine::MeasuredSweep &sweep, int number,
                                      const formats::MeasurementAddenda &addenda) const
{
    if (m_format == formats::DataFormat::Json) {
        QJsonObject extra = formats::MeasurementJsonExtra(sweep, m_calibration, addenda);
        extra.insert(QStringLiteral("sweep"), number);
        return formats::SweepJsonLine(sweep, extra);
    }
    QByteArray bytes;
    // A log continued at sweep 8 gets no header because of its number. One that holds the header
    // alone starts at sweep 1 again, and there m_hasHeader prevents a second one.
    if (number == 1 && !m_hasHeader)
        bytes += formats::CsvHeader(true);
    bytes += formats::CsvRows(sweep, number);
    return bytes;
}

bool SweepOutput::writeWhole(const engine::MeasuredSweep &sweep, QString *error,
                             const formats::MeasurementAddenda &addenda)
{
    const QByteArray bytes = wholeBytes(sweep, addenda);
    int systemError = 0;
    const bool written = m_path.isEmpty() ? writeBytesToStandardOutput(bytes, error, &systemError)
                                          : platform::WriteWholeFile(m_path, bytes, error, &systemError);
    // Set on success too, so the flag speaks of the latest write only.
    m_readerGone = !written && systemError == EPIPE;
    return written;
}

bool SweepOutput::append(const engine::MeasuredSweep &sweep, int number, QString *error,
                         const formats::MeasurementAddenda &addenda)
{
    return writeOut(appendedBytes(sweep, number, addenda), error);
}

bool SweepOutput::writeOut(const QByteArray &bytes, QString *error)
{
    int systemError = 0;
    bool written = false;
    if (m_path.isEmpty()) {
        written = writeBytesToStandardOutput(bytes, error, &systemError);
    } else {
        // Opening waits for the first sweep, so a run that ends before it leaves an existing file
        // untouched.
        if (!m_file) {
            auto file = std::make_unique<QFile>();
            // Unbuffered: each sweep reaches the file in one write.
            if (!platform::OpenForRecords(*file, m_path, m_keep, error))
                return false;
            m_file = std::move(file);
        }
        // A sweep that does not fit is taken back whole: the file keeps the
        // sweeps before it, never a part of one.
        written = platform::AppendWhole(*m_file, bytes, error, &systemError);
    }
    m_readerGone = !written && systemError == EPIPE;
    return written;
}

}  // namespace na::cli
