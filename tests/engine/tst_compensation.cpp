// The open-circuit compensation against a fixture of known stray capacitance.

#include "engine/compensation.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace na;
using Complex = std::complex<double>;

namespace {

Complex Parallel(Complex a, Complex b)
{
    return 1.0 / (1.0 / a + 1.0 / b);
}

// A bench whose fixture adds jwCf across its terminals. The slot was
// calibrated on a standard (resistance in parallel with its own stray Cs)
// mounted in that fixture, taking it for `standardTaken`; a calibration maps
// the standard's reading onto that value and scales every reading alike.
struct FixtureBench {
    double omega;
    double fixtureF;
    Complex standardTrue;
    Complex standardTaken;

    Complex fixture() const { return 1.0 / Complex(0, omega * fixtureF); }
    Complex calibrate(Complex seen) const
    {
        return seen * standardTaken / Parallel(standardTrue, fixture());
    }
    Complex calibratedPart(Complex part) const { return calibrate(Parallel(part, fixture())); }
    Complex calibratedOpen() const { return calibrate(fixture()); }
};

double RelativeError(Complex actual, Complex expected)
{
    return std::abs(actual - expected) / std::abs(expected);
}

}  // namespace

class TestCompensation : public QObject {
    Q_OBJECT
private slots:
    void fixtureModel_data()
    {
        QTest::addColumn<double>("standardOhm");  // true resistance of the standard
        QTest::addColumn<double>("standardStrayF");
        QTest::addColumn<double>("takenOhm");     // what the calibration took it for
        QTest::addColumn<bool>("strayKnown");     // the calibration took it with its stray
        QTest::addColumn<double>("fixtureF");
        QTest::addColumn<double>("frequencyHz");
        QTest::addColumn<double>("partR");
        QTest::addColumn<double>("partX");
        QTest::addColumn<double>("expectedR");
        QTest::addColumn<double>("expectedX");

        // The part is recovered exactly on every range.
        QTest::newRow("1K: 470 ohm, 3 pF fixture")
            << 1e3 << 0.0 << 1e3 << false << 3e-12 << 15300.0 << 470.0 << 0.0 << 470.0 << 0.0;
        QTest::newRow("1K: 100 ohm + 10 mH + 22 nF near resonance, 5 pF")
            << 1e3 << 0.0 << 1e3 << false << 5e-12 << 10000.0 << 100.0 << -95.11302879065647
            << 100.0 << -95.11302879065647;
        QTest::newRow("10K: 4.7 kohm || 1 nF, 5 pF") << 1e4 << 0.0 << 1e4 << false << 5e-12
                                                    << 15000.0 << 3929.0510187857726
                                                    << -1740.4303720837595 << 3929.0510187857726
                                                    << -1740.4303720837595;
        QTest::newRow("100K: 220 kohm, 3 pF") << 1e5 << 0.0 << 1e5 << false << 3e-12 << 5000.0
                                              << 220e3 << 0.0 << 220e3 << 0.0;
        QTest::newRow("100K: 68 kohm || 220 pF, 5 pF")
            << 1e5 << 0.0 << 1e5 << false << 5e-12 << 5000.0 << 55697.37793309518
            << -26176.779611488382 << 55697.37793309518 << -26176.779611488382;
        QTest::newRow("1M: 470 kohm, 5 pF, the open below the standard")
            << 1e6 << 0.0 << 1e6 << false << 5e-12 << 15300.0 << 470e3 << 0.0 << 470e3 << 0.0;
        QTest::newRow("1M: 10 pF capacitor, 3 pF") << 1e6 << 0.0 << 1e6 << false << 3e-12
                                                   << 10000.0 << 0.0 << -1591549.4309189534 << 0.0
                                                   << -1591549.4309189534;
        // The standard's own stray is part of the value the calibration took.
        QTest::newRow("1K with the standard's own 0.5 pF") << 1e3 << 0.5e-12 << 1e3 << true << 3e-12
                                                          << 15300.0 << 470.0 << 0.0 << 470.0
                                                          << 0.0;
        QTest::newRow("100K with the standard's own 0.5 pF")
            << 1e5 << 0.5e-12 << 1e5 << true << 5e-12 << 5000.0 << 220e3 << 0.0 << 220e3 << 0.0;
        QTest::newRow("1M with the standard's own 0.3 pF") << 1e6 << 0.3e-12 << 1e6 << true
                                                          << 5e-12 << 15300.0 << 470e3 << 0.0
                                                          << 470e3 << 0.0;
        // The standard's true value.
        QTest::newRow("true 1010 ohm standard used as such: 500 ohm reads 500")
            << 1010.0 << 0.0 << 1010.0 << false << 3e-12 << 10000.0 << 500.0 << 0.0 << 500.0
            << 0.0;
        QTest::newRow("true 1010 ohm standard taken as 1000: 500 ohm reads 495")
            << 1010.0 << 0.0 << 1000.0 << false << 3e-12 << 10000.0 << 500.0 << 0.0
            << 495.0495049504951 << 0.0;
    }
    void fixtureModel()
    {
        QFETCH(double, standardOhm);
        QFETCH(double, standardStrayF);
        QFETCH(double, takenOhm);
        QFETCH(bool, strayKnown);
        QFETCH(double, fixtureF);
        QFETCH(double, frequencyHz);
        QFETCH(double, partR);
        QFETCH(double, partX);
        QFETCH(double, expectedR);
        QFETCH(double, expectedX);

        const double omega = 2 * std::numbers::pi * frequencyHz;
        const Complex standardTrue =
            standardStrayF > 0 ? Parallel(standardOhm, 1.0 / Complex(0, omega * standardStrayF))
                               : Complex(standardOhm);
        const Complex standardTaken = strayKnown ? standardTrue : Complex(takenOhm);
        const FixtureBench bench{omega, fixtureF, standardTrue, standardTaken};

        const Complex part(partR, partX);
        const Complex measured = bench.calibratedPart(part);
        // The fixture must be visible before the correction, or the row shows nothing.
        QVERIFY2(RelativeError(measured, part) > 1e-6,
                 qPrintable(QString::number(RelativeError(measured, part))));

        const Complex z = engine::CompensateOpen(measured, bench.calibratedOpen(), standardTaken);
        const Complex expected(expectedR, expectedX);
        QVERIFY2(RelativeError(z, expected) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2j, expected %3 %4j")
                                .arg(z.real(), 0, 'g', 15)
                                .arg(z.imag(), 0, 'g', 15)
                                .arg(expectedR, 0, 'g', 15)
                                .arg(expectedX, 0, 'g', 15)));
    }

    void noPartIsNotFinite()
    {
        const Complex open(1e5, -2e6);
        const Complex z = engine::CompensateOpen(open, open, 1e6);
        QVERIFY(!std::isfinite(std::abs(z)));
    }
};

QTEST_GUILESS_MAIN(TestCompensation)
#include "tst_compensation.moc"
