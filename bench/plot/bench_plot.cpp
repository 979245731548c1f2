// Cost of a cursor refresh: the full redraw (clear, grid, 100 segments of both
// curves, cursor) and the readout texts, which run on every slider step.

#include "engine/calibration.h"
#include "ui/preferences.h"
#include "analysis/cursorreadout.h"
#include "plot/plotview.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

using namespace na;

namespace {

// A display on a screen of the chosen device pixel ratio.
class RatioDisplay : public plot::PlotView {
public:
    RatioDisplay(int ratio, const control::SweepModel &t, double ohmsPerDivision, const plot::ColourScheme &c)
        : plot::PlotView(t, c), m_ratio(ratio)
    {
        setOhmsPerDivision(ohmsPerDivision);
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDevicePixelRatio)
            return m_ratio;
        if (m == PdmDevicePixelRatioScaled)
            return int(m_ratio * devicePixelRatioFScale());
        return plot::PlotView::metric(m);
    }

private:
    int m_ratio;
};

// A parallel LC tank (100 uH, 10 nF, 2 ohms in the coil) swept from 5 kHz in
// 1 kHz steps at 200 ohms a division: it resonates near 159 kHz, so the
// magnitude climbs off the top of the scale in the middle of the sweep.
struct Fixture {
    control::SweepModel trace;
    double ohmsPerDivision = 200;
    plot::ColourScheme colours{0x00000000, 0x00404040, 0x0000FFFF, 0x0000FF00,
                                 0x000000FF, 0x00FFFF00, 0x00FF00FF};
    Fixture()
    {
        for (int n = 0; n < engine::kPoints; ++n) {
            const double w = 2 * M_PI * (5000.0 + 1000.0 * n);
            const std::complex<double> coil(2.0, w * 100e-6);
            const std::complex<double> cap(0.0, -1 / (w * 10e-9));
            const std::complex<double> z = coil * cap / (coil + cap);
            trace.setMagnitude(n, std::abs(z));
            trace.setPhase(n, std::arg(z) * 180 / M_PI);
        }
    }
};

Fixture &SharedFixture()
{
    static Fixture f;
    return f;
}

void Redraw(plot::PlotView &d, int n)
{
    d.clear();
    d.drawGrid();
    d.redrawTrace();
    d.drawCursorLine(n);
}

void BM_Redraw(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    RatioDisplay d(int(s.range(0)), f.trace, f.ohmsPerDivision, f.colours);
    int n = 0;
    for (auto _ : s) {
        Redraw(d, n);
        n = (n + 1) % 101;
    }
    benchmark::DoNotOptimize(d.image().constBits());
}
BENCHMARK(BM_Redraw)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)->ReportAggregatesOnly(true);

// The parts of the redraw.
void BM_DrawGrid(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    RatioDisplay d(int(s.range(0)), f.trace, f.ohmsPerDivision, f.colours);
    for (auto _ : s)
        d.drawGrid();
}
BENCHMARK(BM_DrawGrid)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)->ReportAggregatesOnly(true);

void BM_RedrawTrace(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    RatioDisplay d(int(s.range(0)), f.trace, f.ohmsPerDivision, f.colours);
    d.drawGrid();
    for (auto _ : s)
        d.redrawTrace();
}
BENCHMARK(BM_RedrawTrace)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)->ReportAggregatesOnly(true);

// The whole slider step: redraw plus the readout texts.
void BM_CursorRefresh(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    RatioDisplay d(int(s.range(0)), f.trace, f.ohmsPerDivision, f.colours);
    const QString start = QStringLiteral("5000");
    const QString step = QStringLiteral("1000");
    int n = 0;
    for (auto _ : s) {
        Redraw(d, n);
        analysis::CursorReadoutTexts t =
            analysis::ComputeCursorReadout(f.trace.magnitude(n), f.trace.phase(n), start, step, n);
        benchmark::DoNotOptimize(t);
        n = (n + 1) % 101;
    }
}
BENCHMARK(BM_CursorRefresh)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)->ReportAggregatesOnly(true);

// One live segment, as drawn for every received point.
void BM_DrawTraceSegment(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    RatioDisplay d(int(s.range(0)), f.trace, f.ohmsPerDivision, f.colours);
    d.drawGrid();
    int n = 1;
    for (auto _ : s) {
        d.drawTraceSegment(n);
        n = n % 103 + 1;
    }
}
BENCHMARK(BM_DrawTraceSegment)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)->ReportAggregatesOnly(true);

void BM_ComputeCursorReadout(benchmark::State &s)
{
    Fixture &f = SharedFixture();
    const QString start = QStringLiteral("5000");
    const QString step = QStringLiteral("1000");
    int n = 0;
    for (auto _ : s) {
        analysis::CursorReadoutTexts t =
            analysis::ComputeCursorReadout(f.trace.magnitude(n), f.trace.phase(n), start, step, n);
        benchmark::DoNotOptimize(t);
        n = (n + 1) % 101;
    }
}
BENCHMARK(BM_ComputeCursorReadout)->Unit(benchmark::kMicrosecond)->Repetitions(15)
    ->ReportAggregatesOnly(true);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
