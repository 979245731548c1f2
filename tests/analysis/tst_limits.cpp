/*
 * Checks how limits and bins are judged against a measured sweep, from a single quantity up to the
 * Chinese text of the verdict. The sweeps come from known circuits in the fixture or are filled by
 * hand, with 104 points from 5000 to 15300 Hz in steps of 100, so point i lies at 5000 + 100 * i.
 * Small helpers build a Limit that reads either one frequency or a band, and add its bounds.
 * EvaluateLimit turns a limit and a sweep into a LimitOutcome, Evaluate gathers the outcomes and
 * the bin into a Verdict, and the text functions word them.
 */
#include "analysis/limits.h"
#include "circuitfixture.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace na;
using analysis::Bins;
using analysis::Limit;
using analysis::Quantity;
using Limits = std::vector<Limit>;
using OptionalBins = std::optional<Bins>;

// QtTest carries column values in QVariant, so types of our own need a metatype before addColumn
// and QFETCH can use them. A column has to be fetched as exactly the type it was added with.
Q_DECLARE_METATYPE(analysis::Quantity)
Q_DECLARE_METATYPE(analysis::Limit)
Q_DECLARE_METATYPE(Limits)
Q_DECLARE_METATYPE(OptionalBins)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(fixture::Circuit)
Q_DECLARE_METATYPE(engine::PointValidity)

namespace {

// Stands for a reading without a value. It compares false with everything, itself included, so
// results are tested with std::isnan and not with QCOMPARE against it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance scales with the expected value: 1e-9 of 723.4 ohm is under a microohm. An expected
// 0 would demand an exact 0, and a NaN on either side gives false.
bool closeTo(double actual, double expected, double relative)
{
    return std::abs(actual - expected) <= relative * std::abs(expected);
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that place. Both arguments appear twice in the expansion, so they must have no side effects.
#define QCOMPARE_CLOSE(actual, expected, relative)                                              \
    QVERIFY2(closeTo((actual), (expected), (relative)),                                         \
             qPrintable(QStringLiteral("%1 is not %2").arg((actual), 0, 'g', 12).arg((expected), 0, 'g', 12)))

// |Z| = 100 ohm everywhere; at 10100 Hz (point 51) the phase is 90 degrees.
// Between 10000 and 10100 Hz R falls from 100 to 0 and X rises from 0 to 100,
// so the midpoint reads |Z| 70.71 (an interpolated |Z| would read 100).
engine::MeasuredSweep quarterTurnSweep()
{
    // The request keeps its defaults, which put index 51 at 5000 + 51 * 100 = 10100 Hz. Changing
    // the default start or step would move the quarter turn away from the frequencies tested
    // below.
    engine::MeasuredSweep sweep;
    sweep.magnitudeOhm.fill(100);
    sweep.phaseDeg.fill(0);
    sweep.phaseDeg[51] = 90;
    return sweep;
}

// A limit read at one frequency, which may lie between two points. It has no bounds yet, so a
// number of any size passes.
Limit at(Quantity quantity, double hz)
{
    Limit limit;
    limit.quantity = quantity;
    limit.atHz = hz;
    return limit;
}
// A limit over the measured points from fromHz to toHz, both ends included; nothing is
// interpolated at the ends.
Limit band(Quantity quantity, double fromHz, double toHz)
{
    Limit limit;
    limit.quantity = quantity;
    limit.fromHz = fromHz;
    limit.toHz = toHz;
    return limit;
}
// This and the next helpers take the limit by value and return the changed copy, so a row can
// derive its limit from a shared one such as z or whole without altering it for later rows.
Limit withMin(Limit limit, double min) { limit.min = min; return limit; }
Limit withMax(Limit limit, double max) { limit.max = max; return limit; }
Limit within(Limit limit, double min, double max) { return withMax(withMin(limit, min), max); }
// A nominal with a tolerance in percent: 1000 with 5 allows 950 to 1050.
Limit around(Limit limit, double nominal, double percent)
{
    limit.nominal = nominal;
    limit.tolerancePercent = percent;
    return limit;
}

}  // namespace

class TestLimits : public QObject {
    Q_OBJECT
private slots:
    // The names are matched in both directions, in the order of kAllQuantities. The loop runs over
    // this list, so a quantity appended to the array is covered only once its name is added here
    // too.
    void quantityNames()
    {
        const QStringList names{"magnitude_ohm", "phase_deg", "resistance_ohm", "reactance_ohm",
                                "inductance_h", "capacitance_f", "q", "d"};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(analysis::QuantityName(analysis::kAllQuantities[std::size_t(i)]), names[i]);
            QCOMPARE(analysis::QuantityFromName(names[i]), analysis::kAllQuantities[std::size_t(i)]);
        }
        // Lookup is exact: another case, a shortened name or a leading space finds nothing.
        QCOMPARE(analysis::QuantityFromName("Magnitude_ohm"), std::nullopt);
        QCOMPARE(analysis::QuantityFromName("magnitude"), std::nullopt);
        QCOMPARE(analysis::QuantityFromName(" q"), std::nullopt);
    }

