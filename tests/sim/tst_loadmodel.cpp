/*
 * Checks the load text grammar and the arithmetic behind it. Accepted texts go through
 * LoadModel::parse and then impedance, and the complex result is compared with values built here
 * from the ideal formulas for R, L and C. Further tables cover refused texts and their messages,
 * frequencies where the ideal formula gives zero or infinity, the bare-value parsers for
 * capacitance and resistance, and the comparison of two networks. Each test slot runs once per row
 * of its _data partner, and the rows share no state.
 */
#include "sim/loadmodel.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using na::sim::LoadModel;
using Complex = std::complex<double>;

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Ideal reactance +j·2πfL: 1 mH at 1000 Hz gives about +6.28j ohms.
Complex inductor(double henry, double hz) { return {0.0, kTwoPi * hz * henry}; }
// Ideal reactance -j/(2πfC): 1 µF at 1000 Hz gives about -159j ohms. Neither argument may be zero,
// so rows at 0 Hz state their expected value directly.
Complex capacitor(double farad, double hz) { return {0.0, -1.0 / (kTwoPi * hz * farad)}; }
}  // namespace

// Lets Complex serve as a test column type. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Complex)

class TestLoadModel : public QObject {
    Q_OBJECT
private slots:
    // Values are streamed in column order and their types must match the columns exactly, which is
    // why a literal frequency is written 2000.0 and not 2000.
    void parsesAndComputes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hz");
        QTest::addColumn<Complex>("z");
        const double f = 10000;
        QTest::newRow("kilo") << "10k" << f << Complex(1e4, 0);
        QTest::newRow("decimal kilo") << "4.7k" << f << Complex(4700, 0);
        QTest::newRow("plain ohms") << "100" << f << Complex(100, 0);
        // Case separates M from m, a factor of 1e9, while k and K read alike. Folding the whole
        // text to one case would break these rows.
        QTest::newRow("mega is not milli") << "1M" << f << Complex(1e6, 0);
        QTest::newRow("milli is not mega") << "1m" << f << Complex(1e-3, 0);
        QTest::newRow("capital K") << "10K" << f << Complex(1e4, 0);
        QTest::newRow("exponent") << "2.2e3" << f << Complex(2200, 0);
        // U+03A9 is the Greek letter and U+2126 the separate ohm sign. They look alike but are
        // different characters, so each has a row.
        QTest::newRow("omega sign ignored") << "1k\u03A9" << f << Complex(1e3, 0);
        QTest::newRow("ohm sign ignored") << "1k\u2126" << f << Complex(1e3, 0);
        QTest::newRow("ohm word ignored") << "220ohm" << f << Complex(220, 0);
        QTest::newRow("milliohm with unit") << "5mohm" << f << Complex(5e-3, 0);
        QTest::newRow("named resistor") << "R=10k" << f << Complex(1e4, 0);
        // A comma joins elements in series, so impedances add: at 10 kHz this is 10 + 62.8j -
        // 72.3j, about 10 - 9.5j ohms.
        QTest::newRow("series RLC") << "R=10,L=1m,C=220n" << f
                                    << Complex(10, 0) + inductor(1e-3, f) + capacitor(220e-9, f);
        QTest::newRow("series in any order with blanks") << " C=220n , r = 10 " << f
                                                         << Complex(10, 0) + capacitor(220e-9, f);
        QTest::newRow("series subset L and C") << "L=1m,C=220n" << 2000.0
                                               << inductor(1e-3, 2000) + capacitor(220e-9, 2000);
        QTest::newRow("micro as u") << "C=1u" << 1000.0 << capacitor(1e-6, 1000);
        QTest::newRow("micro sign") << "C=1\u00B5" << 1000.0 << capacitor(1e-6, 1000);
        // The escape takes exactly four hex digits, so the text is 1, mu, then the letter F as the
        // farad unit.
        QTest::newRow("greek mu with farad") << "C=1\u03BCF" << 1000.0 << capacitor(1e-6, 1000);
        QTest::newRow("pico") << "C=100p" << f << capacitor(100e-12, f);
        QTest::newRow("henry unit") << "L=1mH" << 1000.0 << inductor(1e-3, 1000);
        QTest::newRow("lower-case element name") << "l=1m" << 1000.0 << inductor(1e-3, 1000);
        // The sign of the frequency is dropped: the result is +6.28j ohms, not -6.28j.
        QTest::newRow("negative frequency reads as positive") << "L=1m" << -1000.0 << inductor(1e-3, 1000);
        QTest::newRow("parallel R and C") << "R=10k||C=10n" << 1000.0
                                          << 1.0 / (1.0 / Complex(1e4, 0) + 1.0 / capacitor(10e-9, 1000));
        QTest::newRow("three in parallel") << "1k||1k||R=500" << f << Complex(250, 0);
        // The comma binds tighter than ||: 100 ohms and 1 mH form one branch, which then lies
        // parallel to 200 ohms.
        QTest::newRow("parallel of series branches") << "R=100,L=1m||R=200" << f
                                                     << 1.0 / (1.0 / (Complex(100, 0) + inductor(1e-3, f))
                                                               + 1.0 / Complex(200, 0));
        // Summing admittances would divide by the zero impedance of the first branch, so the
        // expected value is given as a plain zero.
        QTest::newRow("shorted branch shorts the parallel") << "R=0||10k" << f << Complex(0, 0);
        // An open load is a large finite resistance, not infinity, so later arithmetic on it stays
        // finite.
        QTest::newRow("open") << "open" << f << Complex(LoadModel::kOpenOhms, 0);
        QTest::newRow("open in capitals") << "OPEN" << f << Complex(LoadModel::kOpenOhms, 0);
        QTest::newRow("short") << "short" << f << Complex(0, 0);
    }
    void parsesAndComputes()
    {
        QFETCH(QString, text);
        QFETCH(double, hz);
        QFETCH(Complex, z);
        QString error;
        const auto load = LoadModel::parse(text, &error);
        QVERIFY2(load.has_value(), qPrintable(error));
        // The load keeps the text as typed apart from outer blanks; it is not rewritten into a
        // normal form.
        QCOMPARE(load->text(), text.trimmed());
        const Complex got = load->impedance(hz);
        // The relative term scales with the load, and the small absolute term keeps the bound
        // above zero for rows that expect 0 ohms.
        QVERIFY2(std::abs(got - z) <= 1e-9 * std::abs(z) + 1e-12,
                 qPrintable(QStringLiteral("got %1%2j, want %3%4j")
                                .arg(got.real())
                                .arg(got.imag(), 0, 'g', 10, QChar())
                                .arg(z.real())
                                .arg(z.imag())));
    }

    void rejectsBadText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("没有填写") << "  " << "没有填写";
        QTest::newRow("word") << "abc" << "不是电阻值";
        QTest::newRow("unknown suffix") << "10x" << "不是电阻值";
        QTest::newRow("doubled prefix") << "1kk" << "不是电阻值";
        // Blanks are accepted around names, signs and separators, but not between a number and its
        // prefix.
        QTest::newRow("blank inside the value") << "10 k" << "不是电阻值";
        QTest::newRow("no value") << "R=" << "不是电阻值";
        QTest::newRow("capacitance without a number") << "C=n" << "不是电容值";
        QTest::newRow("unknown element") << "X=10" << "没有元件“X”";
        QTest::newRow("empty series element") << "R=10,,L=1m" << "串联元件是空的";
        QTest::newRow("empty parallel branch") << "R=10||" << "并联支路是空的";
        // A zero capacitor is refused as an element, although parseCapacitance accepts a bare 0 as
        // a value.
        QTest::newRow("zero capacitance") << "C=0" << "开路";
        QTest::newRow("negative resistance") << "R=-5" << "电阻不能是 -5";
        QTest::newRow("farad on an inductor") << "L=10F" << "不能用于电感";
        QTest::newRow("henry on a resistor") << "R=1H" << "不能用于电阻";
        QTest::newRow("henry on a capacitor") << "C=1mH" << "不能用于电容";
        // Inside a series list the word open is read as a bare resistance value, and refused as
        // one.
        QTest::newRow("open is no element") << "R=10,open" << "“open”不是电阻值";
    }
    void rejectsBadText()
    {
        QFETCH(QString, text);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!LoadModel::parse(text, &error).has_value());
        // A message has three parts that are checked separately: a fixed opening, the text as
        // typed without outer blanks, and the reason for this row.
        QVERIFY2(error.contains(why), qPrintable(error));
        QVERIFY2(error.contains(text.trimmed()), qPrintable(error));
        QVERIFY2(error.startsWith(QStringLiteral("无法识别的元件")), qPrintable(error));
    }

    // offeredLoads whose ideal impedance is 0 or infinite at some frequency.
    void impedanceStaysFinite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("magnitude");
        // Resonance of 1 mH with 1 µF, about 5033 Hz. There the two reactances are about +31.6 and
        // -31.6 ohms, so they cancel in series and their admittances cancel in parallel.
        const double f0 = 1.0 / (kTwoPi * std::sqrt(1e-3 * 1e-6));
        QTest::newRow("series capacitor at 0 Hz is open") << "C=1n" << 0.0 << LoadModel::kOpenOhms;
        // The ideal magnitude is about 1.6e12 ohms, which has to be held down to kOpenOhms.
        QTest::newRow("tiny capacitor at 0.1 Hz caps at open") << "C=1p" << 0.1 << LoadModel::kOpenOhms;
        QTest::newRow("L parallel C at resonance caps at open") << "L=1m||C=1u" << f0 << LoadModel::kOpenOhms;
        QTest::newRow("inductor at 0 Hz is a short") << "L=1m" << 0.0 << 0.0;
        QTest::newRow("L series C at resonance leaves R") << "R=5,L=1m,C=1u" << f0 << 5.0;
    }
    void impedanceStaysFinite()
    {
        QFETCH(QString, text);
        QFETCH(double, hz);
        QFETCH(double, magnitude);
        const auto load = LoadModel::parse(text);
        QVERIFY(load.has_value());
        const Complex z = load->impedance(hz);
        QVERIFY(std::isfinite(z.real()) && std::isfinite(z.imag()));
        // Only the magnitude is compared, so these rows leave the phase of a capped impedance
        // open.
        QVERIFY2(std::abs(std::abs(z) - magnitude) <= 1e-6 * magnitude + 1e-6,
                 qPrintable(QString::number(std::abs(z), 'g', 12)));
    }

    void capacitanceValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("farads");  // -1: no capacitance
        QTest::newRow("pico") << "4.7p" << 4.7e-12;
        QTest::newRow("pico with farad") << "3.3pF" << 3.3e-12;
        QTest::newRow("zero is a value") << "0" << 0.0;
        QTest::newRow("nano is not pico") << "1n" << 1e-9;
        QTest::newRow("henry is no capacitance") << "1H" << -1.0;
        QTest::newRow("ohm is no capacitance") << "1kohm" << -1.0;
        // The -1.0 marks a refusal, as in the rows above; it is not the parsed value.
        QTest::newRow("negative") << "-1p" << -1.0;
    }
    void capacitanceValues()
    {
        QFETCH(QString, text);
        QFETCH(double, farads);
        QString error;
        const auto v = LoadModel::parseCapacitance(text, &error);
        // Zero farads must take the other branch, because 0 is a valid capacitance here.
        if (farads < 0) {
            QVERIFY(!v.has_value());
            QVERIFY2(error.contains(QStringLiteral("电容")), qPrintable(error));
        } else {
            QVERIFY2(v.has_value(), qPrintable(error));
            // QCOMPARE on doubles is relative, so picofarad values are still told apart.
            QCOMPARE(*v, farads);
        }
    }

    // Sameness is about the parsed structure and values, not the spelling and not the impedance.
    void sameNetwork_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("prefix and plain ohms") << "1k" << "R=1000" << true;
        QTest::newRow("capitals and blanks") << "R=10k||C=10n" << " r=10K || c=10n " << true;
        QTest::newRow("open in capitals") << "open" << "OPEN" << true;
        QTest::newRow("open is no short") << "open" << "short" << false;
        // Both have zero impedance, yet they count as different networks.
        QTest::newRow("short is no zero-ohm branch list") << "short" << "R=0" << false;
        QTest::newRow("a value differs") << "10k" << "10.1k" << false;
        QTest::newRow("a kind differs") << "R=10" << "L=10" << false;
        QTest::newRow("one branch more") << "1k" << "1k||1k" << false;
        QTest::newRow("one element more") << "R=10" << "R=10,L=1m" << false;
    }
    void sameNetwork()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const auto la = LoadModel::parse(a);
        const auto lb = LoadModel::parse(b);
        QVERIFY(la && lb);
        // Asked in both directions, since a comparison that walks only one side's branches or
        // elements could miss extra ones on the other.
        QCOMPARE(la->sameNetwork(*lb), same);
        QCOMPARE(lb->sameNetwork(*la), same);
    }

    // Zero marks a refusal in this table, so a row for a valid 0 ohms would need another marker.
    void resistanceValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ohms");  // 0: no resistance
        QTest::newRow("1k") << "1k" << 1e3;
        QTest::newRow("1M") << "1M" << 1e6;
        QTest::newRow("with ohm sign") << "100k\u03A9" << 1e5;
        QTest::newRow("henry is no resistance") << "1H" << 0.0;
        // parseResistance takes the value alone; the name and equals sign belong to the grammar of
        // parse.
        QTest::newRow("element form is no value") << "R=1k" << 0.0;
    }
    void resistanceValues()
    {
        QFETCH(QString, text);
        QFETCH(double, ohms);
        QString error;
        const auto v = LoadModel::parseResistance(text, &error);
        if (ohms == 0) {
            QVERIFY(!v.has_value());
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY2(v.has_value(), qPrintable(error));
            QCOMPARE(*v, ohms);
        }
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a window system. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLoadModel)
#include "tst_loadmodel.moc"
