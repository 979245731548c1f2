// What a sweep costs the host, against what the wire allows: 57600 baud
// brings 5760 bytes a second, so one sweep of about 1280 bytes takes about
// 0.22 s on the line.
//  - BM_DecodeSweep: ProcessDeviceByte over a whole sweep stream with a host
//    that does nothing (no drawing, no window);
//  - BM_SweepHostWork: one measurement sweep as the main window runs it,
//    offscreen: StartSweep, then the 20-byte blocks through the data port's
//    receive notification (live segments, EndSweep, the cursor refresh);
//    the /repaint variant also lets the event loop paint after every block;
//  - BM_UpdateCursorReadout: the cursor refresh alone (full redraw and all
//    readouts), the slider moving across the points; the median of single calls.
// A summary with the targets follows the usual table.

#include "engine/deviceframedecoder.h"
#include "engine/calibration.h"
#include "ui/preferences.h"
#include "engine/sweepsession.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace na;

namespace {

constexpr double kWireBytesPerSecond = 5760.0;

void appendField(QByteArray &out, char marker, int value)
{
    const unsigned v = unsigned(value) & 0xFFFF;
    out.append(marker);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(char((v >> shift) & 0x0F));
    out.append('E');
}

// The raw point the instrument reports for 4.7 kohm in series with 10 nF on
// the 10 kohm range at 2 Vp-p, X5: K / conj(Z), K = 3000 * 10 kohm.
std::complex<double> rawPoint(int n)
{
    const double w = 2 * M_PI * (5000.0 + 100.0 * n);
    const std::complex<double> z(4700.0, -1.0 / (w * 10e-9));
    return 3.0e7 / std::conj(z);
}

// A sweep as the instrument streams it: "S", a temperature field before
// points 0, 26, 52 and 78, an R and an I field per point, and padding that
// fills the last block of 20 bytes.
QByteArray SweepStream(bool temperatures = true)
{
    QByteArray out;
    out.append('S');
    for (int n = 0; n < protocol::kSweepPoints; ++n) {
        if (temperatures && n % 26 == 0)
            appendField(out, 'T', 25 * 128);
        const std::complex<double> raw = rawPoint(n);
        appendField(out, 'R', int(std::lround(std::clamp(raw.real(), -32768.0, 32767.0))));
        appendField(out, 'I', int(std::lround(std::clamp(raw.imag(), -32768.0, 32767.0))));
    }
    while (out.size() % protocol::kBlockSize)
        out.append('\0');
    return out;
}

// The slot (10 kohm range, drive code 0) as a calibration on the standard
// resistor leaves it: raw 3000 at phase -2 degrees.
void Calibrate(engine::Calibration &cal)
{
    for (int n = 0; n < engine::kPoints; ++n) {
        cal.setMagnitudeFactor(1, 0, n, 3000.0 * 1e4);
        cal.setPhaseOffset(1, 0, n, -2.0);
    }
    cal.markDone(1, 0, std::nullopt, {});
}

struct NullHost : engine::DecoderHost {
    void temperatureMeasured(double) override {}
    void pointStored(int) override {}
    void sweepEnded() override {}
};

void BM_DecodeSweep(benchmark::State &state)
{
    const bool temperatures = state.range(0) != 0;
    auto calibration = std::make_unique<engine::Calibration>();
    auto trace = std::make_unique<engine::SweepTrace>();
    Calibrate(*calibration);
    NullHost host;
    engine::DeviceFrameDecoder decoder(*trace, *calibration, host);
    decoder.setTarget(1, 0, false);
    const QByteArray stream = SweepStream(temperatures);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(stream.constData());
    const qsizetype size = stream.size();

    for (auto _ : state) {
        for (qsizetype i = 0; i < size; ++i)
            decoder.ProcessDeviceByte(bytes[i]);
        benchmark::DoNotOptimize(trace.get());
        benchmark::ClobberMemory();
    }
    if (decoder.fields().pointIndex != protocol::kSweepPoints)
        state.SkipWithError("the stream did not decode to a whole sweep");
    state.SetBytesProcessed(state.iterations() * size);
    // Seconds of wire traffic decoded per second: the margin over the line.
    state.counters["x_wire"] = benchmark::Counter(double(state.iterations()) * double(size)
                                                      / kWireBytesPerSecond,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSweep)->ArgName("temperatures")->Arg(1)->Arg(0);

// The main window on fake serial controls, loaded and shown offscreen, with
// the instrument found on COM1 and the sweep's slot calibrated.
struct MainWindow {
    platform::FakeSerialFactory serial;
    platform::ScriptedBoxService boxes;
    platform::MemorySettingsStore settings;
    platform::RecordingWindowOrder order;
    platform::Services services;
    ui::ProgramState state;
    std::unique_ptr<ui::MainWindow> form;
    QByteArray stream = SweepStream();

    MainWindow()
    {
        services.boxes = &boxes;
        services.settings = &settings;
        services.windowOrder = &order;
        services.serial = &serial;
        services.clock = [] { return QTime(12, 0, 0); };
        state.link.DiscoveredPort = 1;
        form = std::make_unique<ui::MainWindow>(state, services);
        form->load();
        Calibrate(state.calibration);
        form->show();
        QCoreApplication::processEvents();
    }

    platform::FakeSerialControl &port() { return static_cast<platform::FakeSerialControl &>(form->dataPort()); }

    // One sweep; `paint` lets the event loop run after each block, as it
    // does between the line's notifications.
    void sweep(bool paint)
    {
        form->StartSweep();
        platform::FakeSerialControl &p = port();
        for (qsizetype at = 0; at < stream.size(); at += protocol::kBlockSize) {
            p.inject(stream.mid(at, protocol::kBlockSize));
            if (paint)
                QCoreApplication::processEvents();
        }
    }

    // Empty when the sweep went as it should.
    std::string problem() const
    {
        if (!boxes.boxes().isEmpty())
            return "a box came up: " + boxes.boxes().first().box.text.toStdString();
        if (!form->sweep().traceComplete() || form->sweep().isRunning())
            return "the sweep did not end";
        return {};
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<MainWindow> g_window;

MainWindow &Window()
{
    if (!g_window)
        g_window = std::make_unique<MainWindow>();
    return *g_window;
}

void BM_SweepHostWork(benchmark::State &state)
{
    const bool paint = state.range(0) != 0;
    MainWindow &w = Window();
    for (auto _ : state) {
        w.sweep(paint);
        state.PauseTiming();
        const std::string problem = w.problem();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        w.serial.clearLog();  // the fake's call log would grow without end
        if (!paint)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double wireSeconds = double(w.stream.size()) / kWireBytesPerSecond;
    // Host time per sweep over the sweep's time on the wire.
    state.counters["wire_share"] = benchmark::Counter(double(state.iterations()) * wireSeconds,
                                                      benchmark::Counter::kIsRate
                                                          | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepHostWork)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UpdateCursorReadout(benchmark::State &state)
{
    MainWindow &w = Window();
    w.sweep(false);
    if (const std::string problem = w.problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    ui::MainWindow &f = *w.form;
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int n = 0;
    // Inside the loop state.iterations() stays 0 until it ends: count here.
    std::size_t steps = 0;
    for (auto _ : state) {
        {
            const QSignalBlocker block(f.cursorSlider);
            f.cursorSlider->setValue(n);
        }
        n = (n + 7) % (f.cursorSlider->maximum() + 1);
        const auto t0 = std::chrono::steady_clock::now();
        f.UpdateCursorReadout();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        if (ms.size() < ms.capacity())
            ms.push_back(seconds * 1e3);
        if ((++steps & 255) == 0)
            QCoreApplication::processEvents();  // as the event loop would between moves
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}
BENCHMARK(BM_UpdateCursorReadout)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps the runs for the summary and prints them as usual.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so the figures can be read from a log.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &r : reports)
            m_runs[r.benchmark_name()] = r;
        ConsoleReporter::ReportRuns(reports);
    }
    // The run of a benchmark, or the median of its repetitions when it was
    // repeated (--benchmark_repetitions=N).
    const Run *find(const std::string &name) const
    {
        auto it = m_runs.find(name + "_median");
        if (it == m_runs.end())
            it = m_runs.find(name);
        return it == m_runs.end() || it->second.error_occurred ? nullptr : &it->second;
    }

private:
    std::map<std::string, Run> m_runs;
};

double counter(const benchmark::BenchmarkReporter::Run &r, const char *name)
{
    const auto it = r.counters.find(name);
    return it == r.counters.end() ? NAN : double(it->second);
}

// One line of the summary that tools/bench.sh gathers; no target, no verdict.
void summary(const char *what, const std::string &figure, const char *target, bool met)
{
    const char *verdict = std::strcmp(target, "-") == 0 ? "-" : met ? "met" : "MISSED";
    std::printf("summary: %s|%s|%s|%s\n", what, figure.c_str(), target, verdict);
}

std::string format(const char *fmt, double a, double b = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    if (const auto *r = reporter.find("BM_DecodeSweep/temperatures:1")) {
        const double mbps = counter(*r, "bytes_per_second") / 1e6;
        summary("decoding a sweep, no drawing",
                format("%.0f MB/s (%.0fx the wire)", mbps, counter(*r, "x_wire")),
                ">= 100 MB/s", mbps >= 100);
    }
    if (const auto *r = reporter.find("BM_SweepHostWork/repaint:0")) {
        const double ms = r->GetAdjustedRealTime();
        summary("host work of a sweep, Form1 offscreen",
                format("%.3f ms (%.2f%% of the wire time)", ms, 100 * counter(*r, "wire_share")),
                "<= 2 ms", ms <= 2.0);
    }
    if (const auto *r = reporter.find("BM_SweepHostWork/repaint:1")) {
        const double ms = r->GetAdjustedRealTime();
        summary("same, painting after every block",
                format("%.3f ms (%.2f%% of the wire time)", ms, 100 * counter(*r, "wire_share")),
                "-", true);
    }
    if (const auto *r = reporter.find("BM_UpdateCursorReadout/manual_time")) {
        const double median = counter(*r, "median_ms");
        summary("UpdateCursorReadout, median of single calls",
                format("%.3f ms (p95 %.3f ms)", median, counter(*r, "p95_ms")), "<= 0.3 ms",
                median <= 0.3);
    }
    std::fflush(stdout);
    g_window.reset();
    benchmark::Shutdown();
    return 0;
}
