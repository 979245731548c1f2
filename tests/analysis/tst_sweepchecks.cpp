/*
 * Checks the two plausibility verdicts on a sweep: whether a measurement left the range, and
 * whether a calibration looks wrong. A table function builds one row per case, usually by taking a
 * good sweep and changing a single point, and the test of the same name fetches the row and
 * compares the verdict with the expected bool. Because the rest of the sweep stays good, a verdict
 * of true can be traced to the changed point. Limits are tried on both sides, so the rows also
 * settle which limits are inclusive.
 */
#include "analysis/sweepchecks.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <limits>

using namespace na;
using engine::RawParts;

namespace {

// The rows write to indices up to 103 through unchecked indexing, so the count must not fall below
// 104.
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
    Values a;
    // Point 0 lies at 5000 Hz and gives -2.75 degrees; point 103 lies at 15300 Hz and gives -4.295
    // degrees.
    for (int n = 0; n < kN; ++n)
        a[std::size_t(n)] = -2.0 - 3.0 * (5000.0 + 100.0 * n) / 20000.0;
    return a;
}

}  // namespace

// The metatype lets the arrays travel through QVariant in addColumn and QFETCH; the macro has to
// stand at global scope.
Q_DECLARE_METATYPE(Raw)
Q_DECLARE_METATYPE(Values)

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
        // 100000 is exactly ten times 10000, so the upper limit itself still counts as in range.
        QTest::newRow("100 kΩ: ten times the standard still reads") << fine << filled(100000.0) << false;
        Values high = filled(10000.0);
        high[60] = 100001.0;
        QTest::newRow("one point just above ten times") << fine << high << true;
        QTest::newRow("100 Ω: a hundredth still reads") << fine << filled(100.0) << false;
        Values low = filled(10000.0);
        low[0] = 99.9;
        QTest::newRow("one point just below a hundredth") << fine << low << true;
        Raw re = fine;
        // The magnitudes stay plausible here, so the raw limit has to be tested on its own.
        re[77].re = 32767.0;
        QTest::newRow("real part at 32767, |Z| plausible") << re << filled(10000.0) << true;
        Raw im = fine;
        im[103].im = -32768.0;
        QTest::newRow("imaginary part at -32768") << im << filled(10000.0) << true;
        Raw near = fine;
        near[5] = RawParts{32766.0, -32767.0};
        QTest::newRow("one step inside both limits") << near << filled(10000.0) << false;
        Values nan = filled(10000.0);
        // Every ordered comparison with NaN is false, so a plain "above or below" test would let
        // it pass.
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

    void calibrationDoubtful_data()
    {
        QTest::addColumn<Raw>("raw");
        QTest::addColumn<Values>("factor");
        QTest::addColumn<Values>("offset");
        QTest::addColumn<bool>("doubtful");
        const Raw fine = resistorRaw();
        // 3.0e7 is 10000 ohm times the raw magnitude of about 3000.
        const Values factor = filled(3.0e7);
        QTest::newRow("the 10 kΩ standard") << fine << factor << systemPhase() << false;
        Values spread2 = factor;
        spread2[0] = 1.5e7;
        spread2[103] = 3.0e7;
        QTest::newRow("factors spread exactly two times") << fine << spread2 << systemPhase() << false;
        Values spread = factor;
        // 3.0e7 / 1.49e7 is about 2.013, just past the allowed ratio of 2.
        spread[50] = 1.49e7;
        QTest::newRow("factors spread a little more than two times") << fine << spread << systemPhase() << true;
        Values zero = factor;
        zero[20] = 0.0;
        QTest::newRow("a factor of 0") << fine << zero << systemPhase() << true;
        Values inf = factor;
        inf[20] = std::numeric_limits<double>::infinity();
        QTest::newRow("an infinite factor") << fine << inf << systemPhase() << true;
        Values edge = systemPhase();
        edge[30] = -45.0;
        QTest::newRow("an offset of 45 degrees still a resistor's") << fine << factor << edge << false;
        Values far = systemPhase();
        // Positive, where the row before used a negative offset: the limit of 45 applies to both
        // signs.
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

QTEST_GUILESS_MAIN(TestSweepChecks)
#include "tst_sweepchecks.moc"
