// Cost of an equivalent-circuit fit over the 104 points of a sweep (run after
// every completed sweep), and of the derived quantities and their texts at the
// cursor (run on every slider step).

#include "analysis/circuitfit.h"
#include "analysis/derivedquantities.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace na;
using analysis::CircuitModel;
using Complex = std::complex<double>;

namespace {

// 100 ohm + 10 mH + 22 nF (or the parallel form with 10 kohm) over
// 5000..15300 Hz with 0.5 % noise, as a measured part would give, each
// point's uncertainty the noise's.
struct Curve {
    std::vector<double> f;
    std::vector<Complex> z;
    std::vector<double> uncertaintyPercent;
};

Curve MakeCurve(CircuitModel model)
{
    std::mt19937 engine(7);
    std::normal_distribution<double> noise(0, 0.005 / std::sqrt(2.0));
    Curve c;
    for (int n = 0; n < 104; ++n) {
        const double f = 5000 + 100 * n;
        const double w = 2 * std::numbers::pi * f;
        const Complex jwl(0, w * 10e-3), jwc(0, w * 22e-9);
        Complex z;
        switch (model) {
        case CircuitModel::SeriesRlc:
            z = 100.0 + jwl + 1.0 / jwc;
            break;
        case CircuitModel::ParallelRlc:
            z = 1.0 / (1.0 / 10e3 + 1.0 / jwl + jwc);
            break;
        case CircuitModel::SeriesRl:
            z = 100.0 + jwl;
            break;
        case CircuitModel::SeriesRc:
            z = 100.0 + 1.0 / jwc;
            break;
        case CircuitModel::ParallelRc:
            z = 1.0 / (1.0 / 10e3 + jwc);
            break;
        }
        const double a = noise(engine);
        const double b = noise(engine);
        c.f.push_back(f);
        c.z.push_back(z * (1.0 + Complex(a, b)));
        c.uncertaintyPercent.push_back(0.5);
    }
    return c;
}

void BM_FitCircuit(benchmark::State &state)
{
    const auto model = CircuitModel(state.range(0));
    const Curve curve = MakeCurve(model);
    state.SetLabel(analysis::CircuitModelName(model).toStdString());
    for (auto _ : state) {
        const analysis::FitResult fit = analysis::FitCircuit(model, curve.f, curve.z, curve.uncertaintyPercent);
        if (!fit.converged)
            state.SkipWithError("fit did not converge");
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitCircuit)
    ->DenseRange(int(CircuitModel::SeriesRlc), int(CircuitModel::ParallelRc))
    ->Unit(benchmark::kMicrosecond);

// R, X, Q, D, both equivalents and the seven texts of one cursor position.
void BM_CursorQuantities(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const Complex z(100, -95.113);
    for (auto _ : state) {
        const analysis::DerivedQuantities q = analysis::DeriveQuantities(z, 10000);
        QString texts[7] = {analysis::ResistanceText(q.rOhm),
                            analysis::ResistanceText(q.xOhm),
                            analysis::RatioText(q.q),
                            analysis::RatioText(q.d),
                            analysis::CapacitanceText(q.series.cF.value_or(0)),
                            analysis::ResistanceText(q.parallel.rOhm),
                            analysis::CapacitanceText(q.parallel.cF.value_or(0))};
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_CursorQuantities)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
