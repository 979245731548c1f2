// The trace functions of the analysis window: the quantities a view shows,
// the value between two points, trace maths against a trace measured at other
// frequencies, and the marker searches, each with worked values; the −3 dB
// bandwidth against the Q of series and parallel RLC circuits.

#include "analysis/impedancetrace.h"
#include "analysis/tracesearch.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

using namespace na::analysis;

// addColumn and QFETCH move values through QMetaType, which has to know these types before a table
// uses them. The declaration for std::vector<double> also serves the alias Values, which names the
// same type.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(na::analysis::TraceQuantity)
Q_DECLARE_METATYPE(na::analysis::Extremum)
Q_DECLARE_METATYPE(na::analysis::SearchDirection)
Q_DECLARE_METATYPE(na::analysis::ImpedanceTrace)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// In the tables: nothing is found.
constexpr double kNone = -1;

using Values = std::vector<double>;

// 104 frequencies as the instrument sweeps them.
Values SweepFrequencies(double startHz, double stepHz)
{
    // Each frequency is computed from the start, so rounding does not add up over the sweep: 11000
    // with a step of 100 ends at 21300 Hz.
    Values f;
    for (int n = 0; n < 104; ++n)
        f.push_back(startHz + n * stepHz);
    return f;
}

// The reactance ωL − 1/(ωC) is negative below resonance, zero at it and positive above, so |Z|
// dips to r there. The frequencies must be above 0, as 1/(ωC) divides by them.
ImpedanceTrace SeriesRlc(double r, double l, double c, const Values &f)
{
    ImpedanceTrace t{f, {}};
    for (double hz : f) {
        const double w = 2 * std::numbers::pi * hz;
        t.impedanceOhm.emplace_back(r, w * l - 1 / (w * c));
    }
    return t;
}

// Adds the admittances 1/r and j(ωC − 1/(ωL)) and inverts the sum. At resonance the imaginary part
// is zero and |Z| peaks at r; below it the phase is positive and above it negative, the reverse of
// the series circuit.
ImpedanceTrace ParallelRlc(double r, double l, double c, const Values &f)
{
    ImpedanceTrace t{f, {}};
    for (double hz : f) {
        const double w = 2 * std::numbers::pi * hz;
        t.impedanceOhm.push_back(1.0 / std::complex<double>(1 / r, w * c - 1 / (w * l)));
    }
    return t;
}

}  // namespace

// Qt Test runs the private slots and feeds a test from the _data slot of its name; the two tests
// without one build their traces themselves. Expected indices are kept as doubles, so that kNone
// fits the same column.
class TestTraceSearch : public QObject {
    Q_OBJECT
private slots:
    void quantities_data();
    void quantities();
    void interpolation_data();
    void interpolation();
    void traceMathsInterpolatesTheMemory();
    void bandExtremum_data();
    void bandExtremum();
    void nextPeak_data();
    void nextPeak();
    void phaseZeroCrossing_data();
    void phaseZeroCrossing();
    void bandwidthQOfRlcCircuits_data();
    void bandwidthQOfRlcCircuits();
    void bandwidthNeedsBothSides();
};

