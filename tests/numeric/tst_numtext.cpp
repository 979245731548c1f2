/*
 * Checks the conversions between numbers and text: reading the number at the start of a text,
 * reading a quantity with prefix and unit, rounding to integer types, and three ways of writing a
 * number. The tables pair an input with its exact result, and the slot of the same name runs once
 * per row. Chinese is the default locale throughout, except for one test that switches to German
 * and back, because FixedText takes its separators from the default locale.
 */
#include "numeric/numtext.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace na::numeric;

// The slots share no data but the default locale, so a test that changes it has to restore it for
// those after it.
class TestNumText : public QObject {
    Q_OBJECT
private slots:
    // The grouped texts expected from FixedText, such as "1,234.568", rest on the comma and point
    // of this locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // The longest number at the start of the text counts and the rest is ignored; without one the
    // result is 0. A caller can therefore not tell "abc" from "0" and needs PrefixedValue for
    // that.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("dashes of an empty readout") << "---------------" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("integer") << "5000" << 5000.0;
        QTest::newRow("leading zeros") << "0100" << 100.0;
        QTest::newRow("unit suffix") << "100uH" << 100.0;
        QTest::newRow("exponent") << "1e-3" << 0.001;
        QTest::newRow("capital exponent") << "2.5E+2x" << 250.0;
        // An "e" belongs to the number only if digits follow, so the 7 is kept and the rest is
        // treated like a unit.
        QTest::newRow("incomplete exponent is not part of the number") << "7e" << 7.0;
        QTest::newRow("exponent without digits") << "7e-x" << 7.0;
        QTest::newRow("negative decimal") << "-12.75" << -12.75;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("leading blank of a general number") << " 15000" << 15000.0;
        QTest::newRow("second number ignored") << "12.6.3" << 12.6;
        QTest::newRow("chinese after number") << "30周期" << 30.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumericValue(text), value);
    }

    // "ok" false: the text is not a number with an optional prefix and unit.
    void prefixedValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("bare number keeps its unit") << "5" << true << 5.0;
        QTest::newRow("exponent form") << "1e-4" << true << 1e-4;
        QTest::newRow("micro and henry") << "100uH" << true << 1e-4;
        // The micro sign and the Greek letter look alike but are two code points, and both have to
        // be accepted.
        QTest::newRow("micro sign") << "100\u00B5H" << true << 1e-4;
        QTest::newRow("greek mu") << "100\u03BCH" << true << 1e-4;
        QTest::newRow("blank before the prefix, no unit") << "100 u" << true << 1e-4;
        QTest::newRow("nano and farad") << "20nF" << true << 20e-9;
        QTest::newRow("prefix without unit") << "20n" << true << 20e-9;
        QTest::newRow("decimal with prefix") << "0.02uF" << true << 0.02e-6;
        QTest::newRow("pico") << "470pF" << true << 470e-12;
        QTest::newRow("milli, lower-case unit") << "2.5mh" << true << 2.5e-3;
        QTest::newRow("kilo") << "3k" << true << 3e3;
        // Case matters for the prefix, where M is 1e6 and m is 1e-3, but not for the unit, as
        // "2.5mh" shows.
        QTest::newRow("mega is not milli") << "1MH" << true << 1e6;
        QTest::newRow("unit without prefix") << "2F" << true << 2.0;
        QTest::newRow("lower-case unit without prefix") << "2f" << true << 2.0;
        // The exponents are added: 3 - 6 = -3.
        QTest::newRow("prefix joins the exponent") << "1e3u" << true << 1e-3;
        QTest::newRow("negative with prefix") << "-1.5n" << true << -1.5e-9;
        QTest::newRow("blanks around") << "  20 nF  " << true << 20e-9;
        QTest::newRow("zero stays a number") << "0" << true << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("null text of a cancelled box") << QString() << false << 0.0;
        QTest::newRow("letters only") << "abc" << false << 0.0;
        QTest::newRow("prefix without a number") << "uH" << false << 0.0;
        QTest::newRow("unknown prefix") << "100xH" << false << 0.0;
        QTest::newRow("unit of another quantity") << "100uV" << false << 0.0;
        QTest::newRow("two prefixes") << "100unH" << false << 0.0;
        QTest::newRow("text after the unit") << "100uH2" << false << 0.0;
        QTest::newRow("comma as point") << "1,5" << false << 0.0;
        QTest::newRow("blank between prefix and unit") << "100u H" << false << 0.0;
        QTest::newRow("capital K is no prefix") << "3K" << false << 0.0;
        QTest::newRow("incomplete exponent") << "7e" << false << 0.0;
    }
    void prefixedValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The second argument lists the unit letters allowed, H or F, so "100uV" is refused.
        const std::optional<double> read = PrefixedValue(text, QStringLiteral("HF"));
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, value);  // exact: the prefix is read as part of the exponent
    }

    // Numbers beyond the range of double become infinite and still count as numbers. The fallbacks
    // 0 and 1 are chosen so that an empty optional would fail the check.
    void hugeNumberIsInfinite()
    {
        QVERIFY(std::isinf(NumericValue("1e400")));
        QVERIFY(NumericValue("-1e400") < 0);
        QVERIFY(std::isinf(PrefixedValue("1e400", "HF").value_or(0)));
        // The exponent alone is too large for a 64-bit integer, and the prefix still has to be
        // added to it; the result must stay infinite, not wrap round to a small number.
        QVERIFY(std::isinf(PrefixedValue("1e99999999999999999999k", "HF").value_or(0)));
        QCOMPARE(PrefixedValue("1e-99999999999999999999M", "HF").value_or(1), 0.0);
    }

    // Ties go to the even neighbour on both sides of zero: 2.5 and 1.5 both give 2, and -2.5 gives
    // -2.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.5 to 2") << 2.5 << 2;
        QTest::newRow("3.5 to 4") << 3.5 << 4;
        QTest::newRow("1.5 to 2") << 1.5 << 2;
        QTest::newRow("0.4 to 0") << 0.4 << 0;
        QTest::newRow("12.6 to 13") << 12.6 << 13;
        QTest::newRow("-2.5 to -2") << -2.5 << -2;
        QTest::newRow("-0.5 to 0") << -0.5 << 0;
        QTest::newRow("100 + 100 ms") << 200.0 << 200;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(ToInt32(value), expected);
    }

    // The range is checked after rounding. 32767.5 lies between 32767 and the even 32768, takes
    // the latter and no longer fits into 16 bits. Infinity and NaN have to throw as well.
    void overflowIsCatchable_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("bits");
        QTest::newRow("int32 above") << 2147483647.5 << 32;  // rounds to 2^31
        QTest::newRow("int32 below") << -2147483649.0 << 32;
        QTest::newRow("int16 above") << 32767.5 << 16;       // rounds to 32768
        QTest::newRow("int16 below") << -32769.0 << 16;
        QTest::newRow("byte above") << 255.5 << 8;
        QTest::newRow("byte negative") << -1.0 << 8;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 32;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 32;
    }
    void overflowIsCatchable()
    {
        QFETCH(double, value);
        QFETCH(int, bits);
        // The column "bits" picks the conversion; 8 falls to the last branch.
        if (bits == 32)
            QVERIFY_THROWS_EXCEPTION(OverflowError, ToInt32(value));
        else if (bits == 16)
            QVERIFY_THROWS_EXCEPTION(OverflowError, ToInt16(value));
        else
            QVERIFY_THROWS_EXCEPTION(OverflowError, ToByte(value));
    }

    void edgesFit()
    {
        QCOMPARE(ToInt32(2147483647.0), 2147483647);
        // The input is below the smallest int16 but rounds to -32768, which fits, so a check
        // before rounding would wrongly throw.
        QCOMPARE(ToInt16(-32768.4), -32768);
        QCOMPARE(int(ToByte(254.5)), 254);  // half to even stays inside
    }

    // The number of decimals is fixed: 25 with two gives "25.00", padded with zeros.
    void fixedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouping and rounding") << 1234.5678 << 3 << "1,234.568";
        QTest::newRow("temperature 25") << 25.0 << 2 << "25.00";
        QTest::newRow("leading zero") << 0.5 << 2 << "0.50";
        QTest::newRow("negative") << -1234.5 << 2 << "-1,234.50";
        QTest::newRow("complex impedance real part") << 12.345 << 2 << "12.35";
        QTest::newRow("millions") << 1000000.0 << 3 << "1,000,000.000";
    }
    void fixedText()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(FixedText(value, decimals), text);
    }

    void fixedTextFollowsDefaultLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = FixedText(1234.5678, 3);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave German set for the later tests.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(german, QString("1.234,568"));
    }

    // Up to 15 significant digits without grouping, whatever the locale: 123456789.123456789 has
    // nine before the point, so six remain after it.
    void plainNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 5000.0 << "5000";
        QTest::newRow("half") << 5012.5 << "5012.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("below one keeps its zero") << 0.5 << "0.5";
        QTest::newRow("negative") << -100.0 << "-100";
        QTest::newRow("15 significant digits") << 123456789.123456789 << "123456789.123457";
        QTest::newRow("large integer") << 400000.0 << "400000";
    }
    void plainNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlainNumberText(value), text);
    }

    // A number that is not negative starts with a blank in place of the sign, and the zero before
    // the point is dropped. NumericValue accepts that blank, as its row " 15000" shows.
    void generalNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Cut to 15 digits, 2.53303387018099|54 rounds up to 2.53303387018100, and the zeros at
        // the end are dropped.
        QTest::newRow("resonance example") << 2.5330338701809954e-07 << " 2.533033870181E-07";
        QTest::newRow("end frequency label") << 15000.0 << " 15000";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("no zero before point") << 0.5 << " .5";
        QTest::newRow("negative below one") << -0.25 << "-.25";
        QTest::newRow("negative") << -5000.0 << "-5000";
        QTest::newRow("large exponent") << 1.5e20 << " 1.5E+20";
        QTest::newRow("small exponent") << -3e-9 << "-3E-09";
        QTest::newRow("rounded to 15 digits") << 1.0 / 3.0 << " .333333333333333";
    }
    void generalNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GeneralNumberText(value), text);
    }
};

// These tests need no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
