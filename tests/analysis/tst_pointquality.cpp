// A point's validity and the estimated uncertainty of its |Z|, from its raw
// parts and those of its calibration point.

#include "analysis/pointquality.h"
#include "protocol/wire.h"
#include "sim/instrument.h"
#include "sim/loadmodel.h"

#include <QtTest>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

using namespace na;
using engine::PointValidity;
using engine::RawParts;

// Lets an optional calibration be a test data column; the local alias Cal names the same type, so
// QFETCH finds it under either spelling.
Q_DECLARE_METATYPE(std::optional<na::engine::RawParts>)

class TestPointQuality : public QObject {
    Q_OBJECT
private slots:
    // The warnings a sweep's invalid points give, from its qualities: the
    // points out of range (saturated or silent) with their span, then the
    // weak; the damaged ones apart, in a text of their own.
    void validityWarnings_data()
    {
        using V = na::engine::PointValidity;
        // The pairs lie flat in one list: {6, Saturated, 7, Damaged} sets points 6 and 7. Indices
        // count from 0, while the expected texts count from 1.
        QTest::addColumn<QList<int>>("points");  // point index, validity as int, pairs
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("damaged");
        QTest::newRow("every point valid: nothing") << QList<int>{} << QStringList{} << false << QString();
        // Damaged points make the sweep invalid although the list of warning texts stays empty.
        QTest::newRow("damaged points at the first and the last: their own text only")
            << QList<int>{0, int(V::Damaged), 103, int(V::Damaged)} << QStringList{} << true
            << QStringLiteral("2 个点数据损坏");
        QTest::newRow("damaged beside saturated: neither counts the other")
            << QList<int>{6, int(V::Saturated), 7, int(V::Damaged)}
            << QStringList{QStringLiteral("1 个点超出量程，不可信（第 7 点）")} << true << QStringLiteral("1 个点数据损坏");
        // Indices 6, 40 and 85 are shown as the span 7 to 86; the count 3 takes saturated and
        // silent points together.
        QTest::newRow("saturated and silent together, first to last")
            << QList<int>{6, int(V::Saturated), 40, int(V::NoSignal), 85, int(V::Saturated)}
            << QStringList{QStringLiteral("3 个点超出量程，不可信（第 7–86 点）")} << true << QString();
        QTest::newRow("a single saturated point")
            << QList<int>{0, int(V::Saturated)} << QStringList{QStringLiteral("1 个点超出量程，不可信（第 1 点）")} << true
            << QString();
        QTest::newRow("weak points only")
            << QList<int>{2, int(V::Weak), 103, int(V::Weak)}
            << QStringList{QStringLiteral("2 个点信号太弱，误差可能超过 5%")} << true << QString();
        // The weak point has the lower index, but its text still follows the one for points out of
        // range.
        QTest::newRow("both, out of range first")
            << QList<int>{5, int(V::Weak), 103, int(V::NoSignal)}
            << QStringList{QStringLiteral("1 个点超出量程，不可信（第 104 点）"),
                           QStringLiteral("1 个点信号太弱，误差可能超过 5%")}
            << true << QString();
        // A missing point gives no text and does not count as invalid either.
        QTest::newRow("a point never received says nothing")
            << QList<int>{9, int(V::Missing)} << QStringList{} << false << QString();
    }
    void validityWarnings()
    {
        QFETCH(QList<int>, points);
        na::engine::MeasuredSweep sweep;
        // Points the row does not name must be valid, or they would add to the counts in the
        // texts.
        sweep.quality.fill({na::engine::PointValidity::Valid, 0.01});
        // Steps pair by pair; the test on i + 1 keeps an empty list, or one with an odd entry left
        // over, from being read past its end.
        for (int i = 0; i + 1 < points.size(); i += 2)
            sweep.quality[std::size_t(points[i])].validity = na::engine::PointValidity(points[i + 1]);
        QTEST(na::analysis::ValidityWarningTexts(sweep), "texts");
        QTEST(na::analysis::HasInvalidPoint(sweep), "invalid");
        QTEST(na::analysis::DamagedPointsText(sweep), "damaged");
    }

