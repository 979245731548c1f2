/*
 * Runs made-up sweeps through the checks of na::analysis: whether a measurement is out of range,
 * which range, gain or voltage to suggest instead and how that reads as text, and whether a
 * calibration is doubtful. The helpers build whole sweeps of kN points, and the tables alter
 * single points to sit on a limit or just beyond it. Qt Test calls a function ending in _data
 * first, then runs the function of the same name once per row, where QFETCH fetches the columns by
 * name.
 */
#include "analysis/sweepchecks.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <limits>

using namespace na;
using engine::RawParts;

namespace {

// The tables write to points up to index 103 by hand, so the count must be at least 104; with
// fewer points those writes would run past the arrays.
constexpr int kN = engine::kSweepPointCount;
using Raw = std::array<RawParts, kN>;
using Values = std::array<double, kN>;

// A 10 kΩ resistor on the 10 kΩ range at 2 Vp-p, X5: raw |m| about 3000.
Raw resistorRaw()
{
    Raw r;
    r.fill(RawParts{2995.0, -160.0});
    return r;
}
Values filled(double v)
{
    Values a;
    a.fill(v);
    return a;
}
// The system phase of the instrument: -2 degrees at 0 Hz, 3 more per 20 kHz.
Values systemPhase()
{
    // Point n stands for 5000 + 100 n Hz, so the phase runs from -2.75 degrees at point 0 to about
    // -4.3 at point 103, well inside the 45 degrees a resistor is allowed.
    Values a;
    for (int n = 0; n < kN; ++n)
        a[std::size_t(n)] = -2.0 - 3.0 * (5000.0 + 100.0 * n) / 20000.0;
    return a;
}

using engine::PointQuality;
using engine::PointValidity;
using Qualities = std::array<PointQuality, kN>;
using Suggestion = std::optional<analysis::SettingSuggestion>;
using Standard = std::optional<double>;

// A sweep for the suggestion: every point valid at one |Z|, on a request's
// setting; points are marked or moved one by one.
struct SuggestionSweep {
    engine::SweepRequest request;
    Values magnitude = filled(1000.0);
    Qualities quality;

    SuggestionSweep(engine::Range range, double ohms, engine::Voltage voltage = engine::Voltage::V2,
                    engine::Gain gain = engine::Gain::X5)
        : magnitude(filled(ohms))
    {
        request.range = range;
        request.voltage = voltage;
        request.gain = gain;
        quality.fill(PointQuality{PointValidity::Valid, 0.1});
    }
    // Changes the points from..to, both ends included, and returns the sweep itself so that calls
    // can be chained to mark separate bands. The indices are not checked and must stay within 0 to
    // kN - 1.
    SuggestionSweep &mark(int from, int to, PointValidity validity, double ohms)
    {
        for (int n = from; n <= to; ++n) {
            quality[std::size_t(n)].validity = validity;
            magnitude[std::size_t(n)] = ohms;
        }
        return *this;
    }
};

}  // namespace

// addColumn and QFETCH carry these types through QMetaType, so each must be declared before the
// test class uses it, and at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Raw)
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(SuggestionSweep)
Q_DECLARE_METATYPE(Suggestion)
Q_DECLARE_METATYPE(Standard)
Q_DECLARE_METATYPE(analysis::SettingSuggestion)

class TestSweepChecks : public QObject {
    Q_OBJECT
private slots:
    void measurementOutOfRange_data()
    {
        QTest::addColumn<Raw>("raw");
        QTest::addColumn<Values>("magnitude");
        QTest::addColumn<bool>("out");
        const Raw fine = resistorRaw();
        QTest::newRow("10 kΩ on the 10 kΩ range") << fine << filled(10000.0) << false;
        Raw silent;
        QTest::newRow("open circuit: no signal reads 299,995,949 Ω") << silent << filled(299995949.0) << true;
        // With the standard of 10000 Ω the readable span is 100 to 100000 Ω, both limits included:
        // 10000 / 100 and 10000 × 10. One point beyond either limit puts the whole sweep out of
        // range.
        QTest::newRow("100 kΩ: ten times the standard still reads") << fine << filled(100000.0) << false;
        Values high = filled(10000.0);
        high[60] = 100001.0;
        QTest::newRow("one point just above ten times") << fine << high << true;
        QTest::newRow("100 Ω: a hundredth still reads") << fine << filled(100.0) << false;
        Values low = filled(10000.0);
        low[0] = 99.9;
        QTest::newRow("one point just below a hundredth") << fine << low << true;
        Raw re = fine;
        // Raw parts are judged apart from |Z|: 32767 and -32768 are the ends of a signed 16-bit
        // number, and a part that reaches either counts as saturated even where the magnitude
        // looks right.
        re[77].re = 32767.0;
        QTest::newRow("real part at 32767, |Z| plausible") << re << filled(10000.0) << true;
        Raw im = fine;
        im[103].im = -32768.0;
        QTest::newRow("imaginary part at -32768") << im << filled(10000.0) << true;
        Raw near = fine;
        near[5] = RawParts{32766.0, -32767.0};
        QTest::newRow("one step inside both limits") << near << filled(10000.0) << false;
        Values nan = filled(10000.0);
        // An ordering comparison with NaN is false, so a check written only as too high or too low
        // would let this point pass.
        nan[9] = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("a magnitude that is no number") << fine << nan << true;
    }
    void measurementOutOfRange()
    {
        QFETCH(Raw, raw);
        QFETCH(Values, magnitude);
        QFETCH(bool, out);
        QCOMPARE(analysis::MeasurementOutOfRange(raw, magnitude, 10000.0), out);
    }

