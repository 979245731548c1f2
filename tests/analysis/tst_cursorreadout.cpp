/*
 * Checks the texts that ComputeCursorReadout forms from a magnitude, a phase in degrees and a
 * frequency: R+jX, the equivalent inductance or capacitance with its scaled unit, and the
 * frequency. The table-driven test builds the frequency from start text, step text and point
 * index, as start + n * step, then compares six strings per row. A second test searches for
 * magnitudes that land exactly on a unit bound, and a third switches the regional format. They
 * share the process-wide default QLocale, which has to be Chinese before the first readout is
 * formed, because commas and decimal points follow it.
 */
#include "numeric/numtext.h"
#include "analysis/cursorreadout.h"

#include <QLocale>
#include <QtTest>

#include <cmath>

using na::analysis::ComputeCursorReadout;
using na::analysis::CursorReadoutTexts;

class TestCursorReadout : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the other slots. Without a fixed default the expected "2,000.000"
    // would depend on the regional settings of the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void readout_data()
    {
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text4");
        QTest::addColumn<QString>("text5");
        QTest::addColumn<QString>("text6");
        QTest::addColumn<QString>("text7");
        QTest::addColumn<QString>("label28");
        QTest::addColumn<QString>("label29");

        // X = 69 * sin(79.69°) = 67.89 ohm at 5000 + 10 * 100 = 6000 Hz, so L = 67.89 / (2 pi *
        // 6000) = 1.801 mH.
        QTest::newRow("inductive: R and X rounded to cents with a plus")
            << 69.0 << 79.69 << "5000" << "100" << 10
            << "6000" << "69.000" << "79.690" << "1.801" << "感性(mH)" << "12.35+67.89jΩ";
        // C comes from the unrounded X. X is -4.9993 ohm, which gives 31.835 uF at 1000 Hz; the
        // displayed 5.00 would give 31.831.
        QTest::newRow("capacitive: minus and the size of X")
            << 100.125 << -2.862 << "1000" << "0" << 0
            << "1000" << "100.125" << "-2.862" << "31.835" << "容性(uF)" << "100.00-5.00jΩ";
        QTest::newRow("phase past 90: negative resistance in locale form, grouping")
            << 2000.0 << 150.0 << "5000" << "0" << 7
            << "5000" << "2,000.000" << "150.000" << "31.831" << "感性(mH)" << "-1,732.05+1,000.00jΩ";
        QTest::newRow("magnitude grouped, nanofarads")
            << 1234.5678 << -45.0 << "10000" << "0" << 0
            << "10000" << "1,234.568" << "-45.000" << "18.231" << "容性(nF)" << "872.97-872.97jΩ";
        QTest::newRow("picofarads")
            << 5000.0 << -90.0 << "1000000" << "0" << 0
            << "1000000" << "5,000.000" << "-90.000" << "31.831" << "容性(pF)" << "0.00-5,000.00jΩ";
        // 1 / (2 pi * 1 Hz * 0.05 ohm) is 3.1831 F. There is no step up to plain farads, so the
        // number passes 1000 and gets a grouping comma.
        QTest::newRow("one farad or more shown in millifarads")
            << 0.05 << -90.0 << "1" << "0" << 0
            << "1" << "0.050" << "-90.000" << "3,183.100" << "容性(mF)" << "0.00-0.05jΩ";
        QTest::newRow("nanohenries")
            << 0.001 << 90.0 << "1000000" << "0" << 0
            << "1000000" << "0.001" << "90.000" << "0.159" << "感性(nH)" << "0.00+0.00jΩ";
        QTest::newRow("microhenries")
            << 10.0 << 90.0 << "1000000" << "0" << 0
            << "1000000" << "10.000" << "90.000" << "1.592" << "感性(uH)" << "0.00+10.00jΩ";
        QTest::newRow("one henry or more unscaled")
            << 15.70796 << 90.0 << "1" << "0" << 0
            << "1" << "15.708" << "90.000" << "2.500" << "感性(H)" << "0.00+15.71jΩ";
        // X = 0 is not counted as inductive: the caption is capacitive, the unit stays plain F,
        // and the impedance keeps its minus sign in front of 0.00.
        QTest::newRow("zero reactance takes the capacitive infinity")
            << 50.0 << 0.0 << "5000" << "100" << 3
            << "5300" << "50.000" << "0.000" << "∞" << "容性(F)" << "50.00-0.00jΩ";
        // The product 2 pi * f * X is only about 6.3e-7 here. It counts as zero and reads as
        // infinity, although the quotient would be a finite 1.6 million farads.
        QTest::newRow("tiny capacitive product is infinity")
            << 1e-7 << -90.0 << "1" << "0" << 0
            << "1" << "0.000" << "-90.000" << "∞" << "容性(F)" << "0.00-0.00jΩ";
        QTest::newRow("zero frequency, negative reactance")
            << 50.0 << -30.0 << "0" << "0" << 0
            << "0" << "50.000" << "-30.000" << "∞" << "容性(F)" << "43.30-25.00jΩ";
        // With f = 0 the sign of X still picks the caption, so +25 ohm reads as infinite henries
        // where -25 ohm in the row above reads as infinite farads.
        QTest::newRow("zero frequency, positive reactance: infinite inductance")
            << 50.0 << 30.0 << "0" << "0" << 0
            << "0" << "50.000" << "30.000" << "∞" << "感性(H)" << "43.30+25.00jΩ";
        QTest::newRow("fractional frequency written plainly")
            << 100.0 << -90.0 << "5000" << "12.5" << 1
            << "5012.5" << "100.000" << "-90.000" << "317.516" << "容性(nF)" << "0.00-100.00jΩ";
        QTest::newRow("last cursor point")
            << 100.0 << -90.0 << "5000" << "100" << 100
            << "15000" << "100.000" << "-90.000" << "106.103" << "容性(nF)" << "0.00-100.00jΩ";
        // "abc" has the numeric value 0, so even n = 50 leaves the cursor on the start frequency.
        QTest::newRow("step without a number reads 0")
            << 100.0 << -90.0 << "5000" << "abc" << 50
            << "5000" << "100.000" << "-90.000" << "318.310" << "容性(nF)" << "0.00-100.00jΩ";
        // "10Hz" counts as 10: 4000 + 100 * 10 = 5000 Hz.
        QTest::newRow("step read by its numeric prefix")
            << 100.0 << -90.0 << "4000" << "10Hz" << 100
            << "5000" << "100.000" << "-90.000" << "318.310" << "容性(nF)" << "0.00-100.00jΩ";
        // The nine digits stay without commas or exponent, unlike the magnitude, which is grouped
        // from 1,000 upwards.
        QTest::newRow("large frequency not grouped")
            << 100.0 << 45.0 << "123456789" << "1" << 1
            << "123456790" << "100.000" << "45.000" << "91.157" << "感性(nH)" << "70.71+70.71jΩ";
    }
    void readout()
    {
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        QFETCH(QString, start);
        QFETCH(QString, step);
        QFETCH(int, n);
        // The frequency is formed here from the two texts, so the rows also depend on how
        // NumericValue reads them.
        const CursorReadoutTexts t = ComputeCursorReadout(magnitude, phase, na::numeric::NumericValue(start) + n * na::numeric::NumericValue(step));
        QTEST(t.frequency, "text4");
        QTEST(t.magnitude, "text5");
        QTEST(t.phase, "text6");
        QTEST(t.reactiveValue, "text7");
        QTEST(t.reactiveCaption, "label28");
        QTEST(t.complexImpedance, "label29");
    }

    // A value equal to a bound belongs to the next row. The magnitude is
    // chosen so that the readout's own arithmetic (pi = 3.141592, 2 pi =
    // 6.283184, at 1000 Hz and +/-90 degrees) lands exactly on the bound.
    void boundBelongsToNextRow_data()
    {
        QTest::addColumn<bool>("inductive");
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("label28");
        QTest::addColumn<QString>("belowLabel28");
        QTest::newRow("1e-6 H is 1.000 uH, not 1000.000 nH") << true << 1e-6 << "感性(uH)" << "感性(nH)";
        QTest::newRow("1e-3 H is 1.000 mH") << true << 1e-3 << "感性(mH)" << "感性(uH)";
        QTest::newRow("1 H is 1.000 H") << true << 1.0 << "感性(H)" << "感性(mH)";
        QTest::newRow("1e-9 F is 1.000 nF") << false << 1e-9 << "容性(nF)" << "容性(pF)";
        QTest::newRow("1e-6 F is 1.000 uF") << false << 1e-6 << "容性(uF)" << "容性(nF)";
        QTest::newRow("1e-3 F is 1.000 mF") << false << 1e-3 << "容性(mF)" << "容性(uF)";
    }
    void boundBelongsToNextRow()
    {
        QFETCH(bool, inductive);
        QFETCH(double, bound);
        const double fr = 1000;
        const double phase = inductive ? 90 : -90;
        // With the shortened pi, sin(90 * 3.141592 / 180) falls about 5e-14 short of 1. Taking s
        // as 1 would shift the result by many floating-point steps and miss the bound.
        const double s = std::fabs(std::sin(phase * 3.141592 / 180));
        // Repeats the readout's arithmetic in the same order of operations. If the formula there
        // is regrouped, its last bits can change and this copy has to follow.
        const auto value = [&](double m) {
            const double x = inductive ? m * s : -m * s;
            return inductive ? x / (6.283184 * fr) : std::fabs(-1 / (fr * 6.283184 * x));
        };
        // Solves value(m) = bound for m, up to rounding. For 1e-3 H that is about 6.283 ohm, for
        // 1e-9 F about 159155 ohm.
        const double estimate = inductive ? bound * 6.283184 * fr / s : 1 / (bound * fr * 6.283184 * s);
        double m = estimate;
        double up = estimate;
        double down = estimate;
        // Walks outwards from the estimate, one representable double at a time on both sides. When
        // neither side hits, m becomes down, the loop condition sees that it misses too, and the
        // search goes on for at most 2000 steps.
        for (int i = 0; i < 2000 && value(m) != bound; ++i) {
            up = std::nextafter(up, HUGE_VAL);
            down = std::nextafter(down, 0.0);
            m = value(up) == bound ? up : down;
        }
        // Without an exact hit the checks below would prove nothing about the bound itself, so the
        // test stops here.
        QVERIFY2(value(m) == bound, "no magnitude hits the bound exactly");

        const CursorReadoutTexts t = ComputeCursorReadout(m, phase, 1000);
        QTEST(t.reactiveCaption, "label28");
        QCOMPARE(t.reactiveValue, QString("1.000"));

        // A hair below the bound it is still the row before.
        const double below = bound * 0.9999;
        // 0.9999 of a bound reads 999.900 in the smaller unit: 0.9999e-3 H is 999.900 uH.
        const double mBelow = inductive ? below * 6.283184 * fr / s : 1 / (below * fr * 6.283184 * s);
        const CursorReadoutTexts b = ComputeCursorReadout(mBelow, phase, 1000);
        QTEST(b.reactiveCaption, "belowLabel28");
        QCOMPARE(b.reactiveValue, QString("999.900"));
    }

    void defaultLocaleFormsTheNumbers()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const CursorReadoutTexts t = ComputeCursorReadout(2000, 150, 5012.5);
        // The default goes back before the comparisons, since a failing QCOMPARE returns at once
        // and would leave German formats to whatever runs next. The texts in t are already formed.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(t.frequency, QString("5012.5"));  // read back by other code: never regional
        QCOMPARE(t.magnitude, QString("2.000,000"));
        QCOMPARE(t.complexImpedance, QString("-1.732,05+1.000,00jΩ"));
    }
};

// Runs the slots without creating an application object; the readout needs only the default
// locale.
QTEST_APPLESS_MAIN(TestCursorReadout)
#include "tst_cursorreadout.moc"