    // Every quantity of two known circuits, on a point and between two points.
    // The sweeps are measured at the synthesiser's frequencies (10000.51 Hz for
    // the point of 10 kHz): C and L computed at the nominal ones would miss
    // 22 nF by 5e-5.
    void quantities_data()
    {
        QTest::addColumn<fixture::Circuit>("circuit");
        QTest::addColumn<double>("hz");
        QTest::addColumn<Quantity>("quantity");
        QTest::addColumn<double>("expected");
        const fixture::Circuit rc = fixture::SeriesRc;
        const fixture::Circuit rlc = fixture::SeriesRlc;

        QTest::newRow("RC |Z| at 10 kHz") << rc << 10000.0 << Quantity::MagnitudeOhm << 723.3962664;
        QTest::newRow("RC phase at 10 kHz") << rc << 10000.0 << Quantity::PhaseDeg << -89.92081482;
        QTest::newRow("RC R at 10 kHz") << rc << 10000.0 << Quantity::ResistanceOhm << 1.0;
        QTest::newRow("RC X at 10 kHz") << rc << 10000.0 << Quantity::ReactanceOhm << -723.3955752;
        // L is X / (2 pi f) whatever the sign of X, so the capacitor's -723.4 ohm reads as -11.5
        // mH and not as an error.
        QTest::newRow("RC L at 10 kHz is negative") << rc << 10000.0 << Quantity::InductanceH << -0.01151262548;
        QTest::newRow("RC C at 10 kHz is 22 nF") << rc << 10000.0 << Quantity::CapacitanceF << 2.2e-8;
        // The first and the last point have a neighbour on one side only, and reading exactly on
        // them must still work.
        QTest::newRow("RC C at the first point") << rc << 5000.0 << Quantity::CapacitanceF << 2.2e-8;
        QTest::newRow("RC C at the last point") << rc << 15300.0 << Quantity::CapacitanceF << 2.2e-8;
        // X is negative here, yet Q is positive because it takes |X|: 723.4 / 1 ohm. D is its
        // reciprocal, 0.00138.
        QTest::newRow("RC Q is |X|/R") << rc << 10000.0 << Quantity::Q << 723.3955752;
        QTest::newRow("RC D is R/|X|") << rc << 10000.0 << Quantity::D << 0.001382369528;
        QTest::newRow("RLC |Z| at resonance") << rlc << 10700.0 << Quantity::MagnitudeOhm << 10.6736976;
        QTest::newRow("RLC phase above resonance") << rlc << 15000.0 << Quantity::PhaseDeg << 88.75542355;
        QTest::newRow("RLC L above resonance") << rlc << 15000.0 << Quantity::InductanceH << 0.004883446194;
        // C is -1 / (2 pi f X). Above resonance X is about +460 ohm, so C turns negative while L
        // is positive.
        QTest::newRow("RLC C above resonance is negative")
            << rlc << 15000.0 << Quantity::CapacitanceF << -2.305015337e-08;
        QTest::newRow("RLC Q below 1 at resonance") << rlc << 10700.0 << Quantity::Q << 0.3731999521;
        QTest::newRow("RLC D at resonance") << rlc << 10700.0 << Quantity::D << 2.679528747;
        // X and the synthesised frequency interpolated 30 % of the way from
        // 10000 to 10100 Hz: C reads a little below 22 nF (interpolating C
        // itself would read exactly 22 nF).
        QTest::newRow("RC C between points comes from the interpolated X")
            << rc << 10030.0 << Quantity::CapacitanceF << 2.199954254e-08;
        // 0.7 * -723.3956 + 0.3 * -716.2329 = -721.2468 ohm, the values at 10000 and 10100 Hz
        // weighted by distance.
        QTest::newRow("RC X between points") << rc << 10030.0 << Quantity::ReactanceOhm << -721.2467703;
        // Formed from the interpolated parts: the root of 1² + 721.2468² is 721.2475.
        QTest::newRow("RC |Z| between points") << rc << 10030.0 << Quantity::MagnitudeOhm << 721.2474635;
    }
    void quantities()
    {
        QFETCH(fixture::Circuit, circuit);
        QFETCH(double, hz);
        QFETCH(Quantity, quantity);
        QFETCH(double, expected);
        const engine::MeasuredSweep sweep = fixture::SweepOf(circuit);
        const analysis::LimitOutcome outcome = analysis::EvaluateLimit(sweep, at(quantity, hz), 0);
        QVERIFY(outcome.pass);  // no bounds: any number holds
        // A worst frequency is reported for bands only; a limit at one frequency leaves it empty.
        QCOMPARE(outcome.worstHz, std::nullopt);
        QCOMPARE_CLOSE(outcome.value, expected, 1e-9);
    }

