// Reading a measurement file back as a trace: a 10 000-point Touchstone file
// as another tool writes one (MHz, S in magnitude and angle, 17 digits), from
// the disk and from bytes already read; target 20 ms for the whole read.

#include "formats/measurementreader.h"

#include "common/summaryreporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>

using namespace na;

namespace {

constexpr int kPoints = 10000;

// A series RLC (10 Ω, 1 mH, 100 nF) from 1 kHz to 1 MHz against 50 Ω.
QByteArray TouchstoneOfAnotherTool()
{
    // The option line must match what the loop writes: MHz, S11 as magnitude and angle in degrees,
    // 50 ohm reference.
    QByteArray out = "! written by another tool\n# MHz S MA R 50\n! freq magS11 angS11\n";
    char buf[32];
    auto append = [&](double v) {
        // to_chars writes no terminating null, so the length comes from r.ptr. The longest double
        // at 17 digits takes 24 characters, which fits buf.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
        out.append(buf, int(r.ptr - buf));
    };
    for (int n = 0; n < kPoints; ++n) {
        // Dividing by kPoints - 1 puts both ends on the grid: n = 0 gives 1 kHz, n = 9999 gives 1
        // MHz, in steps of about 99.9 Hz.
        const double f = 1e3 + n * (1e6 - 1e3) / (kPoints - 1);
        const double w = 2 * std::numbers::pi * f;
        // The reactance crosses zero near 15.9 kHz, where s is (10 - 50) / (10 + 50), written as
        // magnitude 0.667 at about 180 degrees.
        const std::complex<double> z(10, w * 1e-3 - 1 / (w * 100e-9));
        const std::complex<double> s = (z - 50.0) / (z + 50.0);
        append(f / 1e6);
        out += ' ';
        append(std::abs(s));
        out += ' ';
        append(std::arg(s) * 180 / std::numbers::pi);
        out += '\n';
    }
    return out;
}

void BM_ParseTouchstone10000(benchmark::State &state)
{
    // Built before the loop, so generating the text is not timed.
    const QByteArray bytes = TouchstoneOfAnotherTool();
    for (auto _ : state) {
        const formats::MeasurementFileResult read = formats::ParseMeasurementFile(bytes, QStringLiteral("part.s1p"));
        // The error test comes first, so front() is not reached after a failed read.
        if (read.error || read.traces.front().trace.size() != kPoints)
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseTouchstone10000)->Unit(benchmark::kMillisecond);

void BM_ReadTouchstone10000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.s1p"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TouchstoneOfAnotherTool()) < 0)
        state.SkipWithError("cannot write the file");
    // Closing flushes QFile's buffer; the loop reopens the file by path and could otherwise find
    // it incomplete.
    file.close();
    for (auto _ : state) {
        const formats::MeasurementFileResult read = formats::ReadMeasurementFile(path);
        if (read.error || read.traces.front().trace.size() != kPoints)
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(read);
    }
}
// main compares the adjusted time with 20 as milliseconds, so this unit and that limit must change
// together.
BENCHMARK(BM_ReadTouchstone10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Null when a filter left the benchmark out or its run failed; no summary line is printed
    // then.
    if (const auto *run = reporter.find("BM_ReadTouchstone10000")) {
        const double ms = run->GetAdjustedRealTime();
        bench::PrintSummary("reading a 10 000-point Touchstone file (median)", bench::Format("%.2f ms", ms), "<= 20 ms",
                            ms <= 20);
    }
    benchmark::Shutdown();
    return 0;
}
