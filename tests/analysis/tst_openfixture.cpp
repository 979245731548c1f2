// Whether an open measurement looks like an empty fixture.

#include "engine/openfixture.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

using namespace na;
using Complex = std::complex<double>;

// QTest::addColumn and QFETCH carry a whole set of points as one value, which needs the type
// declared as a metatype.
Q_DECLARE_METATYPE(engine::OpenPoints)

namespace {

// Ohms of the standard handed to LooksLikeOpen for each row; the fixed reactances 1500 and 2000
// below are multiples of it.
constexpr double kStandard = 1000;

// Every point the impedance z(f) at the default sweep's f = 5000 + 100 n.
template <typename Z>
engine::OpenPoints openOf(Z z)
{
    engine::OpenPoints open;
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        open[std::size_t(n)] = z(5000.0 + 100 * n);
    return open;
}

// 1/(j2πfC), a pure reactance at -90°: 3.3 pF at 5 kHz gives about 9.6 MΩ.
Complex capacitor(double farads, double f) { return 1.0 / Complex(0, 2 * std::numbers::pi * f * farads); }
Complex parallel(Complex a, Complex b) { return a * b / (a + b); }

}  // namespace

class TestOpenFixture : public QObject {
    Q_OBJECT
private slots:
    void looksLikeOpen_data()
    {
        QTest::addColumn<engine::OpenPoints>("open");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("an empty fixture's 3.3 pF") << openOf([](double f) { return capacitor(3.3e-12, f); }) << true;
        QTest::newRow("no valid point at all") << engine::OpenPoints{} << true;
        // At 5 kHz the capacitor is about 1447 Ω, so the pair reads about 823 Ω, below the
        // standard, and falls further as the frequency rises.
        QTest::newRow("1 kΩ ∥ 22 nF left in the fixture")
            << openOf([](double f) { return parallel(1000, capacitor(22e-9, f)); }) << false;
        // The magnitude is 1000 times the standard, so the angle alone has to reject this row.
        QTest::newRow("a high resistor, far from capacitive: 1 MΩ at 0°") << openOf([](double) { return Complex(1e6); })
                                                                          << false;
        QTest::newRow("an inductive reading: +90°") << openOf([](double) { return Complex(0, 1e6); }) << false;
        QTest::newRow("a capacitor too large: 1.5 × the standard at -90°")
            << openOf([](double) { return Complex(0, -1500); }) << false;
        // With the row before, this places the magnitude limit above 1.5 times the standard and no
        // higher than 2 times, at the same angle.
        QTest::newRow("2 × the standard at -90° is just an open") << openOf([](double) { return Complex(0, -2000); })
                                                                  << true;
        // -46° lies 44° from the ideal -90°; the next row's -44° lies 46° away, so the pair
        // brackets the angle limit.
        QTest::newRow("44° from capacitive is still one")
            << openOf([](double) { return std::polar(1e6, -46 * std::numbers::pi / 180); }) << true;
        QTest::newRow("46° from capacitive is not")
            << openOf([](double) { return std::polar(1e6, -44 * std::numbers::pi / 180); }) << false;
        engine::OpenPoints oneBad = openOf([](double f) { return capacitor(3.3e-12, f); });
        // 100 Ω at 0° in a single point must be enough to reject the whole set.
        oneBad[50] = Complex(100, 0);
        QTest::newRow("one point of a part among an open's") << oneBad << false;
        engine::OpenPoints nan = openOf([](double f) { return capacitor(3.3e-12, f); });
        // Comparisons with NaN are false, so a test that merely looks for values beyond a limit
        // would let this point through.
        nan[3] = Complex(std::numeric_limits<double>::quiet_NaN(), 0);
        QTest::newRow("a point that is not a number") << nan << false;
    }
    void looksLikeOpen()
    {
        QFETCH(engine::OpenPoints, open);
        QTEST(engine::LooksLikeOpen(open, kStandard), "accepted");
    }
};

QTEST_MAIN(TestOpenFixture)
#include "tst_openfixture.moc"
