// The main window with the English translation of its texts loaded: the
// captions, menus, boxes and status notes a user sees are English, the
// sentences built with their arguments; nothing of the window stays Chinese.

#include "../engine/decoderfixture.h"

#include "support/mainwindowdriver.h"
#include "ui/fileactions.h"
#include "ui/keyedstatusbar.h"
#include "ui/mainwindow.h"
#include "ui/portmenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace na;
using platform::BoxButton;
using platform::SaveOutcome;

namespace {

// Runs the main window on a fake data port with scripted message boxes and compares what it shows
// with literal texts. The translator goes in once, before the first window, and stays installed
// from slot to slot, so a window built in a slot finds it in place. Each box answer is queued
// first, the click that raises the box comes next, and streamed bytes then play the instrument's
// reply. The last slot takes the translator out to check the source texts, then puts it back.
struct Window : ui::MainWindowFixture {
    // The item must match exactly: findText gives -1 for an unknown text, and setCurrentIndex(-1)
    // then clears the selection instead of failing here.
    void select(QComboBox *combo, const QString &item) { combo->setCurrentIndex(combo->findText(item)); }
};

// The limit 0x3000 lies below the ideographs and the full-width punctuation, such as the comma
// U+FF0C, but above the signs that English texts share: the dash U+2014 in the window title and
// the Ω in range names do not count. An empty text gives false.
bool HasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

// Every text and tip of the window's widgets, menus and items, with where it stands.
QStringList ChineseTexts(QWidget &window)
{
    QStringList found;
    // An entry reads like "Command1 text: 开始分析", a form the last test looks up literally. The
    // three-argument arg() fills all places in one pass, so a percent sign within a caption is not
    // taken for a place.
    const auto check = [&found](const QObject *o, const QString &what, const QString &text) {
        if (HasChinese(text))
            found << QStringLiteral("%1 %2: %3").arg(o->objectName(), what, text);
    };
    // findChildren returns descendants only, so the window's own title needs this separate check.
    check(&window, QStringLiteral("title"), window.windowTitle());
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        check(w, QStringLiteral("tip"), w->toolTip());
        if (const auto *l = qobject_cast<const QLabel *>(w))
            check(w, QStringLiteral("text"), l->text());
        // QAbstractButton takes in push buttons, check boxes and radio buttons alike.
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            check(w, QStringLiteral("text"), b->text());
        if (const auto *g = qobject_cast<const QGroupBox *>(w))
            check(w, QStringLiteral("title"), g->title());
        if (const auto *m = qobject_cast<const QMenu *>(w))
            check(w, QStringLiteral("title"), m->title());
    }
    // Actions are QObjects but not widgets, so the loop above cannot reach the menu items.
    for (const QAction *a : window.findChildren<QAction *>())
        check(a, QStringLiteral("item"), a->text());
    return found;
}

}  // namespace