// Q is 4 / 3 and D its inverse 3 / 4. The parallel values come from |Z|² = 25: 25 / 3 Ω of
// resistance and 25 / 4 = 6.25 Ω of reactance, which at ω = 1e6 is 6.25 µH.
void TestTraceSearch::quantities_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("x");
    QTest::addColumn<TraceQuantity>("quantity");
    QTest::addColumn<double>("expected");
    // At 1 MHz / 2π, ω = 1e6: 3 + j4 Ω is 4 µH in series, and in parallel
    // (Y = 0.12 − j0.16 S) 8.333 Ω with 6.25 µH.
    QTest::newRow("magnitude") << 3.0 << 4.0 << TraceQuantity::Magnitude << 5.0;
    // The rounded 3.141592 has to match the constant in the conversion: full π would shift the
    // phase by about 2e-7 of its value, far more than the 1e-12 allowed below.
    QTest::newRow("phase of the points' own conversion")
        << 3.0 << 4.0 << TraceQuantity::Phase << std::atan2(4.0, 3.0) * 180 / 3.141592;
    QTest::newRow("resistance") << 3.0 << 4.0 << TraceQuantity::Resistance << 3.0;
    QTest::newRow("reactance") << 3.0 << 4.0 << TraceQuantity::Reactance << 4.0;
    QTest::newRow("q") << 3.0 << 4.0 << TraceQuantity::Q << 4.0 / 3.0;
    QTest::newRow("d") << 3.0 << 4.0 << TraceQuantity::D << 0.75;
    QTest::newRow("series inductance") << 3.0 << 4.0 << TraceQuantity::SeriesInductance << 4e-6;
    QTest::newRow("parallel inductance") << 3.0 << 4.0 << TraceQuantity::ParallelInductance << 6.25e-6;
    QTest::newRow("parallel resistance") << 3.0 << 4.0 << TraceQuantity::ParallelResistance << 25.0 / 3.0;
    QTest::newRow("inductive point has no series capacitance")
        << 3.0 << 4.0 << TraceQuantity::SeriesCapacitance << kNaN;
    // In series 1 / (1e6 × 4) gives 2.5e-7 F; in parallel the susceptance is 4 / 25 = 0.16 S,
    // which gives 1.6e-7 F.
    QTest::newRow("series capacitance") << 3.0 << -4.0 << TraceQuantity::SeriesCapacitance << 2.5e-7;
    QTest::newRow("parallel capacitance") << 3.0 << -4.0 << TraceQuantity::ParallelCapacitance << 1.6e-7;
    QTest::newRow("capacitive point has no parallel inductance")
        << 3.0 << -4.0 << TraceQuantity::ParallelInductance << kNaN;
}

void TestTraceSearch::quantities()
{
    QFETCH(double, r);
    QFETCH(double, x);
    QFETCH(TraceQuantity, quantity);
    QFETCH(double, expected);
    const double f = 1e6 / (2 * std::numbers::pi);
    const double value = QuantityValue(quantity, {r, x}, f);
    // NaN is unequal to everything, itself included, so an expected NaN needs its own branch
    // before the relative tolerance.
    if (std::isnan(expected))
        QVERIFY2(std::isnan(value), qPrintable(QString::number(value)));
    else
        QVERIFY2(std::abs(value - expected) <= 1e-12 * std::abs(expected), qPrintable(QString::number(value, 'g', 15)));
    // The whole-trace function must agree with the single-point one. Only entry 0 is compared by
    // value, since the second point lies at twice the frequency, where an inductance or
    // capacitance comes out at half.
    const ImpedanceTrace trace{{f, 2 * f}, {{r, x}, {r, x}}};
    const Values all = QuantityValues(trace, quantity);
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(std::isnan(all[0]), std::isnan(value));
    if (!std::isnan(value))
        QCOMPARE(all[0], value);
}

void TestTraceSearch::interpolation_data()
{
    QTest::addColumn<Values>("frequencies");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("expected");
    const Values f{1000, 1100, 1300};
    const Values v{10, 20, -20};
    QTest::newRow("a point's own value") << f << v << 1100.0 << 20.0;
    QTest::newRow("the first point") << f << v << 1000.0 << 10.0;
    QTest::newRow("the last point") << f << v << 1300.0 << -20.0;
    // A quarter of the way from 1000 to 1100 Hz gives 10 + 0.25 × 10 = 12.5. The next row is a
    // quarter of the 200 Hz from 1100 to 1300: 20 − 0.25 × 40 = 10.
    QTest::newRow("a quarter of the way") << f << v << 1025.0 << 12.5;
    QTest::newRow("uneven spacing: linear in its own interval") << f << v << 1150.0 << 10.0;
    QTest::newRow("below the first is nothing") << f << v << 999.0 << kNone;
    QTest::newRow("above the last is nothing") << f << v << 1300.5 << kNone;
    QTest::newRow("nan frequency is nothing") << f << v << kNaN << kNone;
    QTest::newRow("no points") << Values{} << Values{} << 1000.0 << kNone;
    QTest::newRow("one point at its frequency") << Values{5000} << Values{7} << 5000.0 << 7.0;
}

