/*
 * Exercises ScriptedBoxService, which answers message, input, colour and file boxes from a queue
 * filled beforehand instead of showing them. Each box takes the next answer if its kind fits and
 * otherwise falls back to its default or to cancelled. The boxes are recorded in the order they
 * open, and misfits between script and boxes are collected in problems(). Callbacks can run while
 * a box counts as open, which lets a test open one box inside another.
 */
#include "support/scriptedboxservice.h"

#include <QtTest>

using namespace na::platform;

// Builds a message box with fixed title and icon, so a test states just the text, the buttons and
// the zero-based index of the default button.
static MessageBox box(const QString &text, BoxButtons buttons = BoxButtons::Ok, int defaultButton = 0)
{
    return {text, QStringLiteral("串口错误"), BoxIcon::Critical, buttons, defaultButton};
}

class TestScriptedBoxService : public QObject {
    Q_OBJECT
private slots:
    void unscriptedBoxesTakeTheirDefaults()
    {
        ScriptedBoxService s;
        // Index 2 picks the third button of Abort, Retry, Ignore.
        QCOMPARE(s.message(box("a", BoxButtons::AbortRetryIgnore, 2)), BoxButton::Ignore);
        QCOMPARE(s.message(box("b", BoxButtons::YesNo, 1)), BoxButton::No);
        // Index 7 is beyond the two buttons, so the first one, Ok, is taken.
        QCOMPARE(s.message(box("c", BoxButtons::OkCancel, 7)), BoxButton::Ok);
        // An unscripted input box counts as cancelled: it returns an empty text, not the default
        // "x".
        QCOMPARE(s.input("prompt", "输入", "x"), QString());
        QCOMPARE(s.pickColour(), std::nullopt);
        QCOMPARE(s.saveFile("/tmp/波形图", "位图(*.bmp)").outcome, SaveOutcome::Cancelled);
        // Three messages, one input, one colour and one save dialog make six records, so the save
        // dialog is at index 5.
        QCOMPARE(s.boxes().size(), 6);
        QCOMPARE(s.messageTexts(), (QStringList{"a", "b", "c"}));
        const BoxRecord &first = s.boxes().first();
        QCOMPARE(first.box.title, QStringLiteral("串口错误"));
        QCOMPARE(first.box.icon, BoxIcon::Critical);
        QCOMPARE(first.box.defaultButton, 2);
        // The record tells a fallback from a scripted answer: the box is answered but not
        // scripted.
        QVERIFY(!first.scripted);
        QVERIFY(first.answered);
        QCOMPARE(s.boxes()[5].fileName, QStringLiteral("/tmp/波形图"));
        QCOMPARE(s.boxes()[5].filter, QStringLiteral("位图(*.bmp)"));
        QVERIFY(s.problems().isEmpty());
    }

    void scriptedAnswersInOrder()
    {
        ScriptedBoxService s;
        s.answerMessage(BoxButton::Retry);
        s.answerInput("10uH");
        s.answerColour(QColor(1, 2, 3));
        s.answerSave({SaveOutcome::Accepted, "/tmp/x.bmp", {}});
        // Escape is resolved against the buttons of the box that takes it; with OkCancel it
        // becomes Cancel, both as the return value and in the record.
        s.answerMessageEscape();
        s.answerInputCancel();
        QCOMPARE(s.message(box("t", BoxButtons::AbortRetryIgnore, 2)), BoxButton::Retry);
        QCOMPARE(s.input("p", "", ""), QStringLiteral("10uH"));
        QCOMPARE(s.pickColour(), std::optional<QColor>(QColor(1, 2, 3)));
        QCOMPARE(s.saveFile("a", "b").fileName, QStringLiteral("/tmp/x.bmp"));
        QCOMPARE(s.message(box("e", BoxButtons::OkCancel)), BoxButton::Cancel);
        QCOMPARE(s.input("p", "", "d"), QString());
        QCOMPARE(s.boxes()[5].button, BoxButton::Cancel);
        QCOMPARE(s.pendingAnswers(), 0);
        QVERIFY(s.problems().isEmpty());
    }

