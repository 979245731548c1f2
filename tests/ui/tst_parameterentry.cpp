/*
 * Drives a ParameterEntry through four line edits and checks what it leaves behind: the corrected
 * text, the message boxes raised, the two frequency labels and the calibration marks. Each test
 * builds its own Entries, so nothing carries over from one test or data row to the next. The
 * message boxes go to a scripted service, which records them for comparison. The checks follow a
 * change of text directly, with no event loop in between, so every correction has to be finished
 * when the call that changes the text returns.
 */
#include "engine/calibration.h"
#include "ui/preferences.h"
#include "support/scriptedboxservice.h"
#include "ui/parameterentry.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace na;

namespace {

// The four boxes and two labels as the main window lays them out at start.
struct Entries {
    // The window is the parent of the boxes and labels and deletes them. Members are destroyed in
    // reverse order, so entry, declared last, goes first, while the widgets, cal and boxes it was
    // given still exist. Keep this order.
    QWidget window;
    QLineEdit *text1 = new QLineEdit("30", &window);
    QLineEdit *text2 = new QLineEdit("5000", &window);
    QLineEdit *text3 = new QLineEdit("100", &window);
    QLineEdit *text8 = new QLineEdit("100", &window);
    QLabel *label17 = new QLabel("5000Hz", &window);
    QLabel *label18 = new QLabel("15000Hz", &window);
    engine::Calibration cal;
    platform::ScriptedBoxService boxes;
    ui::ParameterEntry entry{text1, text2, text3, text8, label17, label18, cal, boxes};

    Entries()
    {
        // Marks every pair of range and drive code, because a reset can only be seen on something
        // that was calibrated before.
        for (int r = 0; r < engine::kRanges; ++r)
            for (int d = 0; d < engine::kDriveCodes; ++d)
                cal.markDone(r, d, std::nullopt, {});
    }
    // Any number other than 1, 2 or 3 gives text8; the data rows use 8.
    QLineEdit *box(int n) { return n == 1 ? text1 : n == 2 ? text2 : n == 3 ? text3 : text8; }
    // One pair left is enough for true, so only a false result speaks for all pairs.
    bool anyCalibrated() const
    {
        for (int r = 0; r < engine::kRanges; ++r)
            for (int d = 0; d < engine::kDriveCodes; ++d)
                if (cal.isCalibrated(r, d))
                    return true;
        return false;
    }
};

}  // namespace