void TestTraceSearch::interpolation()
{
    QFETCH(Values, frequencies);
    QFETCH(Values, values);
    QFETCH(double, at);
    QFETCH(double, expected);
    const std::optional<double> value = InterpolateAt(frequencies, values, at);
    // kNone is −1, so a row must not expect −1 as a real interpolated value. The return also keeps
    // the empty optional from being read below.
    if (expected == kNone) {
        QVERIFY(!value);
        return;
    }
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

void TestTraceSearch::traceMathsInterpolatesTheMemory()
{
    // Memory at the half steps, linear in R and X, so its value at the
    // data's frequencies is exact: Z = f/1000 + j(2 − f/1000).
    ImpedanceTrace memory;
    for (double f = 950; f <= 1450; f += 100) {
        memory.frequencyHz.push_back(f);
        memory.impedanceOhm.emplace_back(f / 1000, 2 - f / 1000);
    }
    // Point 3 equals the memory at 1400 Hz, so its difference is 0 and its ratio 1. At 1000 Hz the
    // memory is 1 + j, giving a difference of 2 and a ratio of (3 + j) / (1 + j) = 2 − j. The
    // points at 900 and 1500 Hz lie outside the memory.
    const ImpedanceTrace data{{900, 1000, 1100, 1400, 1500}, {{3, 1}, {3, 1}, {2.2, 0.9}, {1.4, 0.6}, {9, 9}}};
    const ImpedanceTrace difference = TraceDifference(data, memory);
    const ImpedanceTrace ratio = TraceRatio(data, memory);
    QCOMPARE(difference.frequencyHz, data.frequencyHz);
    QCOMPARE(ratio.frequencyHz, data.frequencyHz);
    const std::complex<double> m1000(1.0, 1.0), m1100(1.1, 0.9), m1400(1.4, 0.6);
    auto near = [](std::complex<double> a, std::complex<double> b) { return std::abs(a - b) < 1e-12; };
    QVERIFY(near(difference.impedanceOhm[1], std::complex<double>(3, 1) - m1000));
    QVERIFY(near(difference.impedanceOhm[2], std::complex<double>(2.2, 0.9) - m1100));
    QVERIFY(near(difference.impedanceOhm[3], 0.0));
    QVERIFY(near(ratio.impedanceOhm[1], std::complex<double>(3, 1) / m1000));
    QVERIFY(near(ratio.impedanceOhm[3], 1.0));
    // Outside the memory's frequencies there is nothing to compare with.
    for (std::size_t i : {std::size_t(0), std::size_t(4)}) {
        QVERIFY(std::isnan(difference.impedanceOhm[i].real()));
        QVERIFY(std::isnan(ratio.impedanceOhm[i].real()));
    }
}

void TestTraceSearch::bandExtremum_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("lowHz");
    QTest::addColumn<double>("highHz");
    QTest::addColumn<Extremum>("extremum");
    QTest::addColumn<double>("expected");
    // At 100, 200, ... 700 Hz.
    const Values v{5, 9, 1, 9, kNaN, 3, 7};
    QTest::newRow("whole sweep maximum: the first of equals") << v << 0.0 << 1e9 << Extremum::Maximum << 1.0;
    QTest::newRow("whole sweep minimum") << v << 0.0 << 1e9 << Extremum::Minimum << 2.0;
    QTest::newRow("band edges are inside") << v << 400.0 << 700.0 << Extremum::Maximum << 3.0;
    // Inside the band are NaN, 3 and 7, so 7 at index 6 is the highest although 9 occurs twice
    // below it.
    QTest::newRow("a band leaving out the global maximum") << v << 450.0 << 700.0 << Extremum::Maximum << 6.0;
    QTest::newRow("a gap is never the result") << v << 500.0 << 500.0 << Extremum::Minimum << kNone;
    QTest::newRow("band without points") << v << 710.0 << 800.0 << Extremum::Maximum << kNone;
}

void TestTraceSearch::bandExtremum()
{
    QFETCH(Values, values);
    QFETCH(double, lowHz);
    QFETCH(double, highHz);
    QFETCH(Extremum, extremum);
    QFETCH(double, expected);
    const Values f{100, 200, 300, 400, 500, 600, 700};
    const std::optional<std::size_t> i = BandExtremum(f, values, lowHz, highHz, extremum);
    QCOMPARE(i ? double(*i) : kNone, expected);
}

