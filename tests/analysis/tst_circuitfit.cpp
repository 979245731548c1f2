/*
 * Checks the circuit fit against curves computed from parts whose values are known. PartImpedance
 * gives the exact impedance, MakeCurve samples it at 104 points with repeatable noise, and Fit
 * hands the result to analysis::FitCircuit. The tests then look at the element values, the verdict
 * on the fit (converged and quality) and the count of points used, with Describe supplying the
 * text for a failure. One test takes the overload that reads a whole engine::MeasuredSweep, and
 * others check the evaluation of a fitted circuit and the model names without fitting anything.
 */
#include "analysis/circuitfit.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace na;
using analysis::CircuitModel;
using analysis::FitResult;
using Complex = std::complex<double>;

// Makes the enum usable as a QTest column type, for addColumn and QFETCH. The macro has to stand
// at global scope, outside the anonymous namespace, and before the first use as a column.
Q_DECLARE_METATYPE(CircuitModel)
Q_DECLARE_METATYPE(analysis::FitQuality)

namespace {

// Stands for "no value" in three places: an expected value that must be absent, an absent result
// printed by Describe, and an uncertainty that makes a point unusable. NaN is unequal even to
// itself, so test for it with std::isnan, not with ==.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// A known part: the elements the model has (an absent one is 0).
struct Circuit {
    // Ohm, henry and farad. The zero of an absent element is never divided by, because
    // PartImpedance touches only the elements of the model.
    CircuitModel model;
    double r;
    double l;
    double c;
};

// The part's impedance, written out per model.
Complex PartImpedance(const Circuit &k, double f)
{
    const double w = 2 * std::numbers::pi * f;
    const Complex jwl(0, w * k.l);
    const Complex jwc(0, w * k.c);
    switch (k.model) {
    case CircuitModel::SeriesRlc:
        return k.r + jwl + 1.0 / jwc;
    case CircuitModel::SeriesRl:
        return k.r + jwl;
    case CircuitModel::SeriesRc:
        return k.r + 1.0 / jwc;
    case CircuitModel::ParallelRlc:
        // Parallel branches add as admittances: 1/R, 1/(jwL) and jwC. The sum is inverted to get
        // back to an impedance.
        return 1.0 / (1.0 / k.r + 1.0 / jwl + jwc);
    case CircuitModel::ParallelRc:
        return 1.0 / (1.0 / k.r + jwc);
    }
    // Reached only by a value outside the five listed models. The switch has no default, so a
    // compiler can warn when a new model is not handled here.
    return 0;
}

// A sweep of 104 points from 5000 Hz in 100 Hz steps (or as given), each
// point times (1 + e) with e complex Gaussian noise of the given RMS size.
// Box-Muller over mt19937, whose output the standard fixes, so every
// platform sees the same curve. Each point claims the uncertainty given,
// by default about what one count in 3000 gives.
struct Curve {
    std::vector<double> f;
    std::vector<Complex> z;
    std::vector<double> uncertaintyPercent;
};

// In percent, whereas the noise argument of MakeCurve is a fraction: noise 0.02 is 2 %, forty
// times this uncertainty.
constexpr double kQuantisationPercent = 0.05;

// The seed alone picks the noise sequence, so rows with the same seed carry the same pattern,
// merely scaled by their noise. With noise 0 the factor is exactly 1 and the curve is the part's
// own impedance. The default sweep ends at 5000 + 103 * 100 = 15300 Hz.
Curve MakeCurve(const Circuit &k, double noise, unsigned seed = 7, double startHz = 5000,
                double stepHz = 100, double uncertaintyPercent = kQuantisationPercent)
{
    std::mt19937 engine(seed);
    // Maps the 32-bit output to the open interval from 0 to 1. The added half keeps 0 out, the
    // least value being 0.5 / 2^32, so the logarithm below stays finite.
    const auto uniform = [&engine] { return (double(engine()) + 0.5) / 4294967296.0; };
    const auto gaussian = [&] {
        return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
    };
    Curve curve;
    for (int n = 0; n < 104; ++n) {
        const double f = startHz + n * stepHz;
        // Two statements fix which draw becomes the real part and which the imaginary part; as
        // arguments of one call their order would be unspecified.
        const double a = gaussian();
        const double b = gaussian();
        curve.f.push_back(f);
        // Dividing by sqrt(2) shares the noise between the two parts: each has RMS noise /
        // sqrt(2), so their squares add up to noise squared. For 0.02 each part gets 0.0141.
        // Because the error multiplies the impedance, it is equally large relative to |Z| at a dip
        // and on the flanks.
        curve.z.push_back(PartImpedance(k, f) * (1.0 + noise / std::sqrt(2.0) * Complex(a, b)));
        curve.uncertaintyPercent.push_back(uncertaintyPercent);
    }
    return curve;
}

FitResult Fit(CircuitModel model, const Curve &curve)
{
    return analysis::FitCircuit(model, curve.f, curve.z, curve.uncertaintyPercent);
}

QString Describe(const FitResult &r)
{
    // Each arg() fills the lowest-numbered placeholder still left, so the calls below follow the
    // numbers, not the order in the text: quality is the sixth call although it is printed second.
    // A new value needs the next free number and a call at the end. Absent values print as nan.
    return QStringLiteral("converged %1, quality %6, chi-square %7, runs score %8, R %2, L %3, C %4, residual %5 %")
        .arg(r.converged)
        .arg(r.rOhm.value_or(kNone), 0, 'g', 8)
        .arg(r.lH.value_or(kNone), 0, 'g', 8)
        .arg(r.cF.value_or(kNone), 0, 'g', 8)
        .arg(r.residualPercent.value_or(kNone), 0, 'g', 4)
        .arg(r.quality ? analysis::FitQualityName(*r.quality) : QStringLiteral("none"))
        .arg(r.chiSquare.value_or(kNone), 0, 'g', 4)
        .arg(r.runsScore.value_or(kNone), 0, 'g', 4);
}

// Within a relative tolerance; an absent value where none is expected.
bool Matches(std::optional<double> actual, double expected, double tolerance)
{
    // NaN as the expected value demands that the fit reports nothing, so a reported 0 or a stray
    // number fails.
    if (std::isnan(expected))
        return !actual.has_value();
    // Divides by the expected value, which must therefore not be 0; callers pass kNone for an
    // absent element. A result of 10.05 mH for 10 mH is off by 0.005: within 1e-2, but not within
    // 1e-4. A NaN result compares false and so fails.
    return actual && std::abs(*actual / expected - 1) <= tolerance;
}

// The columns every circuit table starts with. Rows must stream model, r, l and c in this order
// before their own columns, and with matching types, since QTest rejects a mismatch: that is why
// whole numbers are written as 100.0.
void AddCircuitColumns()
{
    QTest::addColumn<CircuitModel>("model");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("c");
}

}  // namespace