class TestMainWindowEnglish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The macro must be a plain string literal, as QStringLiteral needs one. A failure here
        // prints the path and keeps Qt Test from running the other slots.
        QVERIFY2(m_translator.load(QStringLiteral(NA_MAIN_WINDOW_QM)), NA_MAIN_WINDOW_QM);
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void theWindowSpeaksEnglish()
    {
        Window w;
        QCOMPARE(w.f().windowTitle(), QStringLiteral("Network Analyser — Impedance Analysis and Resonance Measurement"));
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("Calibrate"));
        QCOMPARE(w.startButton()->text(), QStringLiteral("Start"));
        QCOMPARE(w.cursorFrame()->title(), QStringLiteral("Cursor"));
        QCOMPARE(w.f().menuBar()->actions().first()->text(), QStringLiteral("&File"));
        QCOMPARE(w.exportAction()->text(), QStringLiteral("&Export Data..."));
        QCOMPARE(w.status(), QStringLiteral("Device connected on COM1"));
        const QStringList chinese = ChineseTexts(w.f());
        // The offending texts are joined one to a line, so a single failure shows the whole list.
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    }

    void calibrationAsksInEnglishAndTheCaptionFollows()
    {
        Window w;
        // The question's text below carries this range's name, so the choice has to come before
        // the click.
        w.select(w.rangeCombo(), QStringLiteral("1MΩ"));
        // The click raises the box at once, so its answer must already be waiting.
        w.boxes.answerMessage(BoxButton::Ok);
        w.calibrateButton()->click();
        QCOMPARE(w.boxes.messages().size(), 1);
        QCOMPARE(w.boxes.messages()[0].box.title, QStringLiteral("Network Analyser — Is the Standard Resistor Connected?"));
        QCOMPARE(w.boxes.messages()[0].box.text,
                 QStringLiteral("Connect the 1MΩ standard resistor, then press OK to calibrate.\r\n"
                                "To cancel this calibration, press Cancel."));
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("Calibrating..."));
        // The caption changes back only when the whole sweep has come in; until then the
        // calibration is still running.
        w.stream(SweepStream());
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("Calibrate"));
    }

    void uncalibratedRangeAsksInEnglish()
    {
        Window w;
        // Cancel declines only the calibration; the sweep itself would go ahead.
        w.boxes.answerMessage(BoxButton::Cancel);
        w.startButton()->click();
        // A failed QVERIFY leaves the slot, which keeps the index 0 below within the list.
        QVERIFY(!w.boxes.messages().isEmpty());
        QCOMPARE(w.boxes.messages()[0].box.title, QStringLiteral("Network Analyser — Range Not Calibrated"));
        QCOMPARE(w.boxes.messages()[0].box.text,
                 QStringLiteral("This range is not calibrated yet. Calibrate it?\r\n"
                                "To calibrate, press OK; to sweep anyway, press Cancel."));
    }

    // The format is picked by the filter's text, which is itself translated, so the English
    // wording must still lead to the right writer. Calibrating first leaves the later start
    // without a question, hence exactly one message after the export.
    void englishFileTypesStillChooseTheFormat()
    {
        QTemporaryDir dir;
        Window w;
        w.boxes.answerMessage(BoxButton::Ok);
        w.calibrateButton()->click();
        w.stream(SweepStream());
        w.startButton()->click();
        w.stream(SweepStream());
        QVERIFY(w.exportAction()->isEnabled());
        w.boxes.answerSave({SaveOutcome::Accepted, dir.filePath("data"), {}, QStringLiteral("Touchstone files (*.s1p)")});
        w.exportAction()->trigger();
        QVERIFY2(w.boxes.messages().size() == 1, qPrintable(w.boxes.messageTexts().join('|')));  // the calibration's
        const platform::BoxRecord dialog = w.boxes.boxes().last();
        QCOMPARE(dialog.file.filters,
                 (QStringList{"CSV files (*.csv)", "Touchstone files (*.s1p)", "JSON files (*.json)"}));
        QCOMPARE(QFileInfo(dialog.fileName).fileName(), QStringLiteral("measurement"));
        // The name was given as "data"; the export adds the extension that belongs to the filter.
        QFile written(dir.filePath("data.s1p"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("# Hz S RI R 50"));

        // The picture's format follows the English filter chosen.
        w.captureButton()->click();
        w.boxes.answerSave({SaveOutcome::Accepted, dir.filePath("plot"), {}, QStringLiteral("PNG image (*.png)")});
        w.saveImageButton()->click();
        QCOMPARE(w.boxes.boxes().last().file.filters, (QStringList{"Bitmap (*.bmp)", "PNG image (*.png)"}));
        // Unlike the export, the picture keeps the typed name without an extension, so only its
        // first bytes tell the format.
        QFile picture(dir.filePath("plot"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().startsWith("\x89PNG"));
    }

    // The sentences are built while the rows are made, with the translator already installed.
    // Counts 1 and 3 take different forms: "1 point ... is" against "3 points ... are".
    void sentencesTakeTheirCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::newRow("one point left out is singular")
            << ui::MainWindow::openStoredText(1)
            << QStringLiteral("Open compensation stored; 1 point beyond the range is not compensated");
        QTest::newRow("several points left out are plural")
            << ui::MainWindow::openStoredText(3)
            << QStringLiteral("Open compensation stored; 3 points beyond the range are not compensated");
        QTest::newRow("one calibration loaded is singular")
            << ui::FileActions::calibrationLoadedText(1, false) << QStringLiteral("Loaded 1 calibration");
        QTest::newRow("calibrations loaded with the file's frequencies")
            << ui::FileActions::calibrationLoadedText(4, true)
            << QStringLiteral("Loaded 4 calibrations; frequencies set from the file");
        QTest::newRow("the connected box names the port at its end")
            << ui::PortMenu::connectedText(2) << QStringLiteral("      Device connected \n\nPort in use: COM2");
        QTest::newRow("no device names the port inside the sentence")
            << ui::PortMenu::notFoundText(2) << QStringLiteral("No device found on COM2");
        QTest::newRow("averaging counts sweeps") << ui::MainWindow::averagingText(2, 8) << QStringLiteral("Averaging 2/8");
    }
    void sentencesTakeTheirCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        QCOMPARE(text, english);
    }

    void withoutTheTranslationTheWindowIsChineseAgain()
    {
        QCoreApplication::removeTranslator(&m_translator);
        {
            // The inner scope destroys this window before the translator returns, so the language
            // change does not reach it.
            Window w;
            QCOMPARE(w.f().windowTitle(), QStringLiteral("网络分析仪 —— 阻抗分析与谐振测量"));
            QCOMPARE(w.calibrateButton()->text(), QStringLiteral("开始校准"));
            QCOMPARE(w.status(), QStringLiteral("设备已连接在COM1口"));
            QCOMPARE(ui::MainWindow::openStoredText(3), QStringLiteral("开路补偿已存储，3 个点超出量程，不作补偿"));
            QCOMPARE(ui::PortMenu::connectedText(1), QStringLiteral("      设备已连接 \n\n当前通信端口：COM1"));
            // Finding a known caption also proves that the scan works, which gives the empty list
            // in the first test its meaning.
            QVERIFY(ChineseTexts(w.f()).contains(QStringLiteral("Command1 text: 开始分析")));
        }
        QCoreApplication::installTranslator(&m_translator);
    }

private:
    // Qt keeps only a pointer to an installed translator, so it is a member and outlives every
    // slot.
    QTranslator m_translator;
};

QTEST_MAIN(TestMainWindowEnglish)
#include "tst_mainwindowenglish.moc"