    // An uncalibrated slot's |Z| means nothing: only saturation and silence
    // make its sweep out of range.
    void uncalibratedSweepOutOfRangeOnlyByItsRawParts_data()
    {
        QTest::addColumn<Raw>("raw");
        QTest::addColumn<Values>("magnitude");
        QTest::addColumn<bool>("out");
        const Raw fine = resistorRaw();
        QTest::newRow("|Z| far above ten times the standard") << fine << filled(5.0e7) << false;
        QTest::newRow("|Z| far below a hundredth") << fine << filled(0.5) << false;
        Raw re = fine;
        re[10].re = 32767.0;
        QTest::newRow("a saturated point all the same") << re << filled(10000.0) << true;
        Raw silent = fine;
        silent[90] = RawParts{0.0, 0.0};
        QTest::newRow("a point without signal all the same") << silent << filled(10000.0) << true;
    }
    void uncalibratedSweepOutOfRangeOnlyByItsRawParts()
    {
        QFETCH(Raw, raw);
        QFETCH(Values, magnitude);
        QFETCH(bool, out);
        // The empty optional stands for the uncalibrated slot and switches the two |Z| limits off,
        // while the raw parts are still looked at.
        QCOMPARE(analysis::MeasurementOutOfRange(raw, magnitude, std::nullopt), out);
    }

