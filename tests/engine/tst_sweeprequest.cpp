// The bounds of a sweep request that the entries, the setup and calibration
// files and the command line all hold: the end frequency, the start and the
// settling cycles; the frequencies the instrument can synthesise.

#include "engine/measurement.h"

#include <QtTest>

#include <limits>

using na::engine::SweepRequest;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// Qt Test pairs each "_data" slot with the slot of the same name and runs that one once per row.
// The values of a row are streamed in the order of its addColumn calls, and QFETCH looks them up
// by column name and type, so a column renamed, retyped or moved has to change in both slots and
// in the rows.
class TestSweepRequest : public QObject {
    Q_OBJECT
private slots:
    void endBound_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("end");
        QTest::addColumn<bool>("passes");
        QTest::newRow("defaults: 15000 Hz") << 5000.0 << 100.0 << 15000.0 << false;
        QTest::newRow("end exactly at 400000 Hz stays") << 390000.0 << 100.0 << 400000.0 << false;
        QTest::newRow("end one hertz above passes") << 390001.0 << 100.0 << 400001.0 << true;
        // 100 × 4000 is exactly 400000 and stays; counting to the last point, 103 × 4000 = 412000,
        // would pass the bound.
        QTest::newRow("the end is 100 steps up, not 103") << 0.0 << 4000.0 << 400000.0 << false;
        // The excess is 100 × 0.0001 = 0.01 Hz, so a bound check that rounds to whole hertz would
        // miss it.
        QTest::newRow("step that makes it pass by a hundredth") << 0.0 << 4000.0001 << 400000.01 << true;
        QTest::newRow("a negative step has no lower bound") << 0.0 << -1e9 << -1e11 << false;
        QTest::newRow("an infinite start passes") << kInf << 0.0 << kInf << true;
        // Infinity plus 100 times minus infinity is NaN, and every ordered comparison with NaN is
        // false, so this bound alone does not stop such a request.
        QTest::newRow("an end that is no number does not pass") << kInf << -kInf << kNaN << false;
    }
    void endBound()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(double, end);
        QFETCH(bool, passes);
        const double computed = SweepRequest::endHz(start, step);
        // NaN is unequal even to itself, so that row is checked by kind and not by value.
        if (std::isnan(end))
            QVERIFY(std::isnan(computed));
        else
            QCOMPARE(computed, end);
        QCOMPARE(SweepRequest::endPassesBound(start, step), passes);
        SweepRequest request;
        request.startHz = start;
        request.stepHz = step;
        // The static check and a comparison made on a filled request must agree, for the NaN row
        // too.
        QCOMPARE(request.endHz() > SweepRequest::kHighestEndHz, passes);
    }

    // A start has to be finite, whole and not negative; 0 itself is allowed.
    void startBound_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("within");
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("the default") << 5000.0 << true;
        QTest::newRow("negative") << -1.0 << false;
        QTest::newRow("a fraction") << 5000.5 << false;
        QTest::newRow("infinite") << kInf << false;
        QTest::newRow("no number") << kNaN << false;
    }
    void startBound()
    {
        QFETCH(double, start);
        QFETCH(bool, within);
        QCOMPARE(SweepRequest::startWithinBound(start), within);
    }

    void pointsBeyondInstrument_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("first");  // -1: every point can be made
        QTest::newRow("the defaults") << 5000.0 << 100.0 << -1;
        // 345496 + 103 × 1 = 345599. The limit comes from the 24-bit word: 2^24 × 675 / 32768 =
        // 345600 Hz is the first frequency that no longer fits.
        QTest::newRow("last point exactly at 345599 Hz") << 345496.0 << 1.0 << -1;
        QTest::newRow("last point at 345600 Hz") << 345497.0 << 1.0 << 103;
        QTest::newRow("a flat sweep at 345599 Hz") << 345599.0 << 0.0 << -1;
        QTest::newRow("a flat sweep at 345600 Hz") << 345600.0 << 0.0 << 0;
        // The end, 20000 + 100 × 3800 = 400000, passes the other check, yet point 85 is at 343000
        // Hz and point 86 at 346800 Hz. The two bounds are independent.
        QTest::newRow("end in bounds, points 86 on beyond the word") << 20000.0 << 3800.0 << 86;
        // 103 - 103 × 1 = 0, and 0 Hz still counts as within range; starting one hertz lower puts
        // point 103 at -1 Hz.
        QTest::newRow("a negative step reaches 0 Hz at the last point") << 103.0 << -1.0 << -1;
        QTest::newRow("a negative step below 0 Hz") << 102.0 << -1.0 << 103;
        QTest::newRow("a fraction of a hertz below 0") << 0.0 << -0.5 << 1;
        QTest::newRow("no number") << kNaN << 100.0 << 0;
    }
    void pointsBeyondInstrument()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(int, first);
        SweepRequest request;
        request.startHz = start;
        request.stepHz = step;
        // Point indices start at 0, so -1 can stand for the empty optional without hiding a real
        // result.
        QCOMPARE(request.firstPointBeyondInstrument().value_or(-1), first);
    }

    // The frequency the words make, not start + n × step.
    void synthesisedFrequencyOfAnOverflow() { QVERIFY(std::isnan(SweepRequest{5000, -1e12}.synthesisedHz(1))); }

    void synthesisedFrequency_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("point");
        QTest::addColumn<double>("hertz");
        // 5000 Hz is word 242726 (5000 × 32768 / 675 = 242725.9...), 100 Hz is 4855.
        QTest::newRow("default start") << 5000.0 << 100.0 << 0 << 242726 * 675.0 / 32768;
        QTest::newRow("default last point") << 5000.0 << 100.0 << 103 << (242726 + 103 * 4855) * 675.0 / 32768;
        // Start and step are rounded to words separately: 10 Hz is 485.45, so 485, and 1 Hz is
        // 48.55, so 49. The step's error is multiplied by the point index, giving about 110.9 Hz
        // here instead of 110.
        QTest::newRow("10 Hz in steps of 1 Hz") << 10.0 << 1.0 << 100 << (485 + 100 * 49) * 675.0 / 32768;
        QTest::newRow("0 Hz is exact") << 0.0 << 0.0 << 50 << 0.0;
        QTest::newRow("a falling sweep falls: 20000 Hz in steps of -100 Hz")
            << 20000.0 << -100.0 << 100 << (970904 - 100 * 4855) * 675.0 / 32768;
        // 390000 Hz is word 18932622, beyond 24 bits: the instrument makes 44.4 kHz.
        QTest::newRow("beyond the word it wraps round") << 390000.0 << 100.0 << 0
                                                        << (18932622 - 16777216) * 675.0 / 32768;
    }
    void synthesisedFrequency()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(int, point);
        QFETCH(double, hertz);
        SweepRequest request;
        request.startHz = start;
        request.stepHz = step;
        QCOMPARE(request.synthesisedHz(point), hertz);
        // One word is 675 / 32768, about 0.0206 Hz. Half a word of error in the start and in each
        // of up to 103 steps adds up to 104 × 0.0103, about 1.07 Hz, hence 1.1. Sweeps beyond the
        // word are left out because wrapping moves them much further.
        if (!request.firstPointBeyondInstrument())
            QVERIFY(std::abs(request.synthesisedHz(point) - request.frequencyHz(point)) < 1.1);
    }

    // Cycles must be a whole number from 1 to 255.
    void cyclesBound_data()
    {
        QTest::addColumn<double>("cycles");
        QTest::addColumn<bool>("within");
        QTest::newRow("fewest, 1") << 1.0 << true;
        QTest::newRow("the default, 30") << 30.0 << true;
        QTest::newRow("most, 255") << 255.0 << true;
        QTest::newRow("0, which only the byte carries") << 0.0 << false;
        QTest::newRow("256, beyond the byte") << 256.0 << false;
        QTest::newRow("a fraction") << 30.5 << false;
        QTest::newRow("no number") << kNaN << false;
    }
    void cyclesBound()
    {
        QFETCH(double, cycles);
        QFETCH(bool, within);
        QCOMPARE(SweepRequest::cyclesWithinBound(cycles), within);
    }
};

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestSweepRequest)
#include "tst_sweeprequest.moc"