    void states_data()
    {
        using Cal = std::optional<RawParts>;
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<Cal>("calibration");
        QTest::addColumn<int>("validity");
        // A strong calibration: its share of the uncertainty is 100 * 3400 / 9160000, about 0.04
        // %, too little to make the strong points below weak.
        const Cal standard = RawParts{3000, -400};
        QTest::newRow("a strong point") << 1200.0 << 900.0 << standard << int(PointValidity::Valid);
        QTest::newRow("R at 32767") << 32767.0 << 10.0 << standard << int(PointValidity::Saturated);
        QTest::newRow("I at -32768") << 10.0 << -32768.0 << standard << int(PointValidity::Saturated);
        QTest::newRow("below -32768 is beyond the limit") << -40000.0 << 10.0 << standard
                                                          << int(PointValidity::Saturated);
        // One count inside each limit is still valid, so the limits are exactly 32767 and -32768.
        QTest::newRow("just inside both limits") << 32766.0 << -32767.0 << standard << int(PointValidity::Valid);
        QTest::newRow("the calibration saturated")
            << 1200.0 << 900.0 << Cal(RawParts{32767, -12}) << int(PointValidity::Saturated);
        // The calibration is not a whole count here, so comparing it exactly with -32768 would
        // miss the saturation; the check needs a small tolerance.
        QTest::newRow("the calibration a millionth inside its limit, as its phase gives it back")
            << 1200.0 << 900.0 << Cal(RawParts{-32767.99999, 3}) << int(PointValidity::Saturated);
        // A calibration of 2 counts alone gives 50 %, which would be weak; the saturated part has
        // to be judged first.
        QTest::newRow("saturation comes before weakness") << 32767.0 << 0.0 << Cal(RawParts{2, 0})
                                                          << int(PointValidity::Saturated);
        QTest::newRow("no signal: both parts 0") << 0.0 << 0.0 << standard << int(PointValidity::NoSignal);
        QTest::newRow("no signal without a calibration") << 0.0 << 0.0 << Cal() << int(PointValidity::NoSignal);
        // Only both parts at 0 mean no signal; 400 counts in one part give 0.25 %, well under the
        // weak limit.
        QTest::newRow("one part 0 is a signal") << 0.0 << 400.0 << standard << int(PointValidity::Valid);
        QTest::newRow("weak: 19 counts, 5.3 %") << 19.0 << 0.0 << Cal() << int(PointValidity::Weak);
        // 100 * 20 / 400 is exactly 5, so the limit itself still passes and only more than 5 % is
        // weak.
        QTest::newRow("exactly 5 % (20 counts) is not weak") << 20.0 << 0.0 << Cal() << int(PointValidity::Valid);
        // The calibration adds 100 / 3000, about 0.03 %, to the point's own 5 %, and the sum
        // exceeds the limit.
        QTest::newRow("the calibration's share tips it") << 20.0 << 0.0 << Cal(RawParts{3000, 0})
                                                         << int(PointValidity::Weak);
        // The point contributes only 0.03 %, but the calibration's 15 counts contribute 6.7 %.
        QTest::newRow("weak through a weak calibration") << 3000.0 << 0.0 << Cal(RawParts{15, 0})
                                                         << int(PointValidity::Weak);
    }
    void states()
    {
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(std::optional<RawParts>, calibration);
        QFETCH(int, validity);
        const engine::PointQuality q = engine::AssessPoint({re, im}, calibration);
        QCOMPARE(int(q.validity), validity);
        // valid() must be true for Valid alone, so a weak point counts as not valid too.
        QCOMPARE(q.valid(), validity == int(PointValidity::Valid));
    }

    // One count in each part, of the point and of its calibration, to first order.
    void uncertaintyFormula_data()
    {
        using Cal = std::optional<RawParts>;
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<Cal>("calibration");
        QTest::addColumn<double>("percent");
        // The sum of the absolute parts over the squared magnitude: 700 / 250000 is 0.28 %.
        QTest::newRow("300-400j alone") << 300.0 << -400.0 << Cal() << 100 * 700.0 / 250000;
        // The calibration's share, 500 / 250000 or 0.2 %, is added to the point's 0.28 %, giving
        // 0.48 %.
        QTest::newRow("with its calibration 500") << 300.0 << -400.0 << Cal(RawParts{500, 0})
                                                  << 100 * (700.0 / 250000 + 1.0 / 500);
        QTest::newRow("signs do not matter") << -300.0 << 400.0 << Cal(RawParts{0, -500})
                                             << 100 * (700.0 / 250000 + 1.0 / 500);
        // A magnitude of 0.1 stands in for zero, so the estimate is 100 / 0.1 = 1000 % instead of
        // a division by zero.
        QTest::newRow("no signal counts as 0.1") << 0.0 << 0.0 << Cal() << 1000.0;
    }
    void uncertaintyFormula()
    {
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(std::optional<RawParts>, calibration);
        QFETCH(double, percent);
        QCOMPARE(engine::MagnitudeUncertaintyPercent({re, im}, calibration), percent);
        // AssessPoint must carry the same figure as the direct call, also for the point without a
        // signal.
        QCOMPARE(engine::AssessPoint({re, im}, calibration).uncertaintyPercent, percent);
    }