// QTest runs each private slot as a test, and first calls the slot of the same name ending in
// _data, if there is one, to get its rows. A failed check returns from the slot and so ends that
// row only.
class TestCircuitFit : public QObject {
    Q_OBJECT
private slots:
    void recoversValues_data()
    {
        AddCircuitColumns();
        QTest::addColumn<double>("noise");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("f0");
        QTest::addColumn<double>("q");

        // The expected f0 is 1 / (2 pi sqrt(LC)). Q is sqrt(L/C) / R for the series circuit and R
        // / sqrt(L/C) for the parallel one. With 10 mH and 22 nF, sqrt(L/C) is 674.2 ohm, which
        // gives Q 6.742 at 100 ohm in series and 14.83 at 10 kilohm in parallel. Circuits lacking
        // L or C have neither figure and expect kNone.
        struct Row {
            const char *name;
            Circuit circuit;
            double f0;
            double q;
        };
        const Row rows[] = {
            {"series RLC, resonance inside the sweep",
             {CircuitModel::SeriesRlc, 100, 10e-3, 22e-9}, 10730.224074290096, 6.741998624632421},
            // Unweighted, the flanks' absolute noise would swamp the few points of the dip.
            {"series RLC of Q 67: the dip counts as much as the flanks",
             {CircuitModel::SeriesRlc, 10, 10e-3, 22e-9}, 10730.224074290096, 67.41998624632421},
            {"series RLC, resonance below the sweep",
             {CircuitModel::SeriesRlc, 100, 10e-3, 150e-9}, 4109.362960409999, 2.5819888974716116},
            {"series RLC, resonance above the sweep",
             {CircuitModel::SeriesRlc, 220, 10e-3, 8.2e-9}, 17575.723247993355, 5.019614821583933},
            {"parallel RLC, resonance inside the sweep",
             {CircuitModel::ParallelRlc, 10e3, 10e-3, 22e-9}, 10730.224074290096,
             14.832396974191326},
            {"parallel RLC, resonance below the sweep",
             {CircuitModel::ParallelRlc, 1e3, 10e-3, 150e-9}, 4109.362960409999, 3.872983346207417},
            {"parallel RLC, resonance above the sweep",
             {CircuitModel::ParallelRlc, 2.2e3, 10e-3, 8.2e-9}, 17575.723247993355,
             1.9921847303902316},
            {"series RL", {CircuitModel::SeriesRl, 100, 10e-3, 0}, kNone, kNone},
            {"series RC", {CircuitModel::SeriesRc, 100, 0, 220e-9}, kNone, kNone},
            {"R parallel C", {CircuitModel::ParallelRc, 10e3, 0, 2.2e-9}, kNone, kNone},
            {"R parallel C on the megohm range", {CircuitModel::ParallelRc, 470e3, 0, 10e-12}, kNone,
             kNone},
        };
        // Three rows per circuit. The tolerance on the values is twice the noise, or 1e-4 for a
        // clean curve. addRow takes a printf format, hence the doubled percent sign; newRow takes
        // its text as it is.
        for (const Row &row : rows) {
            const Circuit &k = row.circuit;
            QTest::addRow("%s, clean", row.name)
                << k.model << k.r << k.l << k.c << 0.0 << 1e-4 << row.f0 << row.q;
            QTest::addRow("%s, 0.5 %% noise", row.name)
                << k.model << k.r << k.l << k.c << 0.005 << 1e-2 << row.f0 << row.q;
            QTest::addRow("%s, 2 %% noise", row.name)
                << k.model << k.r << k.l << k.c << 0.02 << 4e-2 << row.f0 << row.q;
        }
    }
    void recoversValues()
    {
        QFETCH(CircuitModel, model);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(double, noise);
        QFETCH(double, tolerance);
        QFETCH(double, f0);
        QFETCH(double, q);

        const FitResult fit = Fit(model, MakeCurve({model, r, l, c}, noise));
        const QString got = Describe(fit);
        QCOMPARE(fit.model, model);
        QVERIFY2(fit.converged, qPrintable(got));
        // Noise far beyond the points' uncertainty, but without a pattern.
        QCOMPARE(fit.quality, analysis::FitQuality::Good);
        QCOMPARE(fit.pointsUsed, 104);
        QCOMPARE(fit.pointsLeftOut, 0);
        QVERIFY2(Matches(fit.rOhm, r, tolerance), qPrintable(got));
        // A part without this element is described by 0, but the fit must leave the value out
        // rather than report 0, so the zero is turned into kNone.
        QVERIFY2(Matches(fit.lH, l > 0 ? l : kNone, tolerance), qPrintable(got));
        QVERIFY2(Matches(fit.cF, c > 0 ? c : kNone, tolerance), qPrintable(got));
        QVERIFY2(Matches(fit.f0Hz, f0, tolerance), qPrintable(got));
        QVERIFY2(Matches(fit.q, q, tolerance), qPrintable(got));
        // The residual is the noise the curve carries, no more.
        QVERIFY(fit.residualPercent.has_value());
        // Turns the fraction into percent with 40 % to spare: 0.5 % noise allows 0.7 %, 2 % noise
        // allows 2.8 %. A clean curve must be met to within 1e-6 %.
        QVERIFY2(*fit.residualPercent < (noise > 0 ? 1.4 * noise * 100 : 1e-6), qPrintable(got));
    }

