#include "cli/sweepoutput.h"

#include "platform/atomicfile.h"

#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace na::cli {

namespace {

// Every byte onto standard output, however the pipe takes them.
bool writeBytesToStandardOutput(const QByteArray &bytes, QString *error)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

SweepOutput::SweepOutput(QString path, formats::DataFormat format, formats::TouchstoneHeader header)
    : m_path(std::move(path)), m_format(format), m_header(std::move(header))
{
}

SweepOutput::~SweepOutput() = default;

QString SweepOutput::displayName() const
{
    return m_path.isEmpty() ? QStringLiteral("标准输出") : m_path;
}

void SweepOutput::setCalibration(std::optional<double> temperatureC, const QDateTime &time)
{
    m_calibrationC = temperatureC;
    m_calibrationTime = time;
}

bool SweepOutput::writeStandardOutput(const QByteArray &bytes, QString *error)
{
    return writeBytesToStandardOutput(bytes, error);
}

QByteArray SweepOutput::wholeBytes(const engine::MeasuredSweep &sweep, const QJsonObject &jsonExtra) const
{
    const formats::CalibrationStamp stamp = formats::StampFor(sweep.temperatureC, m_calibrationC, m_calibrationTime);
    formats::SweepFileOptions options;
    options.touchstone = m_header;
    options.touchstone.comments += formats::CalibrationStampComments(stamp);
    options.jsonExtra = formats::CalibrationStampMembers(stamp);
    const QJsonObject made = formats::MeasurementJsonMembers(sweep);
    for (auto it = made.begin(); it != made.end(); ++it)
        options.jsonExtra.insert(it.key(), it.value());
    // The caller's members after the stamp's.
    for (auto it = jsonExtra.begin(); it != jsonExtra.end(); ++it)
        options.jsonExtra.insert(it.key(), it.value());
    return formats::SweepFileBytes(m_format, sweep, options);
}

QByteArray SweepOutput::appendedBytes(const engine::MeasuredSweep &sweep, int number, const QJsonObject &jsonExtra) const
{
    if (m_format == formats::DataFormat::Json) {
        QJsonObject extra =
            formats::CalibrationStampMembers(formats::StampFor(sweep.temperatureC, m_calibrationC, m_calibrationTime));
        const QJsonObject made = formats::MeasurementJsonMembers(sweep);
        for (auto it = made.begin(); it != made.end(); ++it)
            extra.insert(it.key(), it.value());
        for (auto it = jsonExtra.begin(); it != jsonExtra.end(); ++it)
            extra.insert(it.key(), it.value());
        extra.insert(QStringLiteral("sweep"), number);
        return formats::SweepJsonLine(sweep, extra);
    }
    QByteArray bytes;
    if (number == 1)
        bytes += formats::CsvHeader(true);
    bytes += formats::CsvRows(sweep, number);
    return bytes;
}

bool SweepOutput::writeWhole(const engine::MeasuredSweep &sweep, QString *error, const QJsonObject &jsonExtra)
{
    const QByteArray bytes = wholeBytes(sweep, jsonExtra);
    if (m_path.isEmpty())
        return writeBytesToStandardOutput(bytes, error);
    return platform::WriteFileAtomically(m_path, bytes, error);
}

bool SweepOutput::append(const engine::MeasuredSweep &sweep, int number, QString *error,
                         const QJsonObject &jsonExtra)
{
    return writeOut(appendedBytes(sweep, number, jsonExtra), error);
}

bool SweepOutput::writeOut(const QByteArray &bytes, QString *error)
{
    if (m_path.isEmpty())
        return writeBytesToStandardOutput(bytes, error);
    if (!m_file) {
        auto file = std::make_unique<QFile>(m_path);
        // Unbuffered: each sweep reaches the file in one write.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            *error = file->errorString();
            return false;
        }
        m_file = std::move(file);
    }
    // A sweep that does not fit is taken back whole: the file keeps the
    // sweeps before it, never a part of one.
    return platform::AppendWhole(*m_file, bytes, error);
}

}  // namespace na::cli
