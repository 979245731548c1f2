// The sweep model as the session's sink: what each kind of update changes,
// what it signals, and the values it keeps beside the points.

#include "control/sweepmodel.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

using namespace na;
using engine::PointUpdate;
using engine::PointValidity;
using engine::SweepPoint;

namespace {

// The frequency follows from the index (point 7 lies at 5000 + 100 * 7 = 5700 Hz) and z from the
// same magnitude and phase, so one point never contradicts itself. The index is not checked, which
// lets a test build points the model has to refuse.
SweepPoint Point(int n, double ohms, double degrees, engine::RawParts raw,
                 PointValidity validity = PointValidity::Valid)
{
    SweepPoint p;
    p.index = n;
    p.frequencyHz = 5000 + 100 * n;
    p.raw = raw;
    p.magnitudeOhm = ohms;
    p.phaseDeg = degrees;
    p.z = engine::ImpedanceOf(ohms, degrees);
    p.quality.validity = validity;
    return p;
}

}  // namespace

// Each slot builds its own model, so the tests share no state and may run in any order.
class TestSweepModel : public QObject {
    Q_OBJECT
private slots:
    void startsWithEveryPointMissing()
    {
        control::SweepModel model;
        for (int n = 0; n < engine::kPoints; ++n) {
            QCOMPARE(model.validity(n), PointValidity::Missing);
            QCOMPARE(model.magnitude(n), 0.0);
        }
        QVERIFY(!model.lastComplete());
        QVERIFY(!model.reference());
    }

    // Point 7 shown first as it arrived (10 kohm at -30 degrees, raw 300,
    // -400, saturated), then updated by a second point of the given kind.
    void updateKinds_data()
    {
        // Enums travel through the table as int; updateKinds casts the update back and compares
        // the validity as int.
        QTest::addColumn<int>("update");
        QTest::addColumn<double>("magnitude");  // afterwards
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("rawRe");
        QTest::addColumn<int>("validity");
        QTest::addColumn<bool>("signalled");
        QTest::newRow("live: the whole point") << int(PointUpdate::Live) << 5000.0 << 45.0 << 600.0
                                               << int(PointValidity::Valid) << true;
        QTest::newRow("mean: raw parts and validity stay") << int(PointUpdate::Mean) << 5000.0 << 45.0 << 300.0
                                                           << int(PointValidity::Saturated) << true;
        // This row mixes both points: 10000 ohm stays from the first, while the phase of 45, the
        // raw 600 and the validity come from the second.
        QTest::newRow("recorded: |Z| stays, nothing signalled")
            << int(PointUpdate::Recorded) << 10000.0 << 45.0 << 600.0 << int(PointValidity::Valid) << false;
    }
    void updateKinds()
    {
        QFETCH(int, update);
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        QFETCH(double, rawRe);
        QFETCH(int, validity);
        QFETCH(bool, signalled);
        control::SweepModel model;
        // It differs from the second point in magnitude, phase, raw parts and validity, so each
        // value read afterwards tells which of the two updates it came from.
        const SweepPoint first = Point(7, 10000, -30, {300, -400}, PointValidity::Saturated);
        model.updatePoints({&first, 1}, PointUpdate::Live);
        // Attached only after the first update, so that the count covers the second one alone.
        QSignalSpy changed(&model, &control::SweepModel::pointsChanged);
        const SweepPoint second = Point(7, 5000, 45, {600, 800});
        model.updatePoints({&second, 1}, PointUpdate(update));
        QCOMPARE(model.magnitude(7), magnitude);
        QCOMPARE(model.phase(7), phase);
        QCOMPARE(model.rawParts(7).re, rawRe);
        QCOMPARE(int(model.validity(7)), validity);
        // The count is checked before changed[0] is read: a failed QCOMPARE leaves the function,
        // so an empty spy is never indexed.
        QCOMPARE(changed.size(), signalled ? 1 : 0);
        if (signalled)
            QCOMPARE(changed[0], (QList<QVariant>{7, 7}));
        // The point as one value agrees with the parts read alone.
        const SweepPoint p = model.point(7);
        QCOMPARE(p.magnitudeOhm, model.magnitude(7));
        QCOMPARE(p.phaseDeg, model.phase(7));
        QCOMPARE(p.z, model.impedance(7));
        QCOMPARE(p.frequencyHz, 5700.0);
        // Its neighbours are untouched.
        QCOMPARE(model.validity(6), PointValidity::Missing);
        QCOMPARE(model.validity(8), PointValidity::Missing);
    }