    // A range holds a |Z| from a hundredth to ten times its standard: 1K from 10 Ω to 10 kΩ, 10K
    // from 100 Ω to 100 kΩ, 100K from 1 kΩ to 1 MΩ, 1M from 10 kΩ to 10 MΩ. The expected
    // suggestions follow from these spans.
    void suggestSetting_data()
    {
        using engine::Gain;
        using engine::Range;
        using engine::Voltage;
        QTest::addColumn<SuggestionSweep>("sweep");
        QTest::addColumn<Standard>("standard");
        QTest::addColumn<Suggestion>("suggestion");
        const Suggestion none;
        QTest::newRow("reads: nothing to suggest") << SuggestionSweep(Range::R10K, 5000.0) << Standard(10000.0) << none;
        QTest::newRow("too high for 1K: 10KΩ") << SuggestionSweep(Range::R1K, 20000.0) << Standard(1000.0)
                                                << Suggestion(Range::R10K);
        // 3 MΩ is above the 100 kΩ limit of 10K and the 1 MΩ limit of 100K, so the search upwards
        // ends at 1M.
        QTest::newRow("far too high for 1K: the first range that holds it, 1MΩ")
            << SuggestionSweep(Range::R1K, 3.0e6) << Standard(1000.0) << Suggestion(Range::R1M);
        // 5 kΩ would fit 10K as well, but on the way down 100K comes first and already holds it.
        QTest::newRow("too low for 1M: 100KΩ") << SuggestionSweep(Range::R1M, 5000.0) << Standard(1.0e6)
                                                << Suggestion(Range::R100K);
        QTest::newRow("far too low for 1M: 1KΩ") << SuggestionSweep(Range::R1M, 50.0) << Standard(1.0e6)
                                                  << Suggestion(Range::R1K);
        // Ten times 1100 is 11000 Ω, so 10500 Ω reads; ten times the nominal 1000 would have
        // called for 10K.
        QTest::newRow("the calibrated standard, not the nominal, decides out of range")
            << SuggestionSweep(Range::R1K, 10500.0) << Standard(1100.0) << none;
        // A clipped point's |Z| comes out too high: 100 Ω on 10K reads about 650 Ω.
        QTest::newRow("saturated on 10K: 1KΩ")
            << SuggestionSweep(Range::R10K, 2000.0).mark(40, 60, PointValidity::Saturated, 650.0)
                                                << Standard(10000.0) << Suggestion(Range::R1K);
        QTest::newRow("saturated on 10K, uncalibrated: 1KΩ all the same")
            << SuggestionSweep(Range::R10K, 2000.0).mark(40, 60, PointValidity::Saturated, 650.0) << Standard()
            << Suggestion(Range::R1K);
        // Without a standard the 500 kΩ of the other points is not weighed, though it is above the
        // 100 kΩ that 10K holds; the suggestion is simply one range down.
        QTest::newRow("saturated on 100K, uncalibrated: the next range down, 10KΩ")
            << SuggestionSweep(Range::R100K, 500000.0).mark(0, 3, PointValidity::Saturated, 5000.0) << Standard()
            << Suggestion(Range::R10K);
        // The same sweep with a standard: now the 500 kΩ counts, and neither 10K nor 1K can hold
        // it.
        QTest::newRow("saturated on 100K but 1K and 10K cannot hold the rest: nothing")
            << SuggestionSweep(Range::R100K, 500000.0).mark(0, 3, PointValidity::Saturated, 5000.0)
            << Standard(100000.0) << none;
        // No range lies below 1K, so the signal itself must shrink: the gain goes first, from X5
        // to X1, and only at X1 does the voltage step down, as from 2 to 1 Vp-p or from 0.4 to 0.2
        // Vp-p. At 0.2 Vp-p and X1 nothing is left to suggest.
        QTest::newRow("saturated on 1K at 2Vp-p X5: X1")
            << SuggestionSweep(Range::R1K, 500.0).mark(50, 55, PointValidity::Saturated, 300.0) << Standard(1000.0)
            << Suggestion(Gain::X1);
        QTest::newRow("saturated on 1K at 2Vp-p X1: 1Vp-p")
            << SuggestionSweep(Range::R1K, 500.0, Voltage::V2, Gain::X1).mark(50, 55, PointValidity::Saturated, 300.0)
            << Standard(1000.0) << Suggestion(Voltage::V1);
        QTest::newRow("saturated on 1K at 0.4Vp-p X1: 0.2Vp-p")
            << SuggestionSweep(Range::R1K, 500.0, Voltage::V0_4, Gain::X1).mark(50, 55, PointValidity::Saturated, 300.0)
            << Standard(1000.0) << Suggestion(Voltage::V0_2);
        QTest::newRow("saturated on 1K at 0.2Vp-p X1: nothing better")
            << SuggestionSweep(Range::R1K, 500.0, Voltage::V0_2, Gain::X1).mark(50, 55, PointValidity::Saturated, 300.0)
            << Standard(1000.0) << none;
        QTest::newRow("saturated on 1K beside a |Z| below a hundredth: a lower drive cannot read that")
            << SuggestionSweep(Range::R1K, 5.0).mark(50, 55, PointValidity::Saturated, 300.0) << Standard(1000.0)
            << none;
        // Without signal a point's raw counts as 0.1: its |Z| is a floor of the load's.
        QTest::newRow("no signal on 100K: 1MΩ")
            << SuggestionSweep(Range::R100K, 400000.0).mark(80, 103, PointValidity::NoSignal, 3.0e6)
            << Standard(100000.0) << Suggestion(Range::R1M);
        QTest::newRow("an open on 1K: no range holds it")
            << SuggestionSweep(Range::R1K, 3.0e7).mark(0, 103, PointValidity::NoSignal, 3.0e7) << Standard(1000.0)
            << none;
        QTest::newRow("an open on 1M: no higher range")
            << SuggestionSweep(Range::R1M, 3.0e10).mark(0, 103, PointValidity::NoSignal, 3.0e10) << Standard(1.0e6)
            << none;
        QTest::newRow("uncalibrated: |Z| suggests nothing") << SuggestionSweep(Range::R1K, 20000.0) << Standard()
                                                            << none;
        // Saturation asks for a lower range and silence for a higher one; with both in one sweep
        // neither wins.
        QTest::newRow("saturated and without signal: no one range")
            << SuggestionSweep(Range::R10K, 5000.0)
                   .mark(0, 3, PointValidity::Saturated, 650.0)
                   .mark(100, 103, PointValidity::NoSignal, 5.0e6)
            << Standard(10000.0) << none;
        QTest::newRow("too high and too low by |Z|: no one range")
            << SuggestionSweep(Range::R10K, 5000.0)
                   .mark(0, 3, PointValidity::Valid, 50.0)
                   .mark(100, 103, PointValidity::Valid, 5.0e6)
            << Standard(10000.0) << none;
        QTest::newRow("a |Z| that is no number: nothing")
            << SuggestionSweep(Range::R1K, 20000.0)
                   .mark(7, 7, PointValidity::Valid, std::numeric_limits<double>::quiet_NaN())
            << Standard(1000.0) << none;
        // The 0.0 at the missing points would look far too low and conflict with the 20 kΩ, so
        // they have to be skipped.
        QTest::newRow("points not received do not count: 10KΩ")
            << SuggestionSweep(Range::R1K, 20000.0).mark(60, 103, PointValidity::Missing, 0.0) << Standard(1000.0)
            << Suggestion(Range::R10K);
        QTest::newRow("a weak point counts by its |Z|: 10KΩ")
            << SuggestionSweep(Range::R1K, 20000.0).mark(0, 0, PointValidity::Weak, 90000.0) << Standard(1000.0)
            << Suggestion(Range::R10K);
    }
    void suggestSetting()
    {
        QFETCH(SuggestionSweep, sweep);
        QFETCH(Standard, standard);
        QFETCH(Suggestion, suggestion);
        QCOMPARE(analysis::SuggestSetting(sweep.request, sweep.magnitude, sweep.quality, standard), suggestion);
    }