    // A curve the model cannot produce is reported as such, never as values.
    void otherModelIsNotConfident_data()
    {
        AddCircuitColumns();
        QTest::addColumn<CircuitModel>("fitted");

        const Circuit seriesRlc{CircuitModel::SeriesRlc, 100, 10e-3, 22e-9};
        const Circuit parallelRlc{CircuitModel::ParallelRlc, 10e3, 10e-3, 22e-9};
        const Circuit seriesRl{CircuitModel::SeriesRl, 100, 10e-3, 0};
        const Circuit seriesRc{CircuitModel::SeriesRc, 100, 0, 220e-9};
        const Circuit parallelRc{CircuitModel::ParallelRc, 10e3, 0, 2.2e-9};
        const auto row = [](const char *name, const Circuit &k, CircuitModel fitted) {
            QTest::newRow(name) << k.model << k.r << k.l << k.c << fitted;
        };
        row("series dip fitted as a parallel peak", seriesRlc, CircuitModel::ParallelRlc);
        row("series resonance fitted as a coil", seriesRlc, CircuitModel::SeriesRl);
        row("series resonance fitted as a capacitor", seriesRlc, CircuitModel::SeriesRc);
        row("series resonance fitted as R parallel C", seriesRlc, CircuitModel::ParallelRc);
        row("parallel peak fitted as a series dip", parallelRlc, CircuitModel::SeriesRlc);
        row("parallel peak fitted as R parallel C", parallelRlc, CircuitModel::ParallelRc);
        row("coil fitted as a capacitor", seriesRl, CircuitModel::SeriesRc);
        row("capacitor fitted as a coil", seriesRc, CircuitModel::SeriesRl);
        row("R parallel C fitted as R + C", parallelRc, CircuitModel::SeriesRc);
        row("R + C fitted as R parallel C", seriesRc, CircuitModel::ParallelRc);
    }
    void otherModelIsNotConfident()
    {
        QFETCH(CircuitModel, model);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(CircuitModel, fitted);

        const FitResult fit = Fit(fitted, MakeCurve({model, r, l, c}, 0.005));
        // The misfit still has to come with a residual. That sets it apart from a fit that was
        // never made for want of points, which has none.
        QVERIFY2(!fit.converged, qPrintable(Describe(fit)));
        QVERIFY2(fit.residualPercent.has_value(), qPrintable(Describe(fit)));
        QCOMPARE(fit.quality, analysis::FitQuality::Poor);
    }

