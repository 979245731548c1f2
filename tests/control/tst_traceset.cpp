// The analysis window's traces: the live one follows the sweeps and keeps its
// visibility, stored ones are named after their time, each has a colour no
// other stored one has (a freed colour is the next one's), and the set holds
// eight at most.

#include "control/traceset.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <set>

using namespace na;

namespace {

engine::MeasuredSweep SweepOfMagnitude(double ohm)
{
    engine::MeasuredSweep s;
    s.magnitudeOhm.fill(ohm);
    return s;
}

analysis::ImpedanceTrace OnePoint(double ohm) { return {{1000}, {{ohm, 0}}}; }

}  // namespace

class TestTraceSet : public QObject {
    Q_OBJECT
private slots:
    void liveFollowsEverySweepAndKeepsItsVisibility()
    {
        control::TraceSet set;
        QSignalSpy changed(&set, &control::TraceSet::changed);
        QVERIFY(!set.live());
        QVERIFY(!set.storeLive(QTime(10, 0)));  // nothing to keep yet
        set.setLive(SweepOfMagnitude(100));
        QVERIFY(set.live());
        QCOMPARE(set.live()->points.size(), std::size_t(engine::kSweepPointCount));
        QCOMPARE(set.live()->points.frequencyHz[3], engine::SweepRequest{}.frequencyHz(3));
        QCOMPARE(set.live()->colourIndex, 0);
        set.setLiveVisible(false);
        set.setLive(SweepOfMagnitude(200));
        QCOMPARE(std::abs(set.live()->points.impedanceOhm[0]), 200.0);
        QVERIFY(!set.live()->visible);  // hidden stays hidden through the next sweep
        set.setLive(std::nullopt);
        QVERIFY(!set.live());
        QCOMPARE(changed.count(), 4);
    }

    void storedTracesKeepTheirPointsNamesAndColours()
    {
        control::TraceSet set;
        set.setLive(SweepOfMagnitude(100));
        QVERIFY(set.storeLive(QTime(14, 5, 9)));
        set.setLive(SweepOfMagnitude(300));  // the stored copy does not follow
        QCOMPARE(set.stored().size(), std::size_t(1));
        QCOMPARE(set.stored()[0].name, QStringLiteral("14:05:09"));
        QCOMPARE(std::abs(set.stored()[0].points.impedanceOhm[0]), 100.0);
        QVERIFY(set.add(QStringLiteral("零件 A"), OnePoint(5)));
        QVERIFY(set.add(QStringLiteral("零件 B"), OnePoint(6)));
        QCOMPARE(set.stored()[1].colourIndex, 2);
        QCOMPARE(set.stored()[2].colourIndex, 3);
        // A deleted trace's colour goes to the next one, never a second
        // trace with a colour in use.
        set.remove(1);
        QCOMPARE(set.stored()[1].name, QStringLiteral("零件 B"));
        QVERIFY(set.add(QStringLiteral("零件 C"), OnePoint(7)));
        QCOMPARE(set.stored().back().colourIndex, 2);
        set.setStoredVisible(0, false);
        QVERIFY(!set.stored()[0].visible);
        set.remove(7);  // out of range: nothing
        set.setStoredVisible(-1, false);
        QCOMPARE(set.stored().size(), std::size_t(3));
        QVERIFY(!set.add(QStringLiteral("empty"), {}));  // a trace without points is none
    }

    void eightAtMostEachInAColourOfItsOwn()
    {
        control::TraceSet set;
        set.setLive(SweepOfMagnitude(100));
        for (int i = 0; i < control::TraceSet::kMostStored; ++i)
            QVERIFY(set.storeLive(QTime(9, 0, i)));
        QVERIFY(set.isFull());
        QVERIFY(!set.storeLive(QTime(9, 1)));
        QVERIFY(!set.add(QStringLiteral("ninth"), OnePoint(1)));
        QCOMPARE(int(set.stored().size()), control::TraceSet::kMostStored);
        std::set<int> colours{set.live()->colourIndex};
        for (const control::Trace &t : set.stored())
            colours.insert(t.colourIndex);
        QCOMPARE(int(colours.size()), control::TraceSet::kMostStored + 1);
        QCOMPARE(*colours.rbegin(), control::TraceSet::kMostStored);
    }
};

QTEST_APPLESS_MAIN(TestTraceSet)
#include "tst_traceset.moc"
