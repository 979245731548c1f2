// What a sweep costs the host, against what the wire allows: 57600 baud
// brings 5760 bytes a second, so one sweep of about 1280 bytes takes about
// 0.22 s on the line.
//  - BM_DecodeSweep: a whole sweep stream with a host that draws nothing (no
//    window) and, as the session's, stops at the sweep's end: byte by byte
//    as the session once fed it (processDeviceByte, block:1), in the port's
//    20-byte blocks as the session feeds it now (processDeviceBytes,
//    block:20) and in one call (block:0).
//  - BM_SessionSweep: the same stream through the session's whole path, as
//    the data port delivers it in 20-byte blocks: decoding, calibration and
//    the point sink (a sweep model that no view observes).
// The main window's figures (sweeps with painting, cursor steps) are in
// bench/ui/bench_mainwindow.cpp.
// A summary with the targets follows the usual table.

#include "control/sweepmodel.h"
#include "engine/calibration.h"
#include "engine/deviceframedecoder.h"
#include "engine/sweepsession.h"
#include "support/fakeserialcontrol.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include "common/summaryreporter.h"
#include "common/sweepstream.h"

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
using na::bench::Calibrate;
using na::bench::LoadSweepStream;

namespace {

constexpr double kWireBytesPerSecond = 5760.0;

// Keeps the raw points; like the session's host it stops decoding at the
// sweep's end (the padding after it is not the sweep's) until the next start.
struct NullHost : engine::DecoderHost {
    void temperatureMeasured(double) override {}
    void rawPoint(int n, engine::RawParts raw) override { points[std::size_t(n)] = raw; }
    void sweepEnded() override { decoding = false; }
    bool keepDecoding() override { return decoding; }
    bool decoding = true;
    std::array<engine::RawParts, engine::kPoints> points{};
};

void BM_DecodeSweep(benchmark::State &state)
{
    const bool temperatures = state.range(0) != 0;
    // 1: processDeviceByte on each byte; else processDeviceBytes on blocks
    // of that many bytes, 0 for the whole stream in one call.
    const qsizetype block = state.range(1);
    NullHost host;
    engine::DeviceFrameDecoder decoder(host);
    const QByteArray stream = LoadSweepStream(temperatures);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(stream.constData());
    const qsizetype size = stream.size();

    const qsizetype step = block == 0 ? size : block;
    for (auto _ : state) {
        host.decoding = true;  // the next sweep starts
        // As the session takes the stream: the byte loop asks before each
        // byte whether the sweep still decodes; the block path's host stops
        // a block at the end, and the rest is thrown away.
        if (block == 1) {
            for (qsizetype i = 0; i < size && host.decoding; ++i)
                decoder.processDeviceByte(bytes[i]);
        } else {
            for (qsizetype at = 0; at < size && host.decoding; at += step) {
                std::size_t done = 0;
                decoder.processDeviceBytes(bytes + at, std::size_t(std::min(step, size - at)), done);
            }
        }
        benchmark::DoNotOptimize(host.points.data());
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
BENCHMARK(BM_DecodeSweep)->ArgNames({"temperatures", "block"})->ArgsProduct({{1, 0}, {1, protocol::kBlockSize, 0}});

void BM_SessionSweep(benchmark::State &state)
{
    auto bus = std::make_shared<platform::FakeSerialBus>();
    platform::FakeSerialControl port(bus);
    engine::Calibration calibration;
    Calibrate(calibration);
    control::SweepModel model;
    engine::SweepSession session(port, calibration, model);
    const QByteArray stream = LoadSweepStream(true);
    for (auto _ : state) {
        session.start(engine::SweepRequest{}, engine::SweepKind::Measurement, 1);
        for (qsizetype at = 0; at < stream.size(); at += protocol::kBlockSize)
            port.inject(stream.mid(at, protocol::kBlockSize));
        benchmark::DoNotOptimize(model.magnitudes().data());
        benchmark::ClobberMemory();
    }
    if (session.phase() != engine::SweepPhase::Finished)
        state.SkipWithError("the sweep did not finish");
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_SessionSweep);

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
    na::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    const auto *byteRun = reporter.find("BM_DecodeSweep/temperatures:1/block:1");
    const double byteMbps = byteRun ? na::bench::Counter(*byteRun, "bytes_per_second") / 1e6 : NAN;
    if (const auto *r = reporter.find("BM_DecodeSweep/temperatures:1/block:20")) {
        const double mbps = na::bench::Counter(*r, "bytes_per_second") / 1e6;
        na::bench::PrintSummary("decoding a sweep in the port's 20-byte blocks as the session feeds them, no drawing",
                na::bench::Format("%.0f MB/s (%.2fx the byte path's", mbps, mbps / byteMbps)
                    + na::bench::Format(" %.0f MB/s in this run; %.0fx the wire)", byteMbps, na::bench::Counter(*r, "x_wire")),
                ">= 300 MB/s", mbps >= 300);
    }
    if (const auto *r = reporter.find("BM_DecodeSweep/temperatures:1/block:0")) {
        const double mbps = na::bench::Counter(*r, "bytes_per_second") / 1e6;
        na::bench::PrintSummary("same, the whole stream in one call",
                na::bench::Format("%.0f MB/s (%.2fx the byte path)", mbps, mbps / byteMbps), "-", true);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