    // The same residuals are good or poor by what the points claim: a
    // pattern within their uncertainty is no evidence against the model, a
    // pattern beyond it is; noise beyond it without a pattern is good up to
    // a size at which a wrong model could hide in it.
    void qualityJudgedAgainstTheUncertainty_data()
    {
        AddCircuitColumns();
        QTest::addColumn<CircuitModel>("fitted");
        QTest::addColumn<double>("noise");
        QTest::addColumn<double>("uncertaintyPercent");
        QTest::addColumn<analysis::FitQuality>("quality");

        // Series RLC plus 1 nF across it: R+L+C misses it by about 0.3 % in a pattern.
        const Circuit seriesRlc{CircuitModel::SeriesRlc, 100, 10e-3, 22e-9};
        // A negative noise is no size but a mark: the test function then uses a clean curve and
        // lays the 1 nF across it.
        QTest::newRow("a small pattern within a wide uncertainty: good")
            << seriesRlc.model << seriesRlc.r << seriesRlc.l << seriesRlc.c << CircuitModel::SeriesRlc
            << -1.0 << 2.0 << analysis::FitQuality::Good;
        QTest::newRow("the same pattern beyond a narrow uncertainty: poor")
            << seriesRlc.model << seriesRlc.r << seriesRlc.l << seriesRlc.c << CircuitModel::SeriesRlc
            << -1.0 << kQuantisationPercent << analysis::FitQuality::Poor;
        QTest::newRow("2 % noise claiming 0.05 %: good")
            << seriesRlc.model << seriesRlc.r << seriesRlc.l << seriesRlc.c << CircuitModel::SeriesRlc
            << 0.02 << kQuantisationPercent << analysis::FitQuality::Good;
        QTest::newRow("8 % noise claiming 0.05 %: doubtful")
            << seriesRlc.model << seriesRlc.r << seriesRlc.l << seriesRlc.c << CircuitModel::SeriesRlc
            << 0.08 << kQuantisationPercent << analysis::FitQuality::Doubtful;
        QTest::newRow("8 % noise claiming 8 %: good")
            << seriesRlc.model << seriesRlc.r << seriesRlc.l << seriesRlc.c << CircuitModel::SeriesRlc
            << 0.08 << 8.0 << analysis::FitQuality::Good;
        // The reactance of the coil is positive and that of a capacitor negative. At 5 kHz the
        // coil has 314 ohm of reactance in an impedance of 330 ohm, so any R+C misses by at least
        // 95 % there, well beyond the 30 % claimed.
        QTest::newRow("a coil fitted as a capacitor, claiming 30 %: still poor")
            << CircuitModel::SeriesRl << 100.0 << 10e-3 << 0.0 << CircuitModel::SeriesRc << 0.0 << 30.0
            << analysis::FitQuality::Poor;
    }
    void qualityJudgedAgainstTheUncertainty()
    {
        QFETCH(CircuitModel, model);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(CircuitModel, fitted);
        QFETCH(double, noise);
        QFETCH(double, uncertaintyPercent);
        QFETCH(analysis::FitQuality, quality);

        // The mark -1 is clamped to 0 here, so the fixed pattern is the only deviation in that
        // curve. The seed is 11 instead of the default 7.
        Curve curve = MakeCurve({model, r, l, c}, std::max(noise, 0.0), 11, 5000, 100, uncertaintyPercent);
        if (noise < 0)  // the fixed pattern: 1 nF across the part
            for (std::size_t n = 0; n < curve.z.size(); ++n)
                curve.z[n] = 1.0 / (1.0 / curve.z[n] + Complex(0, 2 * std::numbers::pi * curve.f[n] * 1e-9));
        const FitResult fit = Fit(fitted, curve);
        QVERIFY2(fit.quality == quality, qPrintable(Describe(fit)));
        // Rules out one combination only: a poor fit must not count as converged. For the other
        // qualities converged is left unchecked.
        QCOMPARE(fit.converged && quality == analysis::FitQuality::Poor, false);
    }