    // A run's mean covers many points at once: one signal over their span.
    void meanOfManyPointsSignalsItsSpanOnce()
    {
        control::SweepModel model;
        std::vector<SweepPoint> mean;
        // Each magnitude encodes its index as 100 + n, so point 50 must read 150 and point 103
        // must read 203; a shifted write would show.
        for (int n = 3; n <= 103; ++n)
            mean.push_back(Point(n, 100.0 + n, 0, {}));
        QSignalSpy changed(&model, &control::SweepModel::pointsChanged);
        model.updatePoints(mean, PointUpdate::Mean);
        QCOMPARE(changed.size(), 1);
        // The signal's arguments are the first and the last index changed, both inclusive.
        QCOMPARE(changed[0], (QList<QVariant>{3, 103}));
        QCOMPARE(model.magnitude(103), 203.0);
        QCOMPARE(model.magnitudes()[50], 150.0);
        QCOMPARE(model.magnitude(2), 0.0);
    }

    void pointsBeyondTheStoreRaise_data()
    {
        QTest::addColumn<int>("n");
        // One index on each side of the store: a negative one, and one past the upper end.
        QTest::newRow("-1") << -1;
        QTest::newRow("111") << 111;
    }
    void pointsBeyondTheStoreRaise()
    {
        QFETCH(int, n);
        control::SweepModel model;
        QVERIFY_THROWS_EXCEPTION(engine::IndexError, model.magnitude(n));
        QVERIFY_THROWS_EXCEPTION(engine::IndexError, model.point(n));
        QSignalSpy changed(&model, &control::SweepModel::pointsChanged);
        const SweepPoint p = Point(n, 1, 0, {});
        QVERIFY_THROWS_EXCEPTION(engine::IndexError, model.updatePoints({&p, 1}, PointUpdate::Live));
        // The refused update must raise before it signals, or listeners would be told of a point
        // that does not exist.
        QCOMPARE(changed.size(), 0);
    }

    void completedSweepIsKeptAndSignalled()
    {
        control::SweepModel model;
        QSignalSpy completed(&model, &control::SweepModel::completed);
        engine::MeasuredSweep sweep;
        sweep.averages = 3;
        sweep.magnitudeOhm[10] = 47.0;
        model.sweepCompleted(sweep);
        QCOMPARE(completed.size(), 1);
        // The signal carries the sweep itself, so a listener can read it from the argument without
        // asking the model.
        QCOMPARE(completed[0].at(0).value<engine::MeasuredSweep>().averages, 3);
        QVERIFY(model.lastComplete());
        QCOMPARE(model.lastComplete()->magnitudeOhm[10], 47.0);
        // The reference is a sweep of its own, not the last one.
        model.setReference(sweep);
        // Changing the local sweep and completing it again tests two things: the model's reference
        // does not alias the caller's object, and a newly completed sweep does not replace it. It
        // still reads 47.
        sweep.magnitudeOhm[10] = 1.0;
        model.sweepCompleted(sweep);
        QCOMPARE(model.reference()->magnitudeOhm[10], 47.0);
        model.setReference(std::nullopt);
        QVERIFY(!model.reference());
    }
};

QTEST_GUILESS_MAIN(TestSweepModel)
#include "tst_sweepmodel.moc"