    // Range, gain and voltage suggestions go through one function, and each kind has its own
    // phrase. The comparison is exact, full-width brackets included.
    void suggestionText_data()
    {
        QTest::addColumn<analysis::SettingSuggestion>("suggestion");
        QTest::addColumn<QString>("text");
        QTest::newRow("1KΩ") << analysis::SettingSuggestion(engine::Range::R1K) << QStringLiteral("（建议使用 1KΩ 量程）");
        QTest::newRow("10KΩ") << analysis::SettingSuggestion(engine::Range::R10K) << QStringLiteral("（建议使用 10KΩ 量程）");
        QTest::newRow("100KΩ") << analysis::SettingSuggestion(engine::Range::R100K)
                               << QStringLiteral("（建议使用 100KΩ 量程）");
        QTest::newRow("1MΩ") << analysis::SettingSuggestion(engine::Range::R1M) << QStringLiteral("（建议使用 1MΩ 量程）");
        QTest::newRow("gain X1") << analysis::SettingSuggestion(engine::Gain::X1)
                                 << QStringLiteral("（建议把输入增益改为 X1）");
        QTest::newRow("voltage 0.2Vp-p") << analysis::SettingSuggestion(engine::Voltage::V0_2)
                                         << QStringLiteral("（建议把输出电压改为 0.2Vp-p）");
    }
    void suggestionText()
    {
        QFETCH(analysis::SettingSuggestion, suggestion);
        QFETCH(QString, text);
        QCOMPARE(analysis::SuggestionText(suggestion), text);
    }

    void calibrationDoubtful_data()
    {
        QTest::addColumn<Raw>("raw");
        QTest::addColumn<Values>("factor");
        QTest::addColumn<Values>("offset");
        QTest::addColumn<bool>("doubtful");
        const Raw fine = resistorRaw();
        const Values factor = filled(3.0e7);
        QTest::newRow("the 10 kΩ standard") << fine << factor << systemPhase() << false;
        // 3.0e7 / 1.5e7 is exactly 2, the largest spread still accepted; 3.0e7 / 1.49e7 in the
        // next row, about 2.01, is not.
        Values spread2 = factor;
        spread2[0] = 1.5e7;
        spread2[103] = 3.0e7;
        QTest::newRow("factors spread exactly two times") << fine << spread2 << systemPhase() << false;
        Values spread = factor;
        spread[50] = 1.49e7;
        QTest::newRow("factors spread a little more than two times") << fine << spread << systemPhase() << true;
        Values zero = factor;
        zero[20] = 0.0;
        QTest::newRow("a factor of 0") << fine << zero << systemPhase() << true;
        Values inf = factor;
        inf[20] = std::numeric_limits<double>::infinity();
        QTest::newRow("an infinite factor") << fine << inf << systemPhase() << true;
        // The limit is 45 degrees either way, itself included: -45 passes and +46 does not, so the
        // size of the offset counts and not its sign.
        Values edge = systemPhase();
        edge[30] = -45.0;
        QTest::newRow("an offset of 45 degrees still a resistor's") << fine << factor << edge << false;
        Values far = systemPhase();
        far[30] = 46.0;
        QTest::newRow("an offset of 46 degrees") << fine << factor << far << true;
        QTest::newRow("a capacitor instead: -90 degrees") << fine << factor << filled(-90.0) << true;
        Raw saturated = fine;
        saturated[0] = RawParts{32767.0, -32768.0};
        QTest::newRow("the standard saturates at point 0") << saturated << factor << systemPhase() << true;
        // Nothing connected: every raw part 0, factors and offsets all alike.
        QTest::newRow("no standard connected") << Raw{} << filled(0.1 * 10000.0) << filled(0.0) << true;
    }
    void calibrationDoubtful()
    {
        QFETCH(Raw, raw);
        QFETCH(Values, factor);
        QFETCH(Values, offset);
        QFETCH(bool, doubtful);
        QCOMPARE(analysis::CalibrationDoubtful(raw, factor, offset), doubtful);
    }
};

// Starts a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSweepChecks)
#include "tst_sweepchecks.moc"