    // Twice as many points as the model has elements, or no fit: each point
    // short of that is a fault that names no circuit at all.
    void tooFewPointsGiveNoFit_data()
    {
        QTest::addColumn<CircuitModel>("model");
        QTest::addColumn<int>("usable");
        QTest::addColumn<bool>("fitted");

        // Three elements need six points and two need four; each model is tried just below and
        // just at its limit.
        QTest::newRow("R+L+C on 5 points") << CircuitModel::SeriesRlc << 5 << false;
        QTest::newRow("R+L+C on 6 points") << CircuitModel::SeriesRlc << 6 << true;
        QTest::newRow("R+L on 3 points") << CircuitModel::SeriesRl << 3 << false;
        QTest::newRow("R+L on 4 points") << CircuitModel::SeriesRl << 4 << true;
    }
    void tooFewPointsGiveNoFit()
    {
        QFETCH(CircuitModel, model);
        QFETCH(int, usable);
        QFETCH(bool, fitted);

        const Circuit k{model, 100, 10e-3, model == CircuitModel::SeriesRl ? 0 : 22e-9};
        // Keeps the points whose index is a multiple of 20, up to the wanted number: for 5 these
        // are 0, 20, 40, 60 and 80. Spreading them keeps the whole frequency range in view. The
        // 104 points hold only six such indices, so usable cannot exceed 6.
        Curve curve = MakeCurve(k, 0);
        // Points 0, 20, 40, ... are usable; the others are not valid.
        for (std::size_t n = 0; n < curve.z.size(); ++n)
            if (n % 20 != 0 || int(n / 20) >= usable)
                curve.uncertaintyPercent[n] = kNone;
        const FitResult fit = Fit(model, curve);
        QCOMPARE(fit.pointsUsed, usable);
        QCOMPARE(fit.pointsLeftOut, 104 - usable);
        QCOMPARE(fit.tooFewPoints, !fitted);
        QCOMPARE(fit.residualPercent.has_value(), fitted);
        QCOMPARE(fit.quality.has_value(), fitted);
        QCOMPARE(fit.converged, fitted);
        if (!fitted)
            QVERIFY(!fit.rOhm && !fit.lH && !fit.cF);
    }

