/*
 * Runs the resonance calculator against scripted boxes: the answer to its input box is queued
 * first, RunResonanceCalculator then runs to its end with the frequency passed in as text, and the
 * recorded boxes are checked afterwards. One table covers refused entries, arithmetic that leaves
 * the range of a double, and units and prefixes; a second feeds plain numbers of different
 * magnitudes and compares only the message text. Expected results are literal text, so the rounded
 * pi, the digit count and the number format are pinned along with the value.
 */
#include "platform/boxes.h"
#include "support/scriptedboxservice.h"
#include "ui/resonancecalculator.h"

#include <QtTest>

using namespace na;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::BoxRecord;
using platform::ScriptedBoxService;

namespace {

// The four leading blanks belong to the prompt and the two literals join without a break;
// calculate() compares the text exactly.
const QString kPrompt = QStringLiteral(
    "    利用谐振法测量电感或者电容值。当输入值为电感时，计算结果为电容值；当输入值为电容时，计算结果为电感值。"
    "请输入电感或者电容的值");
const QString kError = QStringLiteral("输入错误！");

}  // namespace

class TestResonanceCalculator : public QObject {
    Q_OBJECT
private slots:
    void calculate_data()
    {
        QTest::addColumn<QString>("answer");  // a null text cancels the box
        QTest::addColumn<QString>("text4");
        QTest::addColumn<QString>("text");   // the one message shown
        QTest::addColumn<QString>("title");

        // Errors of the entry.
        QTest::newRow("entry 0") << "0" << "10000" << kError << "错误";
        QTest::newRow("empty entry") << "" << "10000" << kError << "错误";
        // Only a null QString makes calculate() script a cancel; the empty string of the row above
        // is a real answer. Both must end in the same error message.
        QTest::newRow("cancelled input box") << QString() << "10000" << kError << "错误";
        QTest::newRow("entry without a leading number") << "abc" << "10000" << kError << "错误";
        QTest::newRow("entry too large for a double") << "1e400" << "10000" << kError << "错误";
        // Errors of the arithmetic.
        QTest::newRow("before the first cursor refresh: dashes are f = 0")
            << "1e-3" << "---------------" << kError << "错误";
        QTest::newRow("frequency 0") << "1e-3" << "0" << kError << "错误";
        QTest::newRow("(2 pi f)^2 overflows") << "1e-3" << "1e200" << kError << "错误";
        // The square is about 3.9e-339, below the smallest double (about 4.9e-324), so it becomes
        // 0 and leaves nothing to divide by.
        QTest::newRow("(2 pi f)^2 underflows to zero") << "1e-3" << "1e-170" << kError << "错误";
        // Here the square, about 3.9e-319, still exists as a denormal, but its reciprocal of about
        // 2.5e318 passes the largest double, about 1.8e308.
        QTest::newRow("1 / (2 pi f)^2 overflows") << "1e-3" << "1e-160" << kError << "错误";
        // The frequency is ordinary here: 3.95e9 * 1e-320 is about 3.9e-311, and the reciprocal of
        // that, about 2.5e310, overflows.
        QTest::newRow("tiny entry overflows the result") << "1e-320" << "10000" << kError << "错误";

        // y = 1 / ((2 * 3.14159 * f)^2 * x), as general number text.
        QTest::newRow("1 mH at 10 kHz: exponent form after two blanks")
            << "1e-3" << "10000" << "计算结果为：  2.533033870181E-07" << "结果";
        QTest::newRow("entry with a unit the calculator cannot read")
            << "100uV" << "10000" << kError << "错误";
        QTest::newRow("entry with text after the number") << "1e-3 H x" << "10000" << kError << "错误";
        // 100 uH at 10 kHz is 1e-4 H, so 2.533...E-06 F, not the 2.53...E-12 of 100 H.
        QTest::newRow("micro prefix and unit: 100uH") << "100uH" << "10000" << "计算结果为：  2.533033870181E-06" << "结果";
        QTest::newRow("micro sign: 100\u00B5H") << "100\u00B5H" << "10000" << "计算结果为：  2.533033870181E-06" << "结果";
        QTest::newRow("prefix alone after a blank: 100 u") << "100 u" << "10000" << "计算结果为：  2.533033870181E-06" << "结果";
        QTest::newRow("same value as a bare number: 1e-4") << "1e-4" << "10000" << "计算结果为：  2.533033870181E-06" << "结果";
        // (2 * 3.14159 * 10000)^2 * 20e-9 is about 78.957, and 1 / 78.957 gives .012665.
        QTest::newRow("nano farads: 20nF") << "20nF" << "10000" << "计算结果为：  .012665169350905" << "结果";
        QTest::newRow("nano without unit: 20n") << "20n" << "10000" << "计算结果为：  .012665169350905" << "结果";
        QTest::newRow("micro farads with decimals: 0.02uF") << "0.02uF" << "10000" << "计算结果为：  .012665169350905" << "结果";
        // The second blank of a positive result is the place of the sign, so the minus replaces it
        // instead of following it.
        QTest::newRow("negative entry gives a negative result")
            << "-1e-3" << "10000" << "计算结果为： -2.533033870181E-07" << "结果";
        QTest::newRow("result below 1 without a leading zero")
            << "1e-6" << "1000" << "计算结果为：  .02533033870181" << "结果";
        // Text after the number is ignored in the frequency, while the same kind of tail makes the
        // entry an error.
        QTest::newRow("frequency text read by its numeric prefix")
            << "1e-6" << "1000Hz" << "计算结果为：  .02533033870181" << "结果";
    }
    void calculate()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text4);
        ScriptedBoxService boxes;
        if (answer.isNull())
            boxes.answerInputCancel();
        else
            boxes.answerInput(answer);
        ui::RunResonanceCalculator(boxes, text4);

        QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join("; ")));
        // A mismatch returns from the test here, which keeps the two index accesses below inside
        // the list.
        QCOMPARE(boxes.boxes().size(), 2);
        const BoxRecord &in = boxes.boxes()[0];
        QCOMPARE(in.kind, BoxRecord::Kind::Input);
        QCOMPARE(in.box.text, kPrompt);
        QCOMPARE(in.box.title, QString("输入"));
        QVERIFY(in.defaultText.isEmpty());

        const BoxRecord &out = boxes.boxes()[1];
        QCOMPARE(out.kind, BoxRecord::Kind::Message);
        QTEST(out.box.text, "text");
        QTEST(out.box.title, "title");
        QCOMPARE(out.box.icon, BoxIcon::None);
        QCOMPARE(out.box.buttons, BoxButtons::Ok);
    }

    // Across magnitudes: y = 1 / ((2 * 3.14159 * f)^2 * x) (pi to six digits,
    // not seven), worked out by hand and written as general number text.
    void resultAcrossMagnitudes_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("f");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 mH at 10 kHz") << 1e-3 << 10000.0 << " 2.533033870181E-07";
        QTest::newRow("100 pF at 1.5 MHz: four zeros stay fixed") << 100e-12 << 1.5e6 << " .000112579283119155";
        QTest::newRow("10 uF at 50 Hz") << 10e-6 << 50.0 << " 1.0132135480724";
        // This row tells the two values of pi apart: 2 * 3.14159 * 159155 is about 999999.51,
        // giving 1.00000097E-06, whereas full pi gives about 1000000.36 and a result just below
        // 1E-06.
        QTest::newRow("1 uH at 159155 Hz: 15 digits") << 1e-6 << 159155.0 << " 1.00000097420071E-06";
        QTest::newRow("2 H at 5012.5 Hz") << 2.0 << 5012.5 << " 5.04083207478759E-10";
    }
    void resultAcrossMagnitudes()
    {
        QFETCH(double, x);
        QFETCH(double, f);
        QFETCH(QString, text);
        ScriptedBoxService boxes;
        // 17 significant digits bring a double back unchanged, so the way through text adds no
        // error to the digits compared.
        boxes.answerInput(QString::number(x, 'g', 17));
        ui::RunResonanceCalculator(boxes, QString::number(f, 'g', 17));
        // Comparing the whole list also proves that exactly one message was shown.
        QCOMPARE(boxes.messageTexts(), QStringList{QStringLiteral("计算结果为： ") + text});
    }
};

QTEST_APPLESS_MAIN(TestResonanceCalculator)
#include "tst_resonancecalculator.moc"
