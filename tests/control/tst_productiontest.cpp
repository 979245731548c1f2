// The part test without a window: which sweeps it judges, what it counts,
// and what new limits or a reset do to the counters.

#include "control/productiontest.h"

#include <QSignalSpy>
#include <QtTest>

using namespace na;
using control::ProductionTest;
using Stage = control::ProductionTest::Stage;

namespace {

// A sweep whose every point reads `ohms` at 0 degrees.
engine::MeasuredSweep SweepOf(double ohms)
{
    engine::MeasuredSweep sweep;
    sweep.request.startHz = 5000;
    sweep.request.stepHz = 100;
    sweep.magnitudeOhm.fill(ohms);
    return sweep;
}

// |Z| at most 1000 Ω at 10 kHz.
analysis::Limit AtMost1k()
{
    analysis::Limit limit;
    limit.atHz = 10000;
    limit.max = 1000;
    return limit;
}

// Bins of 1 % and 5 % around 1000 Ω at 10 kHz.
analysis::Bins BinsOf1k()
{
    analysis::Bins bins;
    bins.quantity = analysis::Quantity::MagnitudeOhm;
    bins.atHz = 10000;
    bins.nominal = 1000;
    bins.tolerancesPercent = {1, 5};
    return bins;
}

}  // namespace

class TestProductionTest : public QObject {
    Q_OBJECT
private slots:
    // Only a sweep started since the last verdict, cancel or failure is
    // judged: the tail of a cancelled sweep never is.
    void whichSweepsAreJudged()
    {
        ProductionTest test;
        test.sweepStarted();
        QCOMPARE(test.stage(), Stage::Waiting);  // nothing to judge by yet
        QVERIFY(!test.judge(SweepOf(900)));

        test.setLimits({AtMost1k()}, std::nullopt);
        QVERIFY(test.isActive());
        QVERIFY(!test.judge(SweepOf(900)));  // not started
        test.sweepStarted();
        QCOMPARE(test.stage(), Stage::Measuring);
        const std::optional<analysis::Verdict> good = test.judge(SweepOf(900));
        QVERIFY(good && good->pass);
        QCOMPARE(test.stage(), Stage::Judged);
        QVERIFY(!test.judge(SweepOf(900)));  // judged once
        QCOMPARE(test.tally().tested, 1);

        test.sweepStarted();
        QVERIFY(!test.verdict());
        test.sweepAbandoned();
        QCOMPARE(test.stage(), Stage::NoVerdict);
        QVERIFY(!test.judge(SweepOf(1100)));
        QCOMPARE(test.tally().tested, 1);

        test.sweepStarted();
        const std::optional<analysis::Verdict> bad = test.judge(SweepOf(1100));
        QVERIFY(bad && !bad->pass);
        QCOMPARE(test.tally(), (ProductionTest::Tally{2, 1, 0, {}}));
    }

    // Good parts count into their bin (0: in none); bad parts into none.
    void binsCountGoodParts()
    {
        ProductionTest test;
        test.setLimits({}, BinsOf1k());
        QCOMPARE(test.tally().perBin, (std::vector<int>{0, 0, 0}));
        for (double ohms : {1005.0, 1030.0, 1008.0, 1200.0}) {
            test.sweepStarted();
            QVERIFY(test.judge(SweepOf(ohms)));
        }
        QCOMPARE(test.tally(), (ProductionTest::Tally{4, 4, 0, {1, 2, 1}}));
        test.setLimits({AtMost1k()}, BinsOf1k());
        test.sweepStarted();
        const std::optional<analysis::Verdict> bad = test.judge(SweepOf(1030));
        QVERIFY(bad && !bad->pass);
        QCOMPARE(test.tally(), (ProductionTest::Tally{1, 0, 0, {0, 0, 0}}));
    }

    // Other limits start afresh; the same ones and a reset of the counters
    // keep the verdict shown.
    // A part judged on a saturated point counts as tested, neither passed
    // nor into a bin, but as invalid.
    void invalidPartsCountApart()
    {
        ProductionTest test;
        test.setLimits({AtMost1k()}, BinsOf1k());
        engine::MeasuredSweep saturated = SweepOf(1005);
        saturated.quality.fill({engine::PointValidity::Valid, 0.01});
        saturated.quality[50].validity = engine::PointValidity::Saturated;  // 10000 Hz
        test.sweepStarted();
        const std::optional<analysis::Verdict> verdict = test.judge(saturated);
        QVERIFY(verdict && verdict->invalid && !verdict->pass);
        test.sweepStarted();
        QVERIFY(test.judge(SweepOf(1005)));
        QCOMPARE(test.tally(), (ProductionTest::Tally{2, 0, 1, {0, 0, 0}}));
    }

    void newLimitsAndResets()
    {
        ProductionTest test;
        QSignalSpy changed(&test, &ProductionTest::changed);
        test.setLimits({AtMost1k()}, std::nullopt);
        test.sweepStarted();
        test.judge(SweepOf(900));
        QCOMPARE(changed.count(), 3);

        test.setLimits({AtMost1k()}, std::nullopt);  // the same: nothing changes
        QCOMPARE(changed.count(), 3);
        QCOMPARE(test.tally().tested, 1);

        test.resetTally();
        QCOMPARE(changed.count(), 4);
        QCOMPARE(test.tally(), ProductionTest::Tally{});
        QCOMPARE(test.stage(), Stage::Judged);
        QVERIFY(test.verdict());

        test.setLimits({}, BinsOf1k());
        QCOMPARE(test.stage(), Stage::Waiting);
        QVERIFY(!test.verdict());
        QCOMPARE(test.tally().perBin.size(), std::size_t(3));

        test.setLimits({}, std::nullopt);
        QVERIFY(!test.isActive());
        test.sweepStarted();
        QCOMPARE(test.stage(), Stage::Waiting);
    }
};

QTEST_GUILESS_MAIN(TestProductionTest)
#include "tst_productiontest.moc"