    // A model with an element the curve does not show fits the curve, but
    // that element is whatever the noise or the rounding made of it.
    void undeterminedElementIsNotConfident_data()
    {
        AddCircuitColumns();
        QTest::addColumn<double>("noise");
        QTest::addColumn<CircuitModel>("fitted");

        // An infinite C in series has no reactance, just as an infinite L in parallel carries no
        // current. The larger element then fits a clean curve ever better without reaching a
        // definite value.
        QTest::newRow("coil as R+L+C, clean: C runs off to infinity")
            << CircuitModel::SeriesRl << 100.0 << 10e-3 << 0.0 << 0.0 << CircuitModel::SeriesRlc;
        QTest::newRow("coil as R+L+C, noisy: C settles on the noise")
            << CircuitModel::SeriesRl << 100.0 << 10e-3 << 0.0 << 0.005 << CircuitModel::SeriesRlc;
        QTest::newRow("capacitor as R+L+C, noisy: L settles on the noise")
            << CircuitModel::SeriesRc << 100.0 << 0.0 << 220e-9 << 0.005 << CircuitModel::SeriesRlc;
        QTest::newRow("R parallel C as R||L||C, clean: L runs off to infinity")
            << CircuitModel::ParallelRc << 10e3 << 0.0 << 2.2e-9 << 0.0
            << CircuitModel::ParallelRlc;
        QTest::newRow("R parallel C as R||L||C, noisy")
            << CircuitModel::ParallelRc << 10e3 << 0.0 << 2.2e-9 << 0.005
            << CircuitModel::ParallelRlc;
    }
    void undeterminedElementIsNotConfident()
    {
        QFETCH(CircuitModel, model);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(double, noise);
        QFETCH(CircuitModel, fitted);

        const FitResult fit = Fit(fitted, MakeCurve({model, r, l, c}, noise));
        // A small residual alone must not make a fit converged: here the extra element can take
        // very different values with hardly any effect on the curve.
        QVERIFY2(!fit.converged, qPrintable(Describe(fit)));
        // Not the residual: the curve itself is well explained.
        QVERIFY2(fit.residualPercent && *fit.residualPercent < 1, qPrintable(Describe(fit)));
    }

    void fittedImpedance_data()
    {
        AddCircuitColumns();
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("expectedR");
        QTest::addColumn<double>("expectedX");

        // At 10 kHz the coil has 628.32 ohm and the capacitor 723.43 ohm; the difference of -95.11
        // ohm is the expected reactance.
        QTest::newRow("series RLC below its resonance: capacitive")
            << CircuitModel::SeriesRlc << 100.0 << 10e-3 << 22e-9 << 10000.0 << 100.0
            << -95.11302879065647;
        // The inductive branch has the larger susceptance, 1.592 mS against 1.382 mS for the
        // capacitor. The net -0.209 mS turns into a positive reactance when the admittance is
        // inverted.
        QTest::newRow("parallel RLC below its resonance: inductive")
            << CircuitModel::ParallelRlc << 10e3 << 10e-3 << 22e-9 << 10000.0 << 1859.2543314853303
            << 3890.464836713775;
        QTest::newRow("series RL") << CircuitModel::SeriesRl << 100.0 << 10e-3 << 0.0 << 15000.0
                                   << 100.0 << 942.4777960769379;
        QTest::newRow("series RC") << CircuitModel::SeriesRc << 100.0 << 0.0 << 220e-9 << 5000.0
                                   << 100.0 << -144.68631190172303;
        QTest::newRow("R parallel C") << CircuitModel::ParallelRc << 470e3 << 0.0 << 10e-12
                                      << 5000.0 << 459971.71681268583 << -67917.05702069747;
    }
    void fittedImpedance()
    {
        QFETCH(CircuitModel, model);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);
        QFETCH(double, f);
        QFETCH(double, expectedR);
        QFETCH(double, expectedX);

