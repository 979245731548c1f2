/*
 * Checks the quantities derived from an impedance R + jX at a frequency, and the texts that show
 * such values with unit prefixes. The first table holds Q, D and the elements of the series and
 * parallel equivalents, compared through helpers that treat infinite and absent values apart from
 * ordinary ones. The second names a kind of value that picks the formatter, which then runs under
 * the row's own locale. That locale is process-wide, so the test saves and restores it.
 */
#include "analysis/derivedquantities.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <optional>

using namespace na;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// In the tables: the element is absent.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// Worked values are written with ten significant digits.
bool Close(double actual, double expected)
{
    // Infinity minus infinity is NaN and would fail the comparison below, so infinite values are
    // compared directly, which also checks their sign.
    if (std::isinf(expected))
        return actual == expected;
    // Rounding to ten digits shifts a value by at most 5e-10 of itself, which fits within 1e-9.
    // The 1e-300 gives a trace of slack where the expected value is zero.
    return std::abs(actual - expected) <= 1e-9 * std::abs(expected) + 1e-300;
}

QString Mismatch(const char *what, double actual, double expected)
{
    return QStringLiteral("%1: %2, expected %3")
        .arg(QLatin1String(what))
        .arg(actual, 0, 'g', 12)
        .arg(expected, 0, 'g', 12);
}

// A failing check returns from this helper, not from the calling test. The row is marked as
// failed, but the caller goes on, so a wrong Ls does not hide a wrong Cs.
void CheckOptional(const char *what, std::optional<double> actual, double expected)
{
    // NaN is unequal even to itself, so the marker has to be recognised with isnan.
    if (std::isnan(expected)) {
        // value_or lets the message be built even when the optional is empty, which is the passing
        // case here.
        QVERIFY2(!actual, qPrintable(Mismatch(what, actual.value_or(0), expected)));
        return;
    }
    // Must come first: it returns on an empty optional, and the next check dereferences it.
    QVERIFY2(actual.has_value(), qPrintable(QStringLiteral("%1 missing").arg(QLatin1String(what))));
    QVERIFY2(Close(*actual, expected), qPrintable(Mismatch(what, *actual, expected)));
}

}  // namespace

class TestDerivedQuantities : public QObject {
    Q_OBJECT
private slots:
    void quantities_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("d");
        // The sign of X decides which element columns are filled: positive gives ls and lp,
        // negative cs and cp, zero neither pair.
        QTest::addColumn<double>("ls");
        QTest::addColumn<double>("cs");
        // The parallel values come from the admittance 1/(R + jX), so Rp = (R^2 + X^2) / R. For
        // the first coil that is 404784 / 100 = 4047.84 ohm, and Lp = (R^2 + X^2) / (wX) = 0.10253
        // H.
        QTest::addColumn<double>("rp");
        QTest::addColumn<double>("lp");
        QTest::addColumn<double>("cp");

