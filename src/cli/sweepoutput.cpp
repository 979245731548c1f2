#include "cli/sweepoutput.h"

#include "platform/atomicfile.h"

#include <QCoreApplication>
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

QByteArray SweepOutput::appendedBytes(const engine::MeasuredSweep &sweep, int number,
                                      const formats::MeasurementAddenda &addenda) const
{
    if (m_format == formats::DataFormat::Json) {
        QJsonObject extra = formats::MeasurementJsonExtra(sweep, m_calibration, addenda);
        extra.insert(QStringLiteral("sweep"), number);
        return formats::SweepJsonLine(sweep, extra);
    }
    QByteArray bytes;
    if (number == 1)
        bytes += formats::CsvHeader(true);
    bytes += formats::CsvRows(sweep, number);
    return bytes;
}

bool SweepOutput::writeWhole(const engine::MeasuredSweep &sweep, QString *error,
                             const formats::MeasurementAddenda &addenda)
{
    const QByteArray bytes = wholeBytes(sweep, addenda);
    if (m_path.isEmpty())
        return writeBytesToStandardOutput(bytes, error);
    return platform::WriteFileAtomically(m_path, bytes, error);
}

bool SweepOutput::append(const engine::MeasuredSweep &sweep, int number, QString *error,
                         const formats::MeasurementAddenda &addenda)
{
    return writeOut(appendedBytes(sweep, number, addenda), error);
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