    void interpolatesResistanceAndReactance_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::newRow("on the point before") << 10000.0 << 100.0 << 0.0;
        // R = 0.75 * 100 and X = 0.25 * 100, so |Z| is the root of 75² + 25² = 79.06 and the phase
        // is atan(25 / 75) = 18.43 degrees.
        QTest::newRow("a quarter of the way: R 75, X 25") << 10025.0 << 79.05694150 << 18.43495;
        QTest::newRow("midway: R 50, X 50, not |Z| 100") << 10050.0 << 70.71067812 << 45.0;
        QTest::newRow("on the point after") << 10100.0 << 100.0 << 90.0;
        // Here the 90 degree point is the lower neighbour, and the phase falls back to 0 at 10200
        // Hz. This catches weights applied to the wrong end.
        QTest::newRow("between the next two points") << 10150.0 << 70.71067812 << 45.0;
    }
    void interpolatesResistanceAndReactance()
    {
        QFETCH(double, hz);
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        const engine::MeasuredSweep sweep = quarterTurnSweep();
        // R at the 90 degree point is not quite 0: cos of the instrument's pi/2.
        QCOMPARE_CLOSE(analysis::EvaluateLimit(sweep, at(Quantity::MagnitudeOhm, hz), 0).value, magnitude, 1e-6);
        // Compared by absolute difference, because the first row expects a phase of 0, where a
        // relative tolerance would allow no deviation at all.
        const double foundPhase = analysis::EvaluateLimit(sweep, at(Quantity::PhaseDeg, hz), 0).value;
        QVERIFY2(std::abs(foundPhase - phase) < 1e-4, qPrintable(QString::number(foundPhase)));
    }

    // Both ends of the sweep belong to it, and beyond them there is no extrapolation: a tenth of a
    // hertz outside already gives no impedance.
    void impedanceOutsideTheSweep()
    {
        const engine::MeasuredSweep sweep = fixture::SweepOf(fixture::SeriesRc);
        QVERIFY(analysis::ImpedanceAt(sweep, 5000).has_value());
        QVERIFY(analysis::ImpedanceAt(sweep, 15300).has_value());
        QCOMPARE(analysis::ImpedanceAt(sweep, 4999.9), std::nullopt);
        QCOMPARE(analysis::ImpedanceAt(sweep, 15300.1), std::nullopt);
        QVERIFY(analysis::SweepCovers(sweep.request, 15300));
        QVERIFY(!analysis::SweepCovers(sweep.request, 15301));
        // Only 10100 and 10200 Hz lie inside. The next band fits between two points and counts 0,
        // and a band wider than the sweep is cut to its 104 points.
        QCOMPARE(analysis::BandPointCount(sweep.request, 10050, 10250), 2);
        QCOMPARE(analysis::BandPointCount(sweep.request, 10010, 10090), 0);
        QCOMPARE(analysis::BandPointCount(sweep.request, 0, 1e9), 104);
    }

    // Bounds are inclusive, and a bound that is not set leaves its side open.
    void limitHolds_data()
    {
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("holds");
        const Limit z = at(Quantity::MagnitudeOhm, 10000);

        QTest::newRow("min only: exactly at min holds") << withMin(z, 900) << 900.0 << true;
        QTest::newRow("min only: just below fails") << withMin(z, 900) << 899.999 << false;
        QTest::newRow("min only: no upper bound") << withMin(z, 900) << 1e12 << true;
        QTest::newRow("max only: exactly at max holds") << withMax(z, 1100) << 1100.0 << true;
        QTest::newRow("max only: just above fails") << withMax(z, 1100) << 1100.001 << false;
        QTest::newRow("max only: no lower bound") << withMax(z, 1100) << -1e12 << true;
        QTest::newRow("min and max: inside") << within(z, 900, 1100) << 1000.0 << true;
        QTest::newRow("min and max: below") << within(z, 900, 1100) << 899.0 << false;
        QTest::newRow("min and max: above") << within(z, 900, 1100) << 1101.0 << false;
        QTest::newRow("nominal: exactly at +tolerance holds") << around(z, 1000, 5) << 1050.0 << true;
        QTest::newRow("nominal: exactly at -tolerance holds") << around(z, 1000, 5) << 950.0 << true;
        QTest::newRow("nominal: just beyond +tolerance fails") << around(z, 1000, 5) << 1050.001 << false;
        QTest::newRow("nominal: just beyond -tolerance fails") << around(z, 1000, 5) << 949.999 << false;
        // The tolerance is 5 % of |-1000| = 50, so -1050 to -950 holds. Taking the percentage of
        // the signed nominal would swap the two ends, and no value could hold.
        QTest::newRow("negative nominal: the tolerance is of |nominal|")
            << around(at(Quantity::ReactanceOhm, 10000), -1000, 5) << -1050.0 << true;
        QTest::newRow("negative nominal: beyond fails")
            << around(at(Quantity::ReactanceOhm, 10000), -1000, 5) << -1051.0 << false;
        QTest::newRow("zero tolerance holds only the nominal") << around(z, 1000, 0) << 1000.0 << true;
        // NaN has to fail with one bound as well as with two. A check written as "fails if value <
        // min" would let it through, since that comparison is false for NaN.
        QTest::newRow("NaN never holds min and max") << within(z, 900, 1100) << kNaN << false;
        QTest::newRow("NaN never holds min only") << withMin(z, 900) << kNaN << false;
        QTest::newRow("NaN never holds a nominal") << around(z, 1000, 5) << kNaN << false;
        // Infinity is a usable reading, unlike NaN: it lies above a lower bound of 10 and passes.
        QTest::newRow("infinite Q holds a min")
            << withMin(at(Quantity::Q, 10000), 10) << std::numeric_limits<double>::infinity() << true;
    }
    void limitHolds()
    {
        QFETCH(Limit, limit);
        QFETCH(double, value);
        QTEST(analysis::LimitHolds(limit, value), "holds");
    }

    // A bin number is the position, counted from 1, of the first tolerance that holds the value; 0
    // means that none does.
    void binOf_data()
    {
        QTest::addColumn<double>("nominal");
        QTest::addColumn<QList<double>>("tolerances");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("bin");
        const QList<double> steps{1, 2, 5, 10};

        QTest::newRow("on the nominal: bin 1") << 1000.0 << steps << 1000.0 << 1;
        QTest::newRow("exactly at 1 %: still bin 1") << 1000.0 << steps << 1010.0 << 1;
        QTest::newRow("exactly at -1 %: still bin 1") << 1000.0 << steps << 990.0 << 1;
        QTest::newRow("just beyond 1 %: bin 2") << 1000.0 << steps << 1010.001 << 2;
        QTest::newRow("exactly at 2 %: bin 2") << 1000.0 << steps << 980.0 << 2;
        QTest::newRow("exactly at 5 %: bin 3") << 1000.0 << steps << 1050.0 << 3;
        QTest::newRow("exactly at 10 %: bin 4") << 1000.0 << steps << 900.0 << 4;
        QTest::newRow("beyond the widest: bin 0") << 1000.0 << steps << 1100.001 << 0;
        QTest::newRow("negative nominal: tolerance of |nominal|") << -1000.0 << steps << -1010.0 << 1;
        QTest::newRow("negative nominal: beyond the widest") << -1000.0 << steps << -1200.0 << 0;
        // 1005 is 0.5 % off, so both tolerances hold it. The list is not sorted first, and the 5 %
        // entry in front wins.
        QTest::newRow("the first tolerance that holds, in the file's order")
            << 1000.0 << QList<double>{5, 1} << 1005.0 << 1;
        QTest::newRow("NaN: bin 0") << 1000.0 << steps << kNaN << 0;
        QTest::newRow("no tolerances: bin 0") << 1000.0 << QList<double>{} << 1000.0 << 0;
    }
    void binOf()
    {
        QFETCH(double, nominal);
        QFETCH(QList<double>, tolerances);
        QFETCH(double, value);
        // The tolerances go from the QList into the Bins container through a pair of iterators, in
        // the row's order, which decides the bin.
        const Bins bins{Quantity::ResistanceOhm, 10000, nominal, {tolerances.begin(), tolerances.end()}};
        QTEST(analysis::BinOf(bins, value), "bin");
    }

    // Every point of a band must hold; the worst point is reported.
    void bandWorstPoint_data()
    {
        QTest::addColumn<fixture::Circuit>("circuit");
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("worstHz");
        const fixture::Circuit rc = fixture::SeriesRc;
        const fixture::Circuit rlc = fixture::SeriesRlc;
        const Limit whole = band(Quantity::MagnitudeOhm, 5000, 15300);

        QTest::newRow("max over the sweep: the highest |Z| is the worst")
            << rc << withMax(whole, 1000) << false << 1446.863023 << 5000.0;
        QTest::newRow("min over the sweep: the lowest |Z| is the worst")
            << rc << withMin(whole, 500) << false << 472.8005264 << 15300.0;
        // The worst point of a passing band is the one with the least room. At 10000 Hz 723.4 is
        // 76.6 below 800, while at 12000 Hz about 603 is still 103 above 500.
        QTest::newRow("a passing band reports the point nearest a bound")
            << rc << within(band(Quantity::MagnitudeOhm, 10000, 12000), 500, 800) << true << 723.3962664
            << 10000.0;
        QTest::newRow("the worst point inside the band: resonance")
            << rlc << withMin(band(Quantity::MagnitudeOhm, 10000, 11500), 12) << false << 10.6736976 << 10700.0;
        // The points at 10100 and 10200 Hz count. Had the band been read at its edge of 10050 Hz
        // too, a higher |Z| there would have been the worst.
        QTest::newRow("band ends between points take only the points inside")
            << rc << withMax(band(Quantity::MagnitudeOhm, 10050, 10250), 700) << false << 716.2335903 << 10100.0;
        // The phase climbs towards the end of the sweep, and only -89.87883 at 15300 Hz gets above
        // -89.879. One such point is enough to fail the band.
        QTest::newRow("one point beyond the max fails the band")
            << rc << withMax(band(Quantity::PhaseDeg, 5000, 15300), -89.879) << false << -89.87883478 << 15300.0;
        QTest::newRow("the same band holds a max just above the worst point")
            << rc << withMax(band(Quantity::PhaseDeg, 5000, 15300), -89.878) << true << -89.87883478 << 15300.0;
        // 960 ± 528 ohm: 5000 Hz lies 41.1 ohm inside, 15300 Hz only 40.8.
        QTest::newRow("nominal over a band: the end nearest a bound, below the nominal")
            << rc << around(whole, 960, 55) << true << 472.8005264 << 15300.0;
    }
    void bandWorstPoint()
    {
        QFETCH(fixture::Circuit, circuit);
        QFETCH(Limit, limit);
        QFETCH(double, value);
        QFETCH(double, worstHz);
        // The index 3 is arbitrary; it must come back unchanged in the outcome, as that is how an
        // outcome finds its limit again.
        const analysis::LimitOutcome outcome = analysis::EvaluateLimit(fixture::SweepOf(circuit), limit, 3);
        QTEST(outcome.pass, "pass");
        QCOMPARE(outcome.limitIndex, 3);
        QCOMPARE_CLOSE(outcome.value, value, 1e-9);
        QCOMPARE(outcome.worstHz, std::optional<double>(worstHz));
        QVERIFY(!outcome.outsideSweep);
    }

    // With R at 100 everywhere and a maximum of 100, the points from 8000 to 9000 Hz all have a
    // margin of exactly 0. The first must win, so a later point replaces the worst only if it is
    // strictly worse.
    void bandTieTakesTheFirstPoint()
    {
        engine::MeasuredSweep flat;
        flat.magnitudeOhm.fill(100);
        flat.phaseDeg.fill(0);
        const analysis::LimitOutcome outcome =
            analysis::EvaluateLimit(flat, withMax(band(Quantity::ResistanceOhm, 8000, 9000), 100), 0);
        QVERIFY(outcome.pass);
        QCOMPARE(outcome.value, 100.0);
        QCOMPARE(outcome.worstHz, std::optional<double>(8000));
    }

    // The minimum of 0 would hold for any real magnitude, so these rows can fail only because
    // there is nothing to read. Having no point must never count as a pass.
    void nothingToMeasureFails_data()
    {
        QTest::addColumn<Limit>("limit");
        QTest::newRow("a frequency above the sweep") << withMin(at(Quantity::MagnitudeOhm, 500000), 0);
        QTest::newRow("a frequency below the sweep") << withMin(at(Quantity::MagnitudeOhm, 100), 0);
        QTest::newRow("a band between two points") << withMin(band(Quantity::MagnitudeOhm, 10010, 10090), 0);
        QTest::newRow("a band beyond the sweep") << withMin(band(Quantity::MagnitudeOhm, 20000, 30000), 0);
    }
    void nothingToMeasureFails()
    {
        QFETCH(Limit, limit);
        const analysis::LimitOutcome outcome =
            analysis::EvaluateLimit(fixture::SweepOf(fixture::SeriesRc), limit, 0);
        QVERIFY(!outcome.pass);
        QVERIFY(outcome.outsideSweep);
        // The value is NaN rather than 0, which could be taken for a reading.
        QVERIFY(std::isnan(outcome.value));
        QCOMPARE(outcome.worstHz, std::nullopt);
    }

    void verdict_data()
    {
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<OptionalBins>("bins");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<std::optional<int>>("bin");
        QTest::addColumn<QList<int>>("failed");
        QTest::addColumn<QString>("text");
        const Limit good = around(at(Quantity::CapacitanceF, 10000), 2.2e-8, 5);
        const Limit goodBand = within(band(Quantity::PhaseDeg, 5000, 15300), -90, -89);
        const Limit tooLow = within(at(Quantity::MagnitudeOhm, 10000), 900, 1100);
        const Limit qTooLow = withMin(at(Quantity::Q, 10000), 1000);
        // The measured part stays 22 nF in all rows; moving the nominal sets how far off it is. A
        // nominal of 22.4 nF makes it 0.4 / 22.4 = 1.8 % off, hence bin 2.
        auto bins = [](double nominal, double atHz = 10000) {
            return OptionalBins(Bins{Quantity::CapacitanceF, atHz, nominal, {1, 2, 5, 10}});
        };

        QTest::newRow("no limits, no bins: a pass without bin")
            << Limits{} << OptionalBins{} << true << std::optional<int>{} << QList<int>{} << "合格";
        QTest::newRow("good part without bins")
            << Limits{good, goodBand} << OptionalBins{} << true << std::optional<int>{} << QList<int>{} << "合格";
        QTest::newRow("good part on the nominal: bin 1")
            << Limits{good} << bins(2.2e-8) << true << std::optional<int>(1) << QList<int>{} << "合格，第 1 档";
        QTest::newRow("a capacitor 1.8 % off: bin 2")
            << Limits{good} << bins(2.24e-8) << true << std::optional<int>(2) << QList<int>{} << "合格，第 2 档";
        QTest::newRow("a capacitor 4.3 % off: bin 3")
            << Limits{good} << bins(2.3e-8) << true << std::optional<int>(3) << QList<int>{} << "合格，第 3 档";
        // Bins sort and do not judge: the part is 27 % off the nominal and fits no bin, but its
        // limits hold, so it still passes. Bin 0 differs from an empty bin, which means that no
        // sorting was done.
        QTest::newRow("good part in no bin: bin 0")
            << Limits{good} << bins(3e-8) << true << std::optional<int>(0) << QList<int>{}
            << "合格，不在任何档内";
        QTest::newRow("bins without limits still sort")
            << Limits{} << bins(2.24e-8) << true << std::optional<int>(2) << QList<int>{} << "合格，第 2 档";
        // Sorting is for passing parts only. The nominal would give bin 1, but the failed |Z|
        // limit leaves the bin empty.
        QTest::newRow("failing part gets no bin even on the nominal")
            << Limits{good, tooLow} << bins(2.2e-8) << false << std::optional<int>{} << QList<int>{1}
            << "不合格：10000 Hz 处 |Z| = 723.396 Ω，超出 900 … 1100 Ω";
        // The text names only the failure that comes first in the order of the limits, here Q at
        // index 0, while failures() returns both.
        QTest::newRow("the first failure is named, every failure listed")
            << Limits{qTooLow, good, tooLow} << bins(2.2e-8) << false << std::optional<int>{}
            << QList<int>{0, 2} << "不合格：10000 Hz 处 Q = 723.396，低于下限 1000";
        // C between points reads 0.0021 % below 22 nF: the bin of the
        // interpolated value, not of the nearest point's exact 22 nF.
        QTest::newRow("bin between points from the interpolated value")
            << Limits{} << OptionalBins(Bins{Quantity::CapacitanceF, 10030, 2.2e-8, {0.001, 0.01}}) << true
            << std::optional<int>(2) << QList<int>{} << "合格，第 2 档";
        // Bins at a frequency outside the sweep give bin 0 and leave the pass untouched, whereas a
        // limit there fails the part.
        QTest::newRow("bins outside the sweep: bin 0")
            << Limits{} << bins(2.2e-8, 500000) << true << std::optional<int>(0) << QList<int>{}
            << "合格，不在任何档内";
    }
    void verdict()
    {
        QFETCH(Limits, limits);
        QFETCH(OptionalBins, bins);
        QFETCH(QList<int>, failed);
        const analysis::Verdict verdict = analysis::Evaluate(fixture::SweepOf(fixture::SeriesRc), limits, bins);
        QTEST(verdict.pass, "pass");
        QTEST(verdict.bin, "bin");
        // There is one outcome for each limit, passed or not, in the order given. VerdictText
        // takes the same list again and depends on that match.
        QCOMPARE(verdict.outcomes.size(), limits.size());
        for (std::size_t i = 0; i < limits.size(); ++i)
            QCOMPARE(verdict.outcomes[i].limitIndex, int(i));
        QList<int> failedIndices;
        for (const analysis::LimitOutcome &outcome : verdict.failures())
            failedIndices << outcome.limitIndex;
        QCOMPARE(failedIndices, failed);
        QTEST(analysis::VerdictText(verdict, limits), "text");
    }

    // A limit or the bins that read a point that cannot be trusted leave the
    // part neither good nor bad, whatever the value; points beside them do not.
    void untrustedPoint_data()
    {
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<OptionalBins>("bins");
        QTest::addColumn<int>("point");
        QTest::addColumn<engine::PointValidity>("validity");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("text");
        using engine::PointValidity;
        const Limit good = within(at(Quantity::MagnitudeOhm, 10000), 700, 750);
        const Limit bad = within(at(Quantity::MagnitudeOhm, 10000), 900, 1100);
        const QString at10000 = QStringLiteral("无效：10000 Hz 处的测量点不可信，请换一个量程再测");
        QTest::newRow("saturated point read by a passing limit")
            << Limits{good} << OptionalBins() << 50 << PointValidity::Saturated << true << false << at10000;
        QTest::newRow("damaged point under a passing limit: invalid, not passed")
            << Limits{good} << OptionalBins() << 50 << PointValidity::Damaged << true << false << at10000;
        // The untrusted point outranks the failure. The value misses 900 to 1100, but a part must
        // not be called bad on a reading that means nothing.
        QTest::newRow("no signal under a failing limit: invalid, not failed")
            << Limits{bad} << OptionalBins() << 50 << PointValidity::NoSignal << true << false << at10000;
        // A limit at 10050 Hz is interpolated from points 50 and 51, so either one can spoil it.
        // The text names the bad point, 10100 Hz, and not the frequency of the limit.
        QTest::newRow("weak upper neighbour of a limit between points")
            << Limits{within(at(Quantity::MagnitudeOhm, 10050), 700, 750)} << OptionalBins() << 51
            << PointValidity::Weak << true << false
            << QStringLiteral("无效：10100 Hz 处的测量点不可信，请换一个量程再测");
        QTest::newRow("band reaching a saturated point")
            << Limits{good, withMax(band(Quantity::PhaseDeg, 5000, 15300), 0)} << OptionalBins() << 80
            << PointValidity::Saturated << true << false
            << QStringLiteral("无效：13000 Hz 处的测量点不可信，请换一个量程再测");
        QTest::newRow("saturated point beyond the band: judged as before")
            << Limits{withMax(band(Quantity::PhaseDeg, 5000, 6000), 0)} << OptionalBins() << 80
            << PointValidity::Saturated << false << true << QStringLiteral("合格");
        // A limit exactly on a point reads that point alone. The neighbour's state must not
        // matter, even though an interpolation with weight 0 would touch it.
        QTest::newRow("saturated point beside a limit on a point: judged as before")
            << Limits{good} << OptionalBins() << 51 << PointValidity::Saturated << false << true
            << QStringLiteral("合格");
        QTest::newRow("failing limit beside a weak point: failed as before")
            << Limits{bad} << OptionalBins() << 49 << PointValidity::Weak << false << false
            << QStringLiteral("不合格：10000 Hz 处 |Z| = 723.396 Ω，超出 900 … 1100 Ω");
        // Bins read a point just as limits do, so a weak one makes the verdict invalid even with
        // no limit in the list.
        QTest::newRow("bins on a weak point: invalid, no bin")
            << Limits{} << OptionalBins(Bins{Quantity::CapacitanceF, 10000, 2.2e-8, {1, 5}}) << 50
            << PointValidity::Weak << true << false << at10000;
        QTest::newRow("valid point: judged as before")
            << Limits{good} << OptionalBins(Bins{Quantity::CapacitanceF, 10000, 2.2e-8, {1, 5}}) << 50
            << PointValidity::Valid << false << true << QStringLiteral("合格，第 1 档");
    }
    void untrustedPoint()
    {
        QFETCH(Limits, limits);
        QFETCH(OptionalBins, bins);
        QFETCH(int, point);
        QFETCH(engine::PointValidity, validity);
        QFETCH(bool, invalid);
        engine::MeasuredSweep sweep = fixture::SweepOf(fixture::SeriesRc);
        // All points start out valid, so the one changed next is the only possible cause of an
        // invalid verdict.
        sweep.quality.fill({engine::PointValidity::Valid, 0.01});
        sweep.quality[std::size_t(point)].validity = validity;
        const analysis::Verdict verdict = analysis::Evaluate(sweep, limits, bins);
        QCOMPARE(verdict.invalid, invalid);
        QTEST(verdict.pass, "pass");
        // An invalid verdict carries no bin. The rows that are not invalid show theirs through the
        // text.
        if (invalid)
            QVERIFY(!verdict.bin);
        QTEST(analysis::VerdictText(verdict, limits), "text");
    }

    void failureText_data()
    {
        QTest::addColumn<fixture::Circuit>("circuit");
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<QString>("text");
        const fixture::Circuit rc = fixture::SeriesRc;
        const fixture::Circuit rlc = fixture::SeriesRlc;

        QTest::newRow("max only, band: the worst point")
            << rc << withMax(band(Quantity::PhaseDeg, 5000, 15300), -89.9)
            << "15300 Hz 处 相位 = -89.8788°，高于上限 -89.9°";
        // 24 nF ± 5 % reaches down to 22.8 nF, so 22 nF fails. The nominal is printed with its
        // tolerance, not as two computed bounds.
        QTest::newRow("nominal with tolerance, SI prefix")
            << rc << around(at(Quantity::CapacitanceF, 10000), 2.4e-8, 5) << "10000 Hz 处 C = 22 nF，超出 24 nF ± 5%";
        QTest::newRow("inductance in mH")
            << rlc << withMin(at(Quantity::InductanceH, 15000), 5e-3) << "15000 Hz 处 L = 4.88345 mH，低于下限 5 mH";
        // The two bounds are scaled one by one, and each keeps its own unit when the prefixes
        // differ; in the next row they agree and the unit is written once.
        QTest::newRow("bounds of different prefixes keep their units")
            << rc << within(at(Quantity::CapacitanceF, 10000), 900e-12, 1.2e-9)
            << "10000 Hz 处 C = 22 nF，超出 900 pF … 1.2 nF";
        QTest::newRow("bounds of one prefix share it")
            << rc << within(at(Quantity::CapacitanceF, 10000), 23e-9, 24e-9) << "10000 Hz 处 C = 22 nF，超出 23 … 24 nF";
        QTest::newRow("resistance between points")
            << rc << withMin(at(Quantity::ResistanceOhm, 10050), 2) << "10050 Hz 处 R = 1 Ω，低于下限 2 Ω";
        QTest::newRow("D, no unit") << rc << withMax(at(Quantity::D, 5000), 1e-4)
                                    << "5000 Hz 处 D = 0.000691151，高于上限 0.0001";
        // With no reading to quote, the text gives the reason instead: a single frequency is
        // called outside the sweep, a band is said to contain no point.
        QTest::newRow("a frequency outside the sweep")
            << rc << withMin(at(Quantity::MagnitudeOhm, 500000), 1) << "500000 Hz 不在扫频范围内";
        QTest::newRow("a band without a point")
            << rc << withMin(band(Quantity::MagnitudeOhm, 10010, 10090), 1) << "10010 … 10090 Hz 内没有测量点";
    }
    void failureText()
    {
        QFETCH(fixture::Circuit, circuit);
        QFETCH(Limit, limit);
        const analysis::LimitOutcome outcome = analysis::EvaluateLimit(fixture::SweepOf(circuit), limit, 0);
        // FailureText words a limit that did not hold, so a row whose limit passes by mistake
        // stops here and not at a puzzling text.
        QVERIFY(!outcome.pass);
        QTEST(analysis::FailureText(limit, outcome), "text");
    }

    void failureOfAPointWithoutValue()
    {
        engine::MeasuredSweep sweep = fixture::SweepOf(fixture::SeriesRc);
        // Index 50 is the point at 10000 Hz. The outcome's value is NaN, as it is outside the
        // sweep, but the text has to say that the point has no valid value and not that the
        // frequency is missing.
        sweep.magnitudeOhm[50] = kNaN;
        const Limit limit = within(at(Quantity::MagnitudeOhm, 10000), 900, 1100);
        const analysis::Verdict verdict = analysis::Evaluate(sweep, {limit}, std::nullopt);
        QVERIFY(!verdict.pass);
        QCOMPARE(analysis::VerdictText(verdict, {limit}), QStringLiteral("不合格：10000 Hz 处 |Z| 无有效值"));
    }

    void limitText_data()
    {
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("bounds");
        QTest::newRow("point, min and max")
            << within(at(Quantity::MagnitudeOhm, 10000), 900, 1100) << "10000 Hz 处 |Z|：900 … 1100 Ω"
            << "10000 Hz" << "900 … 1100 Ω";
        // A band is worded with 内 after its range and a single frequency with 处. An open side is
        // shown as ≥ or ≤ with the one bound.
        QTest::newRow("band, min only") << withMin(band(Quantity::PhaseDeg, 5000, 15300), -10)
                                        << "5000 … 15300 Hz 内 相位：≥ -10°" << "5000 … 15300 Hz" << "≥ -10°";
        QTest::newRow("max only") << withMax(at(Quantity::Q, 10000), 50) << "10000 Hz 处 Q：≤ 50" << "10000 Hz"
                                  << "≤ 50";
        QTest::newRow("nominal") << around(at(Quantity::CapacitanceF, 10000), 2.2e-8, 5)
                                 << "10000 Hz 处 C：22 nF ± 5%" << "10000 Hz" << "22 nF ± 5%";
        // Ohms take no prefix and no exponent, so 1.5e6 is written out in full, and the frequency
        // keeps its half hertz.
        QTest::newRow("large resistance without exponent")
            << withMin(at(Quantity::ResistanceOhm, 5000.5), 1.5e6) << "5000.5 Hz 处 R：≥ 1500000 Ω" << "5000.5 Hz"
            << "≥ 1500000 Ω";
    }
    void limitText()
    {
        QFETCH(Limit, limit);
        QTEST(analysis::LimitText(limit), "text");
        // The 测试结果 window shows the two parts in columns of their own.
        QTEST(analysis::LimitPlaceText(limit), "place");
        // The place and the bounds must match the pieces inside the full text above, so a change
        // of wording has to be made in all three.
        QTEST(analysis::LimitBoundsText(limit), "bounds");
    }
};

// No application object is created; the judging and its texts work without one.
QTEST_APPLESS_MAIN(TestLimits)
#include "tst_limits.moc"