        // 100 mH with 100 ohm at 1 kHz: X = 628.3185307.
        QTest::newRow("coil: Ls from X, Lp and Rp from the admittance")
            << 100.0 << 628.3185307179587 << 1000.0 << 6.283185307 << 0.1591549431 << 0.1 << kNone
            << 4047.84176 << 0.1025330296 << kNone;
        // 22 nF with 10 ohm at 10 kHz: X = -723.4315595.
        QTest::newRow("capacitor: Cs = -1/(wX), Cp = B/w slightly below it")
            << 10.0 << -723.4315595086151 << 10000.0 << 72.34315595 << 0.01382300768 << kNone
            << 2.2e-8 << 52345.32213 << kNone << 2.199579714e-8;
        // w = 2 pi * 12000 = 75398, so Cs = 1 / (75398 * 2e6) = 6.63 pF and Cp = 2e6 / (75398 *
        // 5e12) = 5.31 pF. With this much loss the two differ by a quarter.
        QTest::newRow("megohm part: w uses the frequency, not the period")
            << 1e6 << -2e6 << 12000.0 << 2.0 << 0.5 << kNone << 6.631455962e-12 << 5e6 << kNone
            << 5.30516477e-12;
        QTest::newRow("resistor: no reactive element, D infinite")
            << 47.0 << 0.0 << 5000.0 << 0.0 << kInf << kNone << kNone << 47.0 << kNone << kNone;
        // R = 0 makes both X/R and (R^2 + X^2)/R divide by zero, and the expected answer is
        // infinity. Without loss the series and parallel inductances coincide.
        QTest::newRow("lossless coil: Q and Rp infinite, Lp = Ls")
            << 0.0 << 500.0 << 8000.0 << kInf << 0.0 << 0.009947183943 << kNone << kInf
            << 0.009947183943 << kNone;
        QTest::newRow("lossless capacitor: Q infinite, Cp = Cs")
            << 0.0 << -500.0 << 8000.0 << kInf << 0.0 << kNone << 3.978873577e-8 << kInf << kNone
            << 3.978873577e-8;
        // Q = 100 / -5 = -20 and Rp = 10025 / -5 = -2005 ohm. Taking the size of R anywhere on the
        // way would lose the sign.
        QTest::newRow("negative R of an overshooting calibration keeps its sign")
            << -5.0 << 100.0 << 10000.0 << -20.0 << -0.05 << 0.001591549431 << kNone << -2005.0
            << 0.001595528304 << kNone;
        // Both ratios are 0/0 here, which plain division turns into NaN, so the expected
        // infinities need a case of their own.
        QTest::newRow("short: Q and D infinite, Rp 0, no element")
            << 0.0 << 0.0 << 10000.0 << kInf << kInf << kNone << kNone << 0.0 << kNone << kNone;
    }
    void quantities()
    {
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(double, f);
        QFETCH(double, q);
        QFETCH(double, d);
        QFETCH(double, ls);
        QFETCH(double, cs);
        QFETCH(double, rp);
        QFETCH(double, lp);
        QFETCH(double, cp);

        // The braces build the impedance from R and X; the frequency is in hertz, not radians per
        // second.
        const analysis::DerivedQuantities v = analysis::DeriveQuantities({r, x}, f);
        QCOMPARE(v.rOhm, r);
        QCOMPARE(v.xOhm, x);
        QVERIFY2(Close(v.q, q), qPrintable(Mismatch("Q", v.q, q)));
        QVERIFY2(Close(v.d, d), qPrintable(Mismatch("D", v.d, d)));
        QCOMPARE(v.series.rOhm, r);
        CheckOptional("Ls", v.series.lH, ls);
        CheckOptional("Cs", v.series.cF, cs);
        QVERIFY2(Close(v.parallel.rOhm, rp), qPrintable(Mismatch("Rp", v.parallel.rOhm, rp)));
        CheckOptional("Lp", v.parallel.lH, lp);
        CheckOptional("Cp", v.parallel.cF, cp);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");

        QTest::newRow("trailing zeros kept: 100.0 Ω") << "R" << 100.0 << "en_US" << "100.0 Ω";
        QTest::newRow("milliohms") << "R" << 0.0123 << "en_US" << "12.30 mΩ";
        // There is no smaller prefix to move to, so the four digits are kept by adding decimals:
        // 0.00005 ohm is 0.05000 mΩ.
        QTest::newRow("below 1 mΩ stays in mΩ with four significant digits")
            << "R" << 0.00005 << "en_US" << "0.05000 mΩ";
        // Four digits turn 999.96 into 1000, which has to move on to the next prefix. The prefix
        // therefore depends on the rounded value; 999.94 in the next row rounds to 999.9 and
        // stays.
        QTest::newRow("rounding up carries into kΩ") << "R" << 999.96 << "en_US" << "1.000 kΩ";
        QTest::newRow("just below the carry stays in Ω") << "R" << 999.94 << "en_US" << "999.9 Ω";
        QTest::newRow("kilohms") << "R" << 52345.32 << "en_US" << "52.35 kΩ";
        QTest::newRow("megohms") << "R" << 4.7e6 << "en_US" << "4.700 MΩ";
        QTest::newRow("beyond MΩ: no larger prefix, four digits in grouped form")
            << "R" << 1.2e10 << "en_US" << "12,000 MΩ";
        QTest::newRow("negative resistance") << "R" << -12.3456 << "en_US" << "-12.35 Ω";
        // Zero has no leading digit to choose a prefix by, so it is expected in the plain unit.
        QTest::newRow("zero resistance in Ω") << "R" << 0.0 << "en_US" << "0.000 Ω";
        QTest::newRow("infinite resistance") << "R" << kInf << "en_US" << "∞";
        QTest::newRow("picofarads") << "C" << 4.7e-12 << "en_US" << "4.700 pF";
        QTest::newRow("below 1 pF stays in pF") << "C" << 0.33e-12 << "en_US" << "0.3300 pF";
        QTest::newRow("nanofarads") << "C" << 2.2e-8 << "en_US" << "22.00 nF";
        QTest::newRow("1 µF exactly") << "C" << 1e-6 << "en_US" << "1.000 µF";
        QTest::newRow("beyond µF stays in µF") << "C" << 2.2e-3 << "en_US" << "2,200 µF";
        QTest::newRow("nanohenries") << "L" << 5e-9 << "en_US" << "5.000 nH";
        QTest::newRow("below 1 nH stays in nH") << "L" << 0.2e-9 << "en_US" << "0.2000 nH";
        QTest::newRow("microhenries") << "L" << 47e-6 << "en_US" << "47.00 µH";
        QTest::newRow("rounding up carries into mH") << "L" << 999.99e-6 << "en_US" << "1.000 mH";
        QTest::newRow("millihenries") << "L" << 0.009947183943 << "en_US" << "9.947 mH";
        QTest::newRow("henries, above 1000 H no larger prefix") << "L" << 1500.0 << "en_US"
                                                               << "1,500 H";
        QTest::newRow("resonance in kHz") << "f" << 10730.3 << "en_US" << "10.73 kHz";
        QTest::newRow("low frequency in Hz") << "f" << 50.0 << "en_US" << "50.00 Hz";
        // 999.999 kHz rounds to 1000 kHz, so the carry applies between prefixes as well as from
        // the plain unit.
        QTest::newRow("frequency carries into MHz") << "f" << 999999.0 << "en_US" << "1.000 MHz";
        QTest::newRow("Q") << "ratio" << 6.742 << "en_US" << "6.742";
        QTest::newRow("small D keeps four significant digits")
            << "ratio" << 0.00148324 << "en_US" << "0.001483";
        // 12345 lies halfway between 12340 and 12350, and the upper one is expected. A ratio has
        // no prefix, so digits beyond the fourth become zeros.
        QTest::newRow("large Q: four significant digits") << "ratio" << 12345.0 << "en_US" << "12,350";
        QTest::newRow("infinite D") << "ratio" << kInf << "en_US" << "∞";
        // The comma is the German decimal mark, so this is a little over one kilohm. In the next
        // row the point separates thousands, and the text means 2200 µF.
        QTest::newRow("regional decimal comma") << "R" << 1234.5 << "de_DE" << "1,235 kΩ";
        QTest::newRow("regional grouping point") << "C" << 2.2e-3 << "de_DE" << "2.200 µF";
        QTest::newRow("Chinese format") << "L" << 0.0102533 << "zh_CN" << "10.25 mH";
    }
    void texts()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, locale);
        QFETCH(QString, text);

        // A default-constructed QLocale is the current default, kept here so that it can be put
        // back.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QString actual;
        // Any kind without a branch of its own ends up in RatioText, so a new kind in the table
        // needs a new branch here.
        if (kind == "R")
            actual = analysis::ResistanceText(value);
        else if (kind == "C")
            actual = analysis::CapacitanceText(value);
        else if (kind == "L")
            actual = analysis::InductanceText(value);
        else if (kind == "f")
            actual = analysis::PrefixedFrequencyText(value);
        else
            actual = analysis::RatioText(value);
        // Restored ahead of the comparison, since a mismatch leaves the function immediately.
        QLocale::setDefault(saved);
        QCOMPARE(actual, text);
    }
};

QTEST_GUILESS_MAIN(TestDerivedQuantities)
#include "tst_derivedquantities.moc"