class TestParameterEntry : public QObject {
    Q_OBJECT
private slots:
    // The text a box ends with after a text was typed into it, and the boxes shown.
    void typedText_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("label17");
        // In the rows, label 18 is start + 100 * step: 5000 + 100 * 100 = 15000. A recomputed
        // label has a blank in the sign's place, as in " 15000Hz". The rows for boxes 1 and 8
        // expect the text without the blank, which shows that the label was not rewritten.
        QTest::addColumn<QString>("label18");
        const QString big = QStringLiteral("数值太大。");
        const QString small = QStringLiteral("数值太小。");
        QTest::newRow("cycles 300 too large") << 1 << "300" << "30" << QStringList{big} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 0 too small") << 1 << "0" << "30" << QStringList{small} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 255 accepted") << 1 << "255" << "255" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 1 accepted") << 1 << "1" << "1" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 256 too large") << 1 << "256" << "30" << QStringList{big} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 1.5 rounds to 2") << 1 << "1.5" << "2" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 2.5 rounds to even 2") << 1 << "2.5" << "2" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 12.6 rounds to 13") << 1 << "12.6" << "13" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles leading zeros go") << 1 << "007" << "7" << QStringList{} << "5000Hz" << "15000Hz";
        // Rewriting "0.4" as "0" raises the check once more inside the first run,
        // and each run refuses it.
        QTest::newRow("cycles 0.4 becomes 0, refused by both runs") << 1 << "0.4" << "30" << QStringList{small, small} << "5000Hz" << "15000Hz";
        QTest::newRow("cycles 99999 beyond 16 bits too large") << 1 << "99999" << "30" << QStringList{big} << "5000Hz" << "15000Hz";
        QTest::newRow("start empty gives 0") << 2 << "" << "0" << QStringList{} << "0Hz" << " 10000Hz";
        QTest::newRow("start leading zero goes") << 2 << "05000" << "5000" << QStringList{} << "5000Hz" << " 15000Hz";
        // With step 100 the end is 390000 + 10000 = 400000; the next row, one higher, would end at
        // 400001 and is refused.
        QTest::newRow("start at the bound accepted") << 2 << "390000" << "390000" << QStringList{} << "390000Hz" << " 400000Hz";
        QTest::newRow("start one above the bound") << 2 << "390001" << "5000" << QStringList{big} << "5000Hz" << " 15000Hz";
        // The digits of "1E+20" alone would read 120, a start that would be accepted without a
        // message.
        QTest::newRow("start of twenty digits too large, not cut to digits of 1E+20")
            << 2 << "99999999999999999999" << "5000" << QStringList{big} << "5000Hz" << " 15000Hz";
        QTest::newRow("step empty gives 1") << 3 << "" << "1" << QStringList{} << "5000Hz" << " 5100Hz";
        QTest::newRow("step negative accepted") << 3 << "-100" << "-100" << QStringList{} << "5000Hz" << "-5000Hz";
        // 5000 + 100 * 3951 = 400100, beyond the 400000 accepted above; the step goes back to 100
        // and the labels are computed again from it.
        QTest::newRow("step too large") << 3 << "3951" << "100" << QStringList{big} << "5000Hz" << " 15000Hz";
        QTest::newRow("step without number is 0") << 3 << "abc" << "0" << QStringList{} << "5000Hz" << " 5000Hz";
        QTest::newRow("step decimal kept") << 3 << "12.5" << "12.5" << QStringList{} << "5000Hz" << " 6250Hz";
        // The box starts with 100, so 30 is a fixed replacement and not the text it had before.
        QTest::newRow("interval negative becomes 30") << 8 << "-5" << "30" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("interval zero stays") << 8 << "0" << "0" << QStringList{} << "5000Hz" << "15000Hz";
        QTest::newRow("interval large stays") << 8 << "1000000" << "1000000" << QStringList{} << "5000Hz" << "15000Hz";
    }
    void typedText()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QStringList, messages);
        QFETCH(QString, label17);
        QFETCH(QString, label18);
        Entries e;
        // Sets the whole text at once, so no partial text is checked as it would be key by key.
        // QLineEdit reports no change when the text stays the same: a new row for box 2 or 3 that
        // types the starting text would leave the calibration and fail the last check.
        e.box(box)->setText(typed);
        QCOMPARE(e.box(box)->text(), result);
        QCOMPARE(e.boxes.messageTexts(), messages);
        for (const auto &m : e.boxes.messages()) {
            QCOMPARE(m.box.title, QStringLiteral("网络分析仪"));
            QCOMPARE(m.box.icon, platform::BoxIcon::None);
            QCOMPARE(m.box.buttons, platform::BoxButtons::Ok);
        }
        QCOMPARE(e.label17->text(), label17);
        QCOMPARE(e.label18->text(), label18);
        // Any change of the frequency plan makes every range uncalibrated.
        QCOMPARE(e.anyCalibrated(), box == 1 || box == 8);
    }

    void startFrequencyTakesDigitsOnly()
    {
        Entries e;
        e.text2->setFocus();
        // Behind the last digit, so that the Backspace below turns 5000 into 500.
        e.text2->setCursorPosition(4);
        QTest::keyClicks(e.text2, "a.-");
        QCOMPARE(e.text2->text(), QString("5000"));
        // Letters let in and removed afterwards would also restore "5000", but those changes of
        // text would have cleared the marks.
        QVERIFY(e.anyCalibrated());  // nothing reached the box, nothing changed
        QTest::keyClick(e.text2, Qt::Key_Backspace);
        QCOMPARE(e.text2->text(), QString("500"));
        QCOMPARE(e.label17->text(), QString("500Hz"));
        // Pasted text: only its digits arrive.
        e.text2->selectAll();
        // The insertion replaces the selected "500" and, unlike setText, passes through the box's
        // input checks.
        e.text2->insert("12a3x");
        QCOMPARE(e.text2->text(), QString("123"));
    }

    void emptiedStartKeepsTheCaretAfterTheZero()
    {
        Entries e;
        e.text2->setText("");
        // A digit typed next then gives "05", which loses its zero and becomes "5"; with the caret
        // before the zero it would give "50".
        QCOMPARE(e.text2->cursorPosition(), 1);
    }

    void editingTheStepAfterAResetLeavesTheStartLabel()
    {
        Entries e;
        e.text2->setText("1000");
        // The new end must come from the current start: 1000 + 100 * 50 = 6000. With the initial
        // 5000 it would be 10000.
        e.text3->setText("50");
        QCOMPARE(e.label17->text(), QString("1000Hz"));
        QCOMPARE(e.label18->text(), QString(" 6000Hz"));
    }
};

QTEST_MAIN(TestParameterEntry)
#include "tst_parameterentry.moc"