void TestTraceSearch::nextPeak_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("fromHz");
    QTest::addColumn<SearchDirection>("direction");
    QTest::addColumn<double>("expected");
    // At 100, 200, ... Hz; peaks at indices 2 and 5 (a flat top from 5 to 6).
    const Values v{9, 3, 5, 4, 1, 6, 6, 2, 8};
    QTest::newRow("right of the start") << v << 100.0 << SearchDirection::Right << 2.0;
    QTest::newRow("right skips the point it stands on") << v << 300.0 << SearchDirection::Right << 5.0;
    QTest::newRow("a flat top is found at its first point") << v << 550.0 << SearchDirection::Right << 5.0;
    // Index 6 repeats the value of index 5 but is not reported as a peak of its own, and the 8 at
    // the end has no right neighbour to compare with.
    QTest::newRow("the last point is no peak") << v << 600.0 << SearchDirection::Right << kNone;
    QTest::newRow("left of the end") << v << 900.0 << SearchDirection::Left << 5.0;
    QTest::newRow("left skips the point it stands on") << v << 600.0 << SearchDirection::Left << 2.0;
    QTest::newRow("the first point is no peak") << v << 300.0 << SearchDirection::Left << kNone;
    QTest::newRow("too few points") << Values{1, 2} << 0.0 << SearchDirection::Right << kNone;
}

void TestTraceSearch::nextPeak()
{
    QFETCH(Values, values);
    QFETCH(double, fromHz);
    QFETCH(SearchDirection, direction);
    QFETCH(double, expected);
    Values f;
    for (std::size_t i = 0; i < values.size(); ++i)
        f.push_back(100.0 * double(i + 1));
    const std::optional<std::size_t> i = NextPeak(f, values, fromHz, direction);
    QCOMPARE(i ? double(*i) : kNone, expected);
}

void TestTraceSearch::phaseZeroCrossing_data()
{
    // A crossing is interpolated between its two points: 10 at 200 Hz and −30 at 300 Hz give 200 +
    // 100 × 10 / 40 = 225 Hz.
    QTest::addColumn<Values>("phases");
    QTest::addColumn<double>("lowHz");
    QTest::addColumn<double>("highHz");
    QTest::addColumn<double>("expected");
    // At 100, 200, 300, 400, 500 Hz.
    QTest::newRow("falling through zero, interpolated") << Values{30, 10, -30, -40, -50} << 0.0 << 1e9 << 225.0;
    QTest::newRow("rising through zero") << Values{-60, -20, 20, 60, 80} << 0.0 << 1e9 << 250.0;
    QTest::newRow("zero at a point") << Values{-10, 0, 10, 20, 30} << 0.0 << 1e9 << 200.0;
    // 179 to −179 changes sign but is a step of 2 degrees across ±180; interpolating it would
    // report a zero at 250 Hz.
    QTest::newRow("the wrap at 180 degrees is no zero") << Values{170, 179, -179, -170, -160} << 0.0 << 1e9 << kNone;
    // The wrap between 100 and 200 Hz is passed over and the search goes on: −90 at 300 and 10 at
    // 400 Hz give 300 + 100 × 90 / 100 = 390 Hz.
    QTest::newRow("wrap then a real zero") << Values{170, -175, -90, 10, 20} << 0.0 << 1e9 << 390.0;
    QTest::newRow("the band starts after the first zero") << Values{10, -10, -20, 20, 30} << 250.0 << 1e9 << 350.0;
    // The phase crosses zero at 150 Hz, right on the band's edge, but the second point at 200 Hz
    // is outside, and both points must be inside.
    QTest::newRow("a crossing whose far point is out of the band") << Values{10, -10, -20, -30, -40} << 0.0 << 150.0
                                                                 << kNone;
    QTest::newRow("no sign change") << Values{-10, -20, -30, -20, -10} << 0.0 << 1e9 << kNone;
    // A sign change across NaN is not joined up: 10 at 100 Hz and −10 at 300 Hz give no crossing.
    QTest::newRow("a gap is skipped") << Values{10, kNaN, -10, -20, -30} << 0.0 << 1e9 << kNone;
}

void TestTraceSearch::phaseZeroCrossing()
{
    QFETCH(Values, phases);
    QFETCH(double, lowHz);
    QFETCH(double, highHz);
    QFETCH(double, expected);
    const Values f{100, 200, 300, 400, 500};
    const std::optional<double> hz = PhaseZeroCrossing(f, phases, lowHz, highHz);
    QCOMPARE(hz.value_or(kNone), expected);
}