        // Filled in by hand, without a fit, so that only the evaluation is tested. Elements the
        // part lacks stay unset instead of becoming 0.
        FitResult fit;
        fit.model = model;
        fit.rOhm = r;
        if (l > 0)
            fit.lH = l;
        if (c > 0)
            fit.cF = c;
        const std::optional<Complex> z = analysis::FittedImpedance(fit, f);
        QVERIFY(z.has_value());
        // The distance in the complex plane bounds the errors of both parts at once, relative to
        // |Z|.
        QVERIFY2(std::abs(*z - Complex(expectedR, expectedX)) <= 1e-9 * std::abs(*z),
                 qPrintable(QStringLiteral("%1 %2j").arg(z->real(), 0, 'g', 15).arg(z->imag(), 0, 'g', 15)));
    }

    void fittedImpedanceNeedsTheModelsElements()
    {
        FitResult fit;
        fit.model = CircuitModel::SeriesRlc;
        fit.rOhm = 100;
        fit.lH = 10e-3;  // no C
        QVERIFY(!analysis::FittedImpedance(fit, 10000).has_value());
        QVERIFY(!analysis::FittedImpedance(FitResult{}, 10000).has_value());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<CircuitModel>("model");

        QTest::newRow("series-rlc") << "series-rlc" << true << CircuitModel::SeriesRlc;
        QTest::newRow("parallel-rlc") << "parallel-rlc" << true << CircuitModel::ParallelRlc;
        QTest::newRow("series-rl") << "series-rl" << true << CircuitModel::SeriesRl;
        QTest::newRow("series-rc") << "series-rc" << true << CircuitModel::SeriesRc;
        QTest::newRow("parallel-rc") << "parallel-rc" << true << CircuitModel::ParallelRc;
        // In the rows with an unknown name the model is only a filler for the column; the test
        // does not compare it.
        QTest::newRow("upper case is not a name") << "Series-RLC" << false << CircuitModel::SeriesRlc;
        QTest::newRow("underscore is not a name") << "series_rlc" << false << CircuitModel::SeriesRlc;
        QTest::newRow("a prefix is not a name") << "series" << false << CircuitModel::SeriesRlc;
        QTest::newRow("empty") << "" << false << CircuitModel::SeriesRlc;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(CircuitModel, model);

        // Known names must survive the trip both ways, from name to model and back to the same
        // spelling.
        const std::optional<CircuitModel> read = analysis::CircuitModelFromName(name);
        QCOMPARE(read.has_value(), known);
        if (known) {
            QCOMPARE(*read, model);
            QCOMPARE(analysis::CircuitModelName(model), name);
        }
    }

    void unusablePointsAreLeftOut()
    {
        const Circuit k{CircuitModel::SeriesRlc, 100, 10e-3, 22e-9};
        Curve curve = MakeCurve(k, 0);
        // Five points are made unusable, each for a reason of its own: NaN, zero and infinite
        // impedance, a frequency of 0, and a negative uncertainty. That leaves 99 of 104.
        curve.z[3] = Complex(std::numeric_limits<double>::quiet_NaN(), 0);
        curve.z[40] = 0;
        curve.z[57] = Complex(std::numeric_limits<double>::infinity(), 1);
        curve.f[90] = 0;
        curve.z[90] = 1e9;  // would spoil the fit if it were used
        curve.uncertaintyPercent[91] = -1;
        curve.z[91] = 1e9;
        const FitResult fit = Fit(k.model, curve);
        QVERIFY2(fit.converged, qPrintable(Describe(fit)));
        QCOMPARE(fit.pointsUsed, 99);
        QCOMPARE(fit.pointsLeftOut, 5);
        QVERIFY2(Matches(fit.rOhm, 100, 1e-4) && Matches(fit.lH, 10e-3, 1e-4)
                     && Matches(fit.cF, 22e-9, 1e-4),
                 qPrintable(Describe(fit)));
    }

    void noFitWithoutPoints_data()
    {
        QTest::addColumn<int>("frequencies");
        QTest::addColumn<int>("impedances");

        QTest::newRow("spans of different sizes") << 104 << 103;
        // The -1 is a mark, not a size: there are as many impedances as frequencies, but one
        // uncertainty fewer.
        QTest::newRow("uncertainties of another size") << 104 << -1;
        QTest::newRow("two points") << 2 << 2;
        QTest::newRow("no points") << 0 << 0;
    }
    void noFitWithoutPoints()
    {
        QFETCH(int, frequencies);
        QFETCH(int, impedances);

        const Curve curve = MakeCurve({CircuitModel::SeriesRl, 100, 10e-3, 0}, 0);
        // The rows come out as 104, 103 and 103 entries, then 104, 104 and 103, then 2 of each and
        // 0 of each. A row marked -1 needs at least one frequency, since the unsigned points - 1
        // would wrap around at 0.
        const std::size_t points = std::size_t(impedances < 0 ? frequencies : impedances);
        const std::size_t uncertainties = impedances < 0 ? points - 1 : points;
        const FitResult fit = analysis::FitCircuit(
            CircuitModel::SeriesRl, std::span(curve.f).first(std::size_t(frequencies)),
            std::span(curve.z).first(points), std::span(curve.uncertaintyPercent).first(uncertainties));
        QVERIFY(!fit.converged);
        QVERIFY(!fit.residualPercent);
        QVERIFY(!fit.rOhm && !fit.lH && !fit.cF);
    }

    // The sweep's |Z| and phase in degrees, at the frequencies the instrument
    // synthesised for its points, of its valid points only: a point in any
    // other state would spoil it.
    void fitsAMeasuredSweep()
    {
        const Circuit k{CircuitModel::SeriesRlc, 100, 10e-3, 22e-9};
        engine::MeasuredSweep sweep;
        sweep.request.startHz = 6000;
        sweep.request.stepHz = 80;
        for (std::size_t n = 0; n < 104; ++n) {
            // Computed at the synthesised frequency rather than at start plus n steps, so the
            // curve belongs to the frequencies the fit is meant to use.
            const Complex z = PartImpedance(k, sweep.request.synthesisedHz(int(n)));
            sweep.magnitudeOhm[n] = std::abs(z);
            sweep.phaseDeg[n] = std::arg(z) * 180 / std::numbers::pi;
            sweep.quality[n] = {engine::PointValidity::Valid, kQuantisationPercent};
        }
        using engine::PointValidity;
        // The spoilt points include a run of neighbours and the very last point, in four different
        // states.
        const std::pair<std::size_t, PointValidity> spoilt[] = {
            {50, PointValidity::Saturated}, {51, PointValidity::Saturated}, {52, PointValidity::NoSignal},
            {80, PointValidity::Weak}, {103, PointValidity::Missing}};
        for (const auto &[n, validity] : spoilt) {
            // A megohm is far from anything this part shows in the sweep. The uncertainty below
            // stays as small as that of the good points, so the validity alone has to keep the
            // point out.
            sweep.magnitudeOhm[n] = 1e6;
            sweep.quality[n] = {validity, kQuantisationPercent};
        }
        const FitResult fit = analysis::FitCircuit(k.model, sweep);
        QVERIFY2(fit.converged, qPrintable(Describe(fit)));
        QCOMPARE(fit.quality, analysis::FitQuality::Good);
        QCOMPARE(fit.pointsUsed, 99);
        QCOMPARE(fit.pointsLeftOut, 5);
        QVERIFY2(Matches(fit.rOhm, 100, 1e-4) && Matches(fit.lH, 10e-3, 1e-4)
                     && Matches(fit.cF, 22e-9, 1e-4),
                 qPrintable(Describe(fit)));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCircuitFit)
#include "tst_circuitfit.moc"
