// A marker's reading between points: each value linear in itself between
// the two points around the frequency, a point's own values on it, none
// outside the trace; and the delta to the reference marker.

#include "analysis/markerreading.h"

#include <QtTest>

#include <cmath>
#include <complex>

using namespace na::analysis;

namespace {

// Two points whose R, X, |Z| and phase all change: 3+4j Ω at 1 kHz, 8+6j Ω at 2 kHz.
ImpedanceTrace TwoPoints() { return {{1000, 2000}, {{3, 4}, {8, 6}}}; }

}  // namespace

class TestMarkerReading : public QObject {
    Q_OBJECT
private slots:
    void readsEachValueLinearInItself_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        const double phase0 = std::atan2(4.0, 3.0) * 180 / M_PI, phase1 = std::atan2(6.0, 8.0) * 180 / M_PI;
        QTest::newRow("on the first point: its own values") << 1000.0 << 5.0 << phase0 << 3.0 << 4.0;
        QTest::newRow("on the last point: its own values") << 2000.0 << 10.0 << phase1 << 8.0 << 6.0;
        // |Z| of the interpolated R and X would be |5.5+5j| = 7.43: the marker reads 7.5.
        QTest::newRow("half way: |Z| in |Z|, not from R and X")
            << 1500.0 << 7.5 << (phase0 + phase1) / 2 << 5.5 << 5.0;
        QTest::newRow("a quarter of the way") << 1250.0 << 6.25 << phase0 + (phase1 - phase0) / 4 << 4.25 << 4.5;
    }
    void readsEachValueLinearInItself()
    {
        QFETCH(double, hz);
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        QFETCH(double, r);
        QFETCH(double, x);
        const std::optional<MarkerReading> m = ReadMarker(TwoPoints(), TraceQuantity::Resistance, hz);
        QVERIFY(m);
        QCOMPARE(m->frequencyHz, hz);
        QVERIFY(std::abs(m->magnitudeOhm - magnitude) < 1e-9);
        QVERIFY(std::abs(m->phaseDeg - phase) < 1e-3);  // the points' own phase conversion
        QVERIFY(std::abs(m->rOhm - r) < 1e-9);
        QVERIFY(std::abs(m->xOhm - x) < 1e-9);
        QVERIFY(std::abs(m->value - r) < 1e-9);  // the view's quantity
    }

    void viewsQuantityAndOutsideTheTrace()
    {
        // Q = |X| / R: 4/3 and 6/8, linear in Q.
        const std::optional<MarkerReading> q = ReadMarker(TwoPoints(), TraceQuantity::Q, 1500);
        QVERIFY(q && std::abs(q->value - (4.0 / 3 + 0.75) / 2) < 1e-9);
        // Capacitance of an inductive part: none (NaN), not a number from nowhere.
        QVERIFY(std::isnan(ReadMarker(TwoPoints(), TraceQuantity::SeriesCapacitance, 1500)->value));
        QVERIFY(!ReadMarker(TwoPoints(), TraceQuantity::Magnitude, 999.999));
        QVERIFY(!ReadMarker(TwoPoints(), TraceQuantity::Magnitude, 2000.001));
        QVERIFY(!ReadMarker(ImpedanceTrace{}, TraceQuantity::Magnitude, 1000));
        const ImpedanceTrace single{{1000}, {{3, 4}}};
        QCOMPARE(ReadMarker(single, TraceQuantity::Magnitude, 1000)->magnitudeOhm, 5.0);
    }

    void deltaToTheReference_data()
    {
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("referencePhase");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain difference") << 30.0 << -20.0 << 50.0;
        QTest::newRow("across +180 folds back") << 170.0 << -170.0 << -20.0;
        QTest::newRow("across -180 folds back") << -170.0 << 170.0 << 20.0;
        QTest::newRow("exactly 180 stays +180") << 90.0 << -90.0 << 180.0;
    }
    void deltaToTheReference()
    {
        QFETCH(double, phase);
        QFETCH(double, referencePhase);
        QFETCH(double, expected);
        const MarkerReading m{2500, 300, phase, 0, 0, 0};
        const MarkerReading ref{1000, 100, referencePhase, 0, 0, 0};
        const MarkerDelta d = DeltaOf(m, ref);
        QCOMPARE(d.frequencyHz, 1500.0);
        QCOMPARE(d.magnitudeOhm, 200.0);
        QCOMPARE(d.ratio, 3.0);
        QCOMPARE(d.phaseDeg, expected);
    }
};

QTEST_APPLESS_MAIN(TestMarkerReading)
#include "tst_markerreading.moc"
