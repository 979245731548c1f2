// The measurement file reader on arbitrary bytes. Either traces or a refusal
// come back, never both; a refusal names the file and, where it gives a
// line, that line; every trace has its points at finite frequencies of 0 or
// more that rise strictly, one impedance each and its qualities for all
// points or none.

#include "formats/measurementreader.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace na;

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_measurementfile: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("/fuzz/测量.s1p");
    const formats::MeasurementFileResult read = formats::ParseMeasurementFile(bytes, name);
    if (read.traces.empty() == !read.error)
        Fail("neither traces nor an error, or both");
    if (read.error) {
        const formats::MeasurementFileError &e = *read.error;
        if (!e.message.contains(name) || e.fault.isEmpty() || !e.message.endsWith(e.fault))
            Fail("a refusal without the file's name or its fault");
        if (e.line < 0 || (e.line > 0) != e.message.contains(QStringLiteral(" 第 %1 行：").arg(e.line)))
            Fail("a refusal whose line is not the one it names");
        return 0;
    }
    for (const formats::MeasurementTrace &t : read.traces) {
        if (t.trace.size() == 0 || t.trace.impedanceOhm.size() != t.trace.size())
            Fail("a trace without points, or not one impedance per frequency");
        if (!t.quality.empty() && t.quality.size() != t.trace.size())
            Fail("qualities for some points only");
        for (std::size_t i = 0; i < t.trace.size(); ++i) {
            const double hz = t.trace.frequencyHz[i];
            if (!std::isfinite(hz) || hz < 0 || (i > 0 && !(hz > t.trace.frequencyHz[i - 1])))
                Fail("a frequency that is not finite, below 0, or not rising");
        }
    }
    return 0;
}