    // Random loads measured by the simulated instrument, which rounds each
    // part to a count, against a calibration on the range's standard made
    // the same way: the error the quantisation leaves in |Z| lies below the
    // estimate for at least 95 % of the points that are not saturated and
    // have a signal, on every range and drive.
    void estimateCoversTheQuantisation()
    {
        // A fixed seed makes a failure repeatable. The order of the draws below matters too:
        // frequency, magnitude, then angle, so moving one changes all the loads.
        std::mt19937 random(20260103);
        std::uniform_real_distribution<double> decades(0.0, 8.0);  // 1 ohm .. 100 Mohm
        // Staying inside ±90° keeps the cosine, and with it R, positive for each drawn load.
        std::uniform_real_distribution<double> angle(-88.0, 88.0);
        // Drawn evenly in log2, so each octave from 100 Hz to 300 kHz is equally likely.
        std::uniform_real_distribution<double> octaves(std::log2(100.0), std::log2(300000.0));
        int judged = 0;
        int covered = 0;
        int weak = 0;
        for (int trial = 0; trial < 6000; ++trial) {
            sim::Instrument instrument;
            const int range = trial % 4;
            // The range changes with each trial and the drive with every fourth, so 32 trials run
            // through all pairs: trial 5 is range 1, drive 1.
            const std::uint8_t drive = std::uint8_t((trial / 4) % 8);
            instrument.setRange(range);
            const double hertz = std::exp2(octaves(random));
            const double magnitude = std::pow(10.0, decades(random));
            const double theta = angle(random) * std::numbers::pi / 180;
            const double r = magnitude * std::cos(theta);
            const double x = magnitude * std::sin(theta);
            const double w = 2 * std::numbers::pi * hertz;
            // The sign of X picks the part that gives this reactance at the drawn frequency: X =
            // -100 Ω at w = 10000 becomes C = 1e-6 F, X = +100 Ω becomes L = 0.01 H. 17 digits
            // keep the double intact through the text.
            const QString reactance = x < 0 ? QStringLiteral("C=%1").arg(-1 / (w * x), 0, 'g', 17)
                                            : QStringLiteral("L=%1").arg(x / w, 0, 'g', 17);
            const std::optional<sim::LoadModel> load =
                sim::LoadModel::parse(QStringLiteral("R=%1,").arg(r, 0, 'g', 17) + reactance);
            QVERIFY(load);
            const double standard = sim::kFeedbackOhms[range];
            // The standard is measured first, at the same range, frequency and drive as the load
            // after it, because the reading is formed from the ratio of the two.
            instrument.setLoad(sim::LoadModel::resistor(standard));
            const sim::RawPoint c = instrument.rawPoint(hertz, drive);
            instrument.setLoad(*load);
            // The reference is the impedance the simulated instrument itself sees at its
            // terminals, not the drawn magnitude.
            const double trueMagnitude = std::abs(instrument.terminalImpedance(hertz));
            const sim::RawPoint m = instrument.rawPoint(hertz, drive);

            const RawParts measured{double(m.re), double(m.im)};
            const RawParts calibration{double(c.re), double(c.im)};
            const engine::PointQuality q = engine::AssessPoint(measured, calibration);
            // Saturated parts no longer follow the load, and a silent point would put a zero
            // magnitude in the divisor below. Weak points stay in, since the estimate has to hold
            // for them as well.
            if (q.validity == PointValidity::Saturated || q.validity == PointValidity::NoSignal)
                continue;
            weak += q.validity == PointValidity::Weak;
            // |Z| as the program computes it: the standard times |c| / |m|.
            const double read = standard * engine::PolarOfRaw(calibration.re, calibration.im).magnitude
                                / engine::PolarOfRaw(measured.re, measured.im).magnitude;
            // The relative error of the reading: 103 Ω read for a true 100 Ω is 3 %.
            const double errorPercent = 100 * std::abs(read / trueMagnitude - 1);
            ++judged;
            covered += errorPercent <= q.uncertaintyPercent;
        }
        // Enough points of every kind took part, weak ones among them.
        QVERIFY2(judged > 2000 && weak > 50, qPrintable(QStringLiteral("%1 judged, %2 weak").arg(judged).arg(weak)));
        // The estimate is first order and not a strict bound, so a share of points may exceed it:
        // of 4000 judged, 3800 must be covered.
        QVERIFY2(covered >= 0.95 * judged, qPrintable(QStringLiteral("%1 of %2 covered").arg(covered).arg(judged)));
    }
};

QTEST_APPLESS_MAIN(TestPointQuality)
#include "tst_pointquality.moc"
