// Cost of the analysis window's refresh on a cursor move (it runs on every
// slider step, next to the plot's own redraw): the values of the new point
// set as texts, and the same with the window's pending layout and paint done.
// A summary line gives the median against the target of 0.2 ms. And the
// workbench plot's redraw with the live trace and eight stored ones of 104
// points each, until painted (target 2 ms), and a marker dragged with the
// mouse: each step a move of the pressed mouse, the marker's readout, the
// table and the plot painted (target 1 ms). Offscreen by default; under an
// X server with QT_QPA_PLATFORM=xcb (tools/bench.sh runs both).

#include "plot/traceplot.h"
#include "ui/circuitwindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QLocale>

#include <benchmark/benchmark.h>

#include "common/summaryreporter.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>

using namespace na;

namespace {

// 100 ohm + 10 mH + 22 nF over 5000..15300 Hz, with a reference 2 % apart.
engine::MeasuredSweep Sweep(double scale)
{
    engine::MeasuredSweep s;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        const double w = 2 * std::numbers::pi * (5000.0 + 100.0 * n);
        const std::complex<double> z(100.0 * scale, w * 10e-3 - 1 / (w * 22e-9 * scale));
        s.magnitudeOhm[std::size_t(n)] = std::abs(z);
        s.phaseDeg[std::size_t(n)] = std::arg(z) * 180 / std::numbers::pi;
    }
    return s;
}

struct Window {
    ui::CircuitWindow w;
    Window()
    {
        w.setSweep(Sweep(1.0));
        w.setReference(Sweep(1.02));
        w.show();
        QCoreApplication::processEvents();
    }
};

// The slider's walk: every step a new point, so every text changes.
int NextPoint(int n) { return n >= 100 ? 0 : n + 1; }

void BM_CursorMoveTexts(benchmark::State &state)
{
    Window f;
    int n = 0;
    for (auto _ : state) {
        n = NextPoint(n);
        f.w.setCursor(n);
    }
    benchmark::DoNotOptimize(f.w.magnitudeValue->text());
}
BENCHMARK(BM_CursorMoveTexts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CursorMoveRefreshed(benchmark::State &state)
{
    Window f;
    int n = 0;
    for (auto _ : state) {
        n = NextPoint(n);
        f.w.setCursor(n);
        QCoreApplication::processEvents();  // the layout and the labels' paint
    }
}
BENCHMARK(BM_CursorMoveRefreshed)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RedrawNineTraces(benchmark::State &state)
{
    Window f;
    for (int i = 0; i < control::TraceSet::kMostStored; ++i) {
        f.w.setSweep(Sweep(1.0 + 0.05 * i));
        f.w.storeTraceButton->click();
    }
    QCoreApplication::processEvents();
    if (f.w.tracePlot->traces().size() != std::size_t(control::TraceSet::kMostStored + 1))
        state.SkipWithError("the traces were not stored");
    // The traces handed again each time: the plot keeps a picture of what it
    // painted last and paints only markers over it until the traces change.
    const std::vector<control::Trace> traces = f.w.tracePlot->traces();
    for (auto _ : state) {
        f.w.tracePlot->setTraces(traces);
        f.w.tracePlot->repaint();  // painted and flushed before it returns
    }
}
BENCHMARK(BM_RedrawNineTraces)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The live trace and three stored ones, three markers (one the reference)
// and the second being dragged.
void BM_MarkerDrag(benchmark::State &state)
{
    Window f;
    for (int i = 0; i < 3; ++i) {
        f.w.setSweep(Sweep(1.0 + 0.05 * i));
        f.w.storeTraceButton->click();
    }
    f.w.setSweep(Sweep(1.0));
    QCoreApplication::processEvents();
    plot::TracePlotView *plot = f.w.tracePlot;
    const std::optional<plot::TraceLayout> layout = plot->layout();
    if (!layout) {
        state.SkipWithError("no plot");
        return;
    }
    for (double hz : {6000.0, 9000.0, 12000.0})
        emit plot->clicked(hz);
    f.w.referenceMarkerButton->click();  // marker 3
    QCoreApplication::processEvents();
    const int left = int(layout->xOf(7000)), right = int(layout->xOf(11000));
    const int y = layout->frame.center().y();
    const auto send = [plot, y](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, plot->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &event);
    };
    send(QEvent::MouseButtonPress, int(layout->xOf(9000)), Qt::LeftButton);
    int x = left;
    for (auto _ : state) {
        x = x >= right ? left : x + 1;
        send(QEvent::MouseMove, x, Qt::LeftButton);
        QCoreApplication::processEvents();  // the table's and the plot's paint
    }
    send(QEvent::MouseButtonRelease, x, Qt::NoButton);
    if (f.w.markerFrequencies().size() != 3 || f.w.activeMarker() != 1)
        state.SkipWithError("the marker was not dragged");
}
BENCHMARK(BM_MarkerDrag)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
    const std::pair<const char *, const char *> rows[] = {
        {"BM_CursorMoveTexts", "analysis window: cursor move, texts"},
        {"BM_CursorMoveRefreshed", "analysis window: cursor move, texts, layout and paint"}};
    for (const auto &[name, what] : rows) {
        if (const auto *r = reporter.find(std::string(name) + "/repeats:9")) {
            const double us = r->GetAdjustedRealTime();  // the benchmarks report microseconds
            na::bench::PrintSummary(what, na::bench::Format("%.1f µs median", us), "≤ 200 µs", us <= 200);
        }
    }
    const std::string platform = " (" + QGuiApplication::platformName().toStdString() + ")";
    if (const auto *r = reporter.find("BM_RedrawNineTraces/repeats:9")) {
        const double us = r->GetAdjustedRealTime();
        na::bench::PrintSummary("analysis window: redraw of the live and eight stored traces, until painted" + platform,
                                na::bench::Format("%.2f ms median", us / 1000), "≤ 2 ms", us <= 2000);
    }
    if (const auto *r = reporter.find("BM_MarkerDrag/repeats:9")) {
        const double us = r->GetAdjustedRealTime();
        na::bench::PrintSummary("analysis window: a marker dragged a pixel, readout, table and plot painted" + platform,
                                na::bench::Format("%.3f ms median", us / 1000), "≤ 1 ms", us <= 1000);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