    // A script that does not fit the boxes shows in problems() instead of
    // being taken silently.
    void mismatchesAreReported_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("pendingAfter");
        // An answer of the wrong kind stays queued, hence 1 pending. In the next two rows the kind
        // fits, so the answer is used up although it cannot be applied.
        QTest::newRow("input answer queued for a message box") << 0 << 1;
        QTest::newRow("button the box does not have") << 1 << 0;
        QTest::newRow("Escape on a box without escape") << 2 << 0;
    }
    void mismatchesAreReported()
    {
        QFETCH(int, script);
        QFETCH(int, pendingAfter);
        ScriptedBoxService s;
        if (script == 0)
            s.answerInput("x");
        else if (script == 1)
            s.answerMessage(BoxButton::Cancel);
        else
            s.answerMessageEscape();
        // In all three cases the box falls back to its default button, index 1, which is No.
        QCOMPARE(s.message(box("q", BoxButtons::YesNo, 1)), BoxButton::No);
        QCOMPARE(s.problems().size(), 1);
        QCOMPARE(s.pendingAnswers(), pendingAfter);
    }

    // Inside a box the program goes on: a box opened from inside another takes
    // the next answer and is recorded after it.
    void actingInsideABox()
    {
        ScriptedBoxService s;
        QList<int> openSeen;
        // This callback belongs to the outer box's answer and runs before that box is answered. By
        // then the outer answer has left the queue, so the inner box takes the one queued next.
        s.answerMessage(BoxButton::Ok, [&](const BoxRecord &outer) {
            QCOMPARE(outer.box.text, QStringLiteral("outer"));
            QVERIFY(!outer.answered);
            openSeen.append(s.openCount());
            // The default of the inner box would be Yes, so No shows that the scripted answer was
            // used.
            QCOMPARE(s.message(box("inner", BoxButtons::YesNo)), BoxButton::No);
        });
        s.answerMessage(BoxButton::No);
        s.setWhileOpen([&](const BoxRecord &) { openSeen.append(s.openCount()); });
        QCOMPARE(s.message(box("outer", BoxButtons::OkCancel)), BoxButton::Ok);
        QCOMPARE(s.messageTexts(), (QStringList{"outer", "inner"}));
        // The outer answer's callback sees 1 open box, the general callback sees 2 for the inner
        // box, and then 1 again for the outer box. An answer's own callback thus runs before the
        // general one.
        QCOMPARE(openSeen, (QList<int>{1, 2, 1}));
        QCOMPARE(s.openCount(), 0);
        // Records keep the order of opening although the inner box is answered first, so the outer
        // result must still land in record 0.
        QCOMPARE(s.boxes()[0].button, BoxButton::Ok);
        QCOMPARE(s.boxes()[1].button, BoxButton::No);
    }

    // A file dialog records what it offered; an accepted answer names a
    // filter the dialog offers, as the real dialog's always does.
    void fileDialogsNameTheChosenFilter()
    {
        const FileBox exportBox{"/tmp/测量数据", {"CSV 文件 (*.csv)", "JSON 文件 (*.json)"}, true, true};
        ScriptedBoxService s;
        // No filter is named here, so the result reports the first one offered, the CSV filter;
        // the next answer names the second.
        s.answerSave({SaveOutcome::Accepted, "/tmp/a"});
        s.answerSave({SaveOutcome::Accepted, "/tmp/b", {}, "JSON 文件 (*.json)"});
        s.answerOpen({SaveOutcome::Accepted, "/tmp/校准.json"});
        QCOMPARE(s.saveFile(exportBox).filter, QStringLiteral("CSV 文件 (*.csv)"));
        QCOMPARE(s.saveFile(exportBox).filter, QStringLiteral("JSON 文件 (*.json)"));
        const SaveFileResult opened = s.openFile({"/tmp", {"校准文件 (*.json)"}});
        QCOMPARE(opened.fileName, QStringLiteral("/tmp/校准.json"));
        QCOMPARE(opened.filter, QStringLiteral("校准文件 (*.json)"));
        QCOMPARE(s.boxes()[0].kind, BoxRecord::Kind::SaveFile);
        QCOMPARE(s.boxes()[0].file.filters.size(), 2);
        QVERIFY(s.boxes()[0].file.confirmOverwrite && s.boxes()[0].file.addExtension);
        QCOMPARE(s.boxes()[0].filter, QStringLiteral("CSV 文件 (*.csv)"));
        QCOMPARE(s.boxes()[2].kind, BoxRecord::Kind::OpenFile);
        // The record keeps the path the dialog was opened with, while the result carries the
        // chosen file.
        QCOMPARE(s.boxes()[2].fileName, QStringLiteral("/tmp"));
        QVERIFY(s.problems().isEmpty());
        // Unscripted, the open dialog is cancelled.
        QCOMPARE(s.openFile({"/tmp", {}}).outcome, SaveOutcome::Cancelled);
    }

    void fileDialogScriptMismatches_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("pendingAfter");
        // Save and open answers are separate kinds: each stays queued when the other dialog comes,
        // and that dialog is cancelled.
        QTest::newRow("save answer queued for an open dialog") << 0 << 1;
        QTest::newRow("open answer queued for a save dialog") << 1 << 1;
        QTest::newRow("filter the dialog does not offer") << 2 << 0;
    }
    void fileDialogScriptMismatches()
    {
        QFETCH(int, script);
        QFETCH(int, pendingAfter);
        ScriptedBoxService s;
        const FileBox box{"/tmp/x", {"位图(*.bmp)"}};
        if (script == 0) {
            s.answerSave({SaveOutcome::Accepted, "/tmp/x"});
            QCOMPARE(s.openFile(box).outcome, SaveOutcome::Cancelled);
        } else if (script == 1) {
            s.answerOpen({SaveOutcome::Accepted, "/tmp/x"});
            QCOMPARE(s.saveFile(box).outcome, SaveOutcome::Cancelled);
        } else {
            s.answerSave({SaveOutcome::Accepted, "/tmp/x", {}, "PNG 图像(*.png)"});
            // A filter that is not on offer is reported, but the answer is still used and the
            // dialog accepted.
            QCOMPARE(s.saveFile(box).outcome, SaveOutcome::Accepted);
        }
        QCOMPARE(s.problems().size(), 1);
        QCOMPARE(s.pendingAnswers(), pendingAfter);
    }
};

QTEST_GUILESS_MAIN(TestScriptedBoxService)
#include "tst_scriptedboxservice.moc"