void TestTraceSearch::bandwidthQOfRlcCircuits_data()
{
    QTest::addColumn<ImpedanceTrace>("trace");
    QTest::addColumn<Extremum>("kind");
    QTest::addColumn<double>("expectedQ");
    QTest::addColumn<double>("expectedF0");
    // Series: a dip of |Z| = R at f0, Q = √(L/C) / R. Parallel: a peak of R,
    // Q = R √(C/L). L = 1 mH, C = 100 nF: f0 = 15915.49 Hz.
    const double l = 1e-3, c = 100e-9;
    const double f0 = 1 / (2 * std::numbers::pi * std::sqrt(l * c));
    const Values f = SweepFrequencies(11000, 100);
    // √(L/C) is 100 Ω, so 10 Ω in series gives Q 10 and 25 Ω gives Q 4; in parallel 1000 Ω gives
    // 10 and 2500 Ω gives 25. At Q 4 the band is about 3979 Hz wide, from roughly 14050 to 18030
    // Hz, and still fits the sweep from 11000 to 21300 Hz.
    QTest::newRow("series, Q 10") << SeriesRlc(10, l, c, f) << Extremum::Minimum << 10.0 << f0;
    QTest::newRow("series, Q 4") << SeriesRlc(25, l, c, f) << Extremum::Minimum << 4.0 << f0;
    QTest::newRow("parallel, Q 10") << ParallelRlc(1000, l, c, f) << Extremum::Maximum << 10.0 << f0;
    // At Q 25 the band is only about 637 Hz wide; the 40 Hz step puts about 16 intervals across it
    // instead of 6.
    QTest::newRow("parallel, Q 25 on a finer sweep")
        << ParallelRlc(2500, l, c, SweepFrequencies(14000, 40)) << Extremum::Maximum << 25.0 << f0;
}

void TestTraceSearch::bandwidthQOfRlcCircuits()
{
    QFETCH(ImpedanceTrace, trace);
    QFETCH(Extremum, kind);
    QFETCH(double, expectedQ);
    QFETCH(double, expectedF0);
    const Values magnitudes = QuantityValues(trace, TraceQuantity::Magnitude);
    const std::optional<std::size_t> centre =
        BandExtremum(trace.frequencyHz, magnitudes, 0, 1e9, kind);
    QVERIFY(centre);
    const std::optional<Bandwidth> b = ThreeDbBandwidth(trace.frequencyHz, magnitudes, *centre, kind);
    QVERIFY(b);
    // The half percent allows for f0 and the band edges lying between sweep points; for f0 it is
    // about 80 Hz.
    QVERIFY2(std::abs(b->q / expectedQ - 1) <= 0.005, qPrintable(QString::number(b->q, 'g', 8)));
    QVERIFY2(std::abs(b->centreHz / expectedF0 - 1) <= 0.005, qPrintable(QString::number(b->centreHz, 'g', 8)));
    QCOMPARE(b->bandwidthHz, b->highHz - b->lowHz);
    QVERIFY(b->lowHz < expectedF0 && b->highHz > expectedF0);
    // The resonance found by the phase lies at the same f0.
    const Values phases = QuantityValues(trace, TraceQuantity::Phase);
    const std::optional<double> zero = PhaseZeroCrossing(trace.frequencyHz, phases, 0, 1e9);
    QVERIFY(zero);
    QVERIFY2(std::abs(*zero / expectedF0 - 1) <= 0.005, qPrintable(QString::number(*zero, 'g', 8)));
}

void TestTraceSearch::bandwidthNeedsBothSides()
{
    // The dip of a series RLC at the sweep's low end: |Z| never reaches
    // √2 × its minimum to the left.
    const double l = 1e-3, c = 100e-9;
    // The lower edge for Q 10 would lie near 15140 Hz, below the first point at 15800 Hz, so one
    // side is missing and there is no bandwidth.
    const ImpedanceTrace trace = SeriesRlc(10, l, c, SweepFrequencies(15800, 100));
    const Values magnitudes = QuantityValues(trace, TraceQuantity::Magnitude);
    const std::optional<std::size_t> dip = BandExtremum(trace.frequencyHz, magnitudes, 0, 1e9, Extremum::Minimum);
    QVERIFY(dip);
    QVERIFY(!ThreeDbBandwidth(trace.frequencyHz, magnitudes, *dip, Extremum::Minimum));
    // A peak asked of a dip: |Z| never falls to its value / √2 beside it.
    QVERIFY(!ThreeDbBandwidth(trace.frequencyHz, magnitudes, *dip, Extremum::Maximum));
    // An index one past the last point also has to yield nothing.
    QVERIFY(!ThreeDbBandwidth(trace.frequencyHz, magnitudes, trace.size(), Extremum::Minimum));
}

QTEST_APPLESS_MAIN(TestTraceSearch)
#include "tst_tracesearch.moc"
