// A host that calibrates on the standard resistor and then measures a load
// must read back that load's impedance from the simulated instrument.

#include "streamdecoder.h"

#include "sim/instrument.h"
#include "sim/loadmodel.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace na::sim;

namespace {

// The host's arithmetic per point: magnitude and phase in degrees.
struct HostPoint {
    double m;
    double phase;
};

HostPoint hostPoint(int re, int im)
{
    const double r = re, i = im;
    double m = std::sqrt(i * i + r * r);
    // Keeps the magnitude above zero, because the caller divides by it.
    if (m == 0)
        m = 0.1;
    // A zero R is replaced by 0.1 to avoid dividing by zero: I = 100 then gives about 89.94
    // degrees.
    double p = std::atan(i / (r == 0 ? 0.1 : r)) * 180 / 3.141592;
    if (r < 0 && i < 0)
        p -= 180;
    if (r < 0 && i > 0)
        p += 180;
    return {m, p};
}

// Runs one sweep on a fresh Instrument, so nothing carries over between calibration and
// measurement. The load must be text that parse accepts. A decoding error is only logged here; a
// stream that breaks off early returns fewer points, which the caller's count check catches.
QVector<QPair<int, int>> sweepPoints(const QString &load, int range, double start, double step, int drive)
{
    Instrument inst;
    inst.setRange(range);
    inst.setLoad(*LoadModel::parse(load));
    const DecodedStream d = DecodeStream(BytesOf(RunSweep(inst, RequestOf(start, step, drive, 30))));
    if (!d.error.isEmpty())
        qWarning("%s", qPrintable(d.error));
    return d.points;
}

}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void calibrateThenMeasure_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("load");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("drive");
        // offeredLoads within a decade of each feedback resistor, 5000 Hz up by 100 Hz.
        struct Row {
            int range;
            const char *name;
            const char *load;
        };
        const Row rows[] = {
            {0, "1k: a decade below", "100"},
            {0, "1k: a decade above", "10k"},
            {0, "1k: capacitor", "C=22n"},
            {0, "1k: inductor", "L=10m"},
            {0, "1k: R parallel C", "R=1k||C=10n"},
            {0, "1k: series RLC through its resonance near 10.7 kHz", "R=100,L=10m,C=22n"},
            {1, "10k: a decade below", "1k"},
            {1, "10k: a decade above", "100k"},
            {1, "10k: 4.7k", "4.7k"},
            {1, "10k: capacitor", "C=2.2n"},
            {1, "10k: inductor", "L=100m"},
            {1, "10k: R parallel C", "R=10k||C=1n"},
            {2, "100k: a decade below", "10k"},
            {2, "100k: a decade above", "1M"},
            {2, "100k: capacitor", "C=220p"},
            {2, "100k: series R and L", "R=50k,L=1"},
            {3, "1M: a decade below", "100k"},
            {3, "1M: a decade above", "10M"},
            {3, "1M: capacitor", "C=22p"},
            {3, "1M: R parallel C", "R=1M||C=10p"},
        };
        // With 104 points these sweeps run from 5000 to 15300 Hz, which takes in the 10.7 kHz
        // resonance.
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.range << QString::fromUtf8(r.load) << 5000.0 << 100.0 << 0;
        // Falls to 4700 Hz at the last point, which tests a negative step.
        QTest::newRow("10k: falling sweep from 15 kHz") << 1 << "C=2.2n" << 15000.0 << -100.0 << 0;
        QTest::newRow("10k: wide sweep, 1 kHz steps") << 1 << "R=20k||C=100p" << 1000.0 << 1000.0 << 0;
        QTest::newRow("10k: 1Vp-p X5") << 1 << "R=3.3k,C=10n" << 5000.0 << 100.0 << 6;
        QTest::newRow("1k: 2Vp-p X1") << 0 << "470" << 5000.0 << 100.0 << 1;
    }
    void calibrateThenMeasure()
    {
        QFETCH(int, range);
        QFETCH(QString, load);
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(int, drive);
        const double standard = kFeedbackOhms[range];
        // Both sweeps share range, start, step and drive, so the gain and phase shift common to
        // them cancel point by point. QString::number prints 1000000 as 1e+06, so parse has to
        // read that form too.
        const auto cal = sweepPoints(QString::number(standard), range, start, step, drive);
        const auto meas = sweepPoints(load, range, start, step, drive);
        // The counts must hold before the loop, which indexes both lists up to 103.
        QCOMPARE(cal.size(), 104);
        QCOMPARE(meas.size(), 104);
        const LoadModel model = *LoadModel::parse(load);

        for (int n = 0; n < 104; ++n) {
            const auto [re, im] = meas[n];
            // A reading at the 16-bit limit may be clipped, and its ratio to the calibration would
            // mean nothing.
            QVERIFY2(std::abs(re) < 32767 && std::abs(im) < 32767, "the row saturates: choose another load");
            const HostPoint c = hostPoint(cal[n].first, cal[n].second);
            const HostPoint p = hostPoint(re, im);
            // Reading magnitude varies inversely with impedance: if a 1000 ohm standard reads 2000
            // and the load reads 200, the load is 2000 * 1000 / 200 = 10000 ohms.
            const double factor = c.m * standard;
            const double magnitude = factor / p.m;
            double phase = p.phase - c.phase;
            // Both phases lie within 180 degrees of zero, so one turn is enough: 170 - (-150) =
            // 320 becomes -40.
            if (phase < -180)
                phase += 360;
            if (phase > 180)
                phase -= 360;

            const std::complex<double> z = model.impedance(start + n * step);
            const double wantPhase = std::arg(z) * 180 / std::numbers::pi;
            const QString where = QStringLiteral("point %1: |Z| %2 want %3, phase %4 want %5")
                                      .arg(n)
                                      .arg(magnitude)
                                      .arg(std::abs(z))
                                      .arg(phase)
                                      .arg(wantPhase);
            // Allows 1 percent in magnitude and half a degree in phase. The phases can be
            // subtracted without another wrap, since a network of R, L and C stays within 90
            // degrees of zero.
            QVERIFY2(std::fabs(magnitude / std::abs(z) - 1) < 0.01, qPrintable(where));
            QVERIFY2(std::fabs(phase - wantPhase) < 0.5, qPrintable(where));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
