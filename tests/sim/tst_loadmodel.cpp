#include "sim/loadmodel.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

using na::sim::LoadModel;
using Complex = std::complex<double>;

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
Complex inductor(double henry, double hz) { return {0.0, kTwoPi * hz * henry}; }
Complex capacitor(double farad, double hz) { return {0.0, -1.0 / (kTwoPi * hz * farad)}; }
}  // namespace

Q_DECLARE_METATYPE(Complex)

class TestLoadModel : public QObject {
    Q_OBJECT
private slots:
    void parsesAndComputes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hz");
        QTest::addColumn<Complex>("z");
        const double f = 10000;
        QTest::newRow("kilo") << "10k" << f << Complex(1e4, 0);
        QTest::newRow("decimal kilo") << "4.7k" << f << Complex(4700, 0);
        QTest::newRow("plain ohms") << "100" << f << Complex(100, 0);
        QTest::newRow("mega is not milli") << "1M" << f << Complex(1e6, 0);
        QTest::newRow("milli is not mega") << "1m" << f << Complex(1e-3, 0);
        QTest::newRow("capital K") << "10K" << f << Complex(1e4, 0);
        QTest::newRow("exponent") << "2.2e3" << f << Complex(2200, 0);
        QTest::newRow("omega sign ignored") << "1k\u03A9" << f << Complex(1e3, 0);
        QTest::newRow("ohm sign ignored") << "1k\u2126" << f << Complex(1e3, 0);
        QTest::newRow("ohm word ignored") << "220ohm" << f << Complex(220, 0);
        QTest::newRow("milliohm with unit") << "5mohm" << f << Complex(5e-3, 0);
        QTest::newRow("named resistor") << "R=10k" << f << Complex(1e4, 0);
        QTest::newRow("series RLC") << "R=10,L=1m,C=220n" << f
                                    << Complex(10, 0) + inductor(1e-3, f) + capacitor(220e-9, f);
        QTest::newRow("series in any order with blanks") << " C=220n , r = 10 " << f
                                                         << Complex(10, 0) + capacitor(220e-9, f);
        QTest::newRow("series subset L and C") << "L=1m,C=220n" << 2000.0
                                               << inductor(1e-3, 2000) + capacitor(220e-9, 2000);
        QTest::newRow("micro as u") << "C=1u" << 1000.0 << capacitor(1e-6, 1000);
        QTest::newRow("micro sign") << "C=1\u00B5" << 1000.0 << capacitor(1e-6, 1000);
        QTest::newRow("greek mu with farad") << "C=1\u03BCF" << 1000.0 << capacitor(1e-6, 1000);
        QTest::newRow("pico") << "C=100p" << f << capacitor(100e-12, f);
        QTest::newRow("henry unit") << "L=1mH" << 1000.0 << inductor(1e-3, 1000);
        QTest::newRow("lower-case element name") << "l=1m" << 1000.0 << inductor(1e-3, 1000);
        QTest::newRow("negative frequency reads as positive") << "L=1m" << -1000.0 << inductor(1e-3, 1000);
        QTest::newRow("parallel R and C") << "R=10k||C=10n" << 1000.0
                                          << 1.0 / (1.0 / Complex(1e4, 0) + 1.0 / capacitor(10e-9, 1000));
        QTest::newRow("three in parallel") << "1k||1k||R=500" << f << Complex(250, 0);
        QTest::newRow("parallel of series branches") << "R=100,L=1m||R=200" << f
                                                     << 1.0 / (1.0 / (Complex(100, 0) + inductor(1e-3, f))
                                                               + 1.0 / Complex(200, 0));
        QTest::newRow("shorted branch shorts the parallel") << "R=0||10k" << f << Complex(0, 0);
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
        QCOMPARE(load->text(), text.trimmed());
        const Complex got = load->impedance(hz);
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
        QTest::newRow("empty") << "  " << "empty";
        QTest::newRow("word") << "abc" << "not a resistance";
        QTest::newRow("unknown suffix") << "10x" << "not a resistance";
        QTest::newRow("doubled prefix") << "1kk" << "not a resistance";
        QTest::newRow("blank inside the value") << "10 k" << "not a resistance";
        QTest::newRow("no value") << "R=" << "not a resistance";
        QTest::newRow("capacitance without a number") << "C=n" << "not a capacitance";
        QTest::newRow("unknown element") << "X=10" << "unknown element";
        QTest::newRow("empty series element") << "R=10,,L=1m" << "series element is empty";
        QTest::newRow("empty parallel branch") << "R=10||" << "branch is empty";
        QTest::newRow("zero capacitance") << "C=0" << "zero";
        QTest::newRow("negative resistance") << "R=-5" << "not possible";
        QTest::newRow("farad on an inductor") << "L=10F" << "does not fit";
        QTest::newRow("henry on a resistor") << "R=1H" << "does not fit";
        QTest::newRow("henry on a capacitor") << "C=1mH" << "does not fit";
        QTest::newRow("open is no element") << "R=10,open" << "not a resistance";
    }
    void rejectsBadText()
    {
        QFETCH(QString, text);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!LoadModel::parse(text, &error).has_value());
        QVERIFY2(error.contains(why), qPrintable(error));
        QVERIFY2(error.contains(text.trimmed()), qPrintable(error));
    }

    // Loads whose ideal impedance is 0 or infinite at some frequency.
    void impedanceStaysFinite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("magnitude");
        const double f0 = 1.0 / (kTwoPi * std::sqrt(1e-3 * 1e-6));
        QTest::newRow("series capacitor at 0 Hz is open") << "C=1n" << 0.0 << LoadModel::kOpenOhms;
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
        QVERIFY2(std::abs(std::abs(z) - magnitude) <= 1e-6 * magnitude + 1e-6,
                 qPrintable(QString::number(std::abs(z), 'g', 12)));
    }

    void resistanceValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ohms");  // 0: no resistance
        QTest::newRow("1k") << "1k" << 1e3;
        QTest::newRow("1M") << "1M" << 1e6;
        QTest::newRow("with ohm sign") << "100k\u03A9" << 1e5;
        QTest::newRow("henry is no resistance") << "1H" << 0.0;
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

QTEST_GUILESS_MAIN(TestLoadModel)
#include "tst_loadmodel.moc"
