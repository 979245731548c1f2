/*
 * Tests the pass/fail judging of parts from the setup file to the results window. A setup sets the
 * sweep entries, limits, bins and calibration; a sweep fed through a fake serial port is then
 * judged by the ProductionTest, and the results window and status bar show the outcome. Bench
 * supplies the main window, scripted boxes and a temporary folder, and its measure() chooses a
 * calibration that makes the constant stream read as the wanted impedance. A setup has to be
 * opened before measuring for there to be limits to judge by, and box answers have to be queued
 * before the action that asks for them.
 */
#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "formats/calibrationfile.h"
#include "formats/setupfile.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/keyedstatusbar.h"
#include "ui/fileactions.h"
#include "ui/mainwindow.h"
#include "analysis/statusnote.h"
#include "control/measurementcontroller.h"
#include "control/productiontest.h"
#include "ui/testresultswindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace na;
using platform::BoxRecord;
using platform::SaveOutcome;

namespace {

// Limits on |Z| at 10000 Hz and bins around 1000 Ω, on the default sweep.
const QByteArray kMagnitudeSetup = R"({ "format": "network-analyser-setup", "version": 1,
  "limits": [ { "quantity": "magnitude_ohm", "at_hz": 10000, "min": 900, "max": 1100 },
              { "quantity": "phase_deg", "from_hz": 5000, "to_hz": 15300, "min": -10, "max": 10 } ],
  "bins": { "quantity": "magnitude_ohm", "at_hz": 10000, "nominal": 1000, "tolerances_percent": [1, 5] } })";

// The main window after its load steps on COM1, with fake ports, scripted
// boxes, settings in memory and a folder for the files of a test.
struct Bench : ui::MainWindowFixture {
    // Each test builds its own Bench, so files never carry over from one test to the next; the
    // folder is removed with the Bench.
    QTemporaryDir dir;

    control::ProductionTest &test() { return f().productionTest(); }
    // Looks the window up on every call and gives null when there is none, so it also finds the
    // new window after the old one was closed and opened again.
    ui::TestResultsWindow *results() { return qobject_cast<ui::TestResultsWindow *>(f().testResultsWindow()); }

    // Replaces a file of the same name. A subfolder in the name has to exist already, since
    // opening the file does not create it. The QFile closes on return, so the bytes are on disk
    // before the caller hands the path on. A failure ends the whole run, because a QVERIFY in a
    // helper that returns a value could not stop the calling test.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Calibrates the slot the selectors stand for so that every point reads
    // |Z| = ohms at phase phaseDeg, then runs a measurement sweep through the
    // fake data port (each point streams re 300, im 0).
    void measure(double ohms, double phaseDeg = 0)
    {
        // The slot comes from the selectors at the time of the call, so a test that changes range,
        // voltage or gain does so before measuring.
        engine::SlotCalibration cal;
        cal.slot = f().currentRequest().slot();
        cal.standardOhm = 10000;
        // The factor is the wanted impedance times the streamed magnitude: for 1005 Ω it is 1005 *
        // 300 = 301500, and a point of 300 then reads 1005 Ω.
        cal.magnitudeFactor.fill(ohms * 300.0);
        // The streamed phase is 0 and the offset is taken away from it, so an offset of -20 makes
        // the point read +20°.
        cal.phaseOffset.fill(-phaseDeg);
        // Has to come before the click: the sweep is then computed with these factors, and the
        // slot counts as calibrated when it starts.
        calibration.install(cal);
        startButton()->click();
        QByteArray stream("S");
        for (int n = 0; n < 104; ++n)
            stream += QByteArray::fromHex("520001020c45490000000045");
        // One start byte and 104 records of 12 bytes make 1249 bytes; zeros fill them up to 1260,
        // which is 63 whole blocks of 20.
        while (stream.size() % 20)
            stream.append('\0');
        // The fake port delivers at once, so the sweep is complete when the loop ends and callers
        // check results without waiting.
        for (int i = 0; i < stream.size(); i += 20)
            serial.holder(1)->inject(stream.mid(i, 20));
    }

    // Finds a menu by its object name, not its visible title; a name that does not exist gives
    // null.
    QMenu *menu(const char *name) { return f().menuBar()->findChild<QMenu *>(QString::fromLatin1(name)); }
};

// The menu must not be null. Separators appear as "-", so the list keeps their places.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// A cell without an item reads as a null string, which compares equal to an empty one, so a row
// can be compared whole before any value has been measured.
QStringList tableRow(QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

// Reads the colour from the palette, so it sees what the window sets there for its verdict label.
QColor textColour(QWidget *widget) { return widget->palette().color(QPalette::WindowText); }

}  // namespace

class TestTestResults : public QObject {
    Q_OBJECT
private slots:
    // Number texts depend on the default locale, so it is fixed here for all tests instead of
    // being taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void testResultsIsInTheToolsMenu()
    {
        // The file menu's order is checked with the other file items.
        Bench b;
        QVERIFY(actionTexts(b.menu("Tools")).contains(QStringLiteral("测试结果(&T)...")));
    }

    void openingASetupSetsTheEntriesAndOpensTestResults()
    {
        Bench b;
        // A calibration in force before: the new start and step clear it.
        b.measure(1000);
        // Slot (1, 0) is the one the default selectors stand for (10 K range, 2 Vp-p, X5), the
        // slot measure() has just calibrated.
        QVERIFY(b.calibration.isCalibrated(1, 0));
        const QString path = b.write("part.json", R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "start_hz": 6000, "step_hz": 50, "cycles": 20, "range": "1KΩ", "voltage": "1Vp-p", "gain": "X1" },
            "limits": [ { "quantity": "magnitude_ohm", "at_hz": 8000, "min": 900, "max": 1100 } ] })");
        // The answer is queued before the trigger, because the file dialog is answered while the
        // action runs.
        b.boxes.answerOpen({SaveOutcome::Accepted, path, {}});
        b.openSetupAction()->trigger();

        QCOMPARE(b.boxes.boxes().size(), 1);
        QCOMPARE(b.boxes.boxes().first().kind, BoxRecord::Kind::OpenFile);
        QCOMPARE(b.boxes.boxes().first().filter, QStringLiteral("配置文件 (*.json)"));
        QCOMPARE(b.startFrequencyEdit()->text(), QStringLiteral("6000"));
        QCOMPARE(b.stepEdit()->text(), QStringLiteral("50"));
        QCOMPARE(b.cyclesEdit()->text(), QStringLiteral("20"));
        QCOMPARE(b.startFrequencyLabel()->text(), QStringLiteral("6000Hz"));
        // The label's end frequency is the start plus 100 steps: 6000 + 100 * 50 = 11000.
        QCOMPARE(b.endFrequencyLabel()->text(), QStringLiteral(" 11000Hz"));  // as the entries write it
        QCOMPARE(b.rangeCombo()->currentText(), QStringLiteral("1KΩ"));
        QCOMPARE(b.scaleCombo()->currentText(), QStringLiteral("1K"));  // follows the range as a user's choice
        QCOMPARE(b.voltageCombo()->currentText(), QStringLiteral("1Vp-p"));
        QCOMPARE(b.gainCombo()->currentText(), QStringLiteral("X1"));
        const engine::SweepRequest request = b.f().currentRequest();
        QCOMPARE(request.range, engine::Range::R1K);
        QCOMPARE(request.voltage, engine::Voltage::V1);
        QCOMPARE(request.gain, engine::Gain::X1);
        // Asks for the slot used before the setup, not the newly selected one, so a mere change of
        // range could not make this pass.
        QVERIFY(!b.calibration.isCalibrated(1, 0));

        QVERIFY(b.results());
        QVERIFY(b.results()->isVisible());
        QCOMPARE(b.results()->limitsTable->rowCount(), 1);
        // The last cell is the measured value, still empty because no sweep has run with these
        // limits.
        QCOMPARE(tableRow(b.results()->limitsTable, 0),
                 (QStringList{QStringLiteral("阻抗模值 |Z|"), QStringLiteral("8000 Hz"), QStringLiteral("900 … 1100 Ω"),
                              QString()}));
        QCOMPARE(b.results()->verdictLabel->text(), ui::TestResultsWindow::waitingText());
        QCOMPARE(b.status(), QStringLiteral("已打开配置 part.json"));

        // 测试结果 is one window: the menu raises the same one.
        QWidget *first = b.results();
        b.testResultsAction()->trigger();
        QCOMPARE(b.f().testResultsWindow(), first);
    }

    void aSetupWithoutLimitsOpensNoWindow()
    {
        Bench b;
        const QString path =
            b.write("sweep.json", R"({ "format": "network-analyser-setup", "version": 1, "sweep": { "step_hz": 200 } })");
        // Goes past the open dialog by calling with the path, which is why no box at all may be
        // recorded below.
        QVERIFY(b.f().fileActions().openSetupFile(path));
        QCOMPARE(b.stepEdit()->text(), QStringLiteral("200"));
        // A member the setup leaves out keeps the value of the entry; only the step was given.
        QCOMPARE(b.startFrequencyEdit()->text(), QStringLiteral("5000"));
        QVERIFY(!b.f().testResultsWindow());
        QVERIFY(!b.test().isActive());
        QVERIFY(b.boxes.boxes().isEmpty());
    }

    // Each setup asks for a step of 50 Hz and has one fault elsewhere. If the entries were changed
    // before everything had been checked, the step would no longer read 100 in the test.
    void aSetupThatCannotBeUsedChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QByteArray>("calibration");  // written as cal.json when not empty
        QTest::addColumn<QString>("message");         // a part of the box's text
        QTest::newRow("unknown member") << QByteArray(R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "step_hz": 50 }, "limit": [] })") << QByteArray() << QStringLiteral("有未知的成员 \"limit\"");
        // 12000 Hz would lie inside the default sweep with its 100 Hz steps; it is outside only
        // because the limit is checked against the 50 Hz step of the same setup.
        QTest::newRow("frequency outside the sweep") << QByteArray(R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "step_hz": 50 },
            "limits": [ { "quantity": "q", "at_hz": 12000, "min": 1 } ] })")
                                                     << QByteArray() << QStringLiteral("limits[0].at_hz 12000 Hz 不在扫频范围");
        QTest::newRow("calibration missing") << QByteArray(R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "step_hz": 50 }, "calibration": "none.json" })") << QByteArray() << QStringLiteral("none.json");
        // A readable calibration whose start agrees with the setup, so the 100 Hz step alone is
        // the reason for refusing it.
        engine::CalibrationSet other;
        other.startHz = 5000;
        other.stepHz = 100;
        engine::SlotCalibration slot;
        slot.standardOhm = 10000;
        slot.magnitudeFactor.fill(1);
        other.slotList.push_back(slot);
        QTest::newRow("calibration for another sweep") << QByteArray(R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "step_hz": 50 }, "calibration": "cal.json" })") << formats::CalibrationFileBytes(other)
                                                       << QStringLiteral("步进频率 文件为 100 Hz，本次为 50 Hz");
    }
    void aSetupThatCannotBeUsedChangesNothing()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QByteArray, calibration);
        QFETCH(QString, message);
        Bench b;
        // The calibration has to be in the folder before the setup is opened, since the setup
        // names it relative to itself.
        if (!calibration.isEmpty())
            b.write("cal.json", calibration);
        const QString path = b.write("bad.json", setup);
        QVERIFY(!b.f().fileActions().openSetupFile(path));
        // Exactly one box: a single message that names both the reason and the file.
        QCOMPARE(b.boxes.messages().size(), 1);
        const QString text = b.boxes.messages().first().box.text;
        QVERIFY2(text.contains(message) && text.contains(QStringLiteral("bad.json")), qPrintable(text));
        QCOMPARE(b.boxes.messages().first().box.icon, platform::BoxIcon::Critical);
        QCOMPARE(b.stepEdit()->text(), QStringLiteral("100"));
        QVERIFY(!b.test().isActive());
        QVERIFY(!b.f().testResultsWindow());
    }

    void aSetupLoadsItsCalibrationFile()
    {
        Bench b;
        // Start and step equal those of the setup below, without which the calibration would be
        // refused as made for another sweep.
        engine::CalibrationSet set;
        set.startHz = 6000;
        set.stepHz = 50;
        set.cycles = 30;
        engine::SlotCalibration slot;
        // Voltage and gain are those the selectors start with; the setup changes only the range.
        slot.slot = {engine::Range::R1K, engine::Voltage::V2, engine::Gain::X5};
        slot.standardOhm = 1000;
        slot.magnitudeFactor.fill(250.0 * 300.0);
        set.slotList.push_back(slot);
        QDir(b.dir.path()).mkdir(QStringLiteral("cal"));
        b.write("cal/part.json", formats::CalibrationFileBytes(set));
        const QString path = b.write("part.json", R"({ "format": "network-analyser-setup", "version": 1,
            "sweep": { "start_hz": 6000, "step_hz": 50, "range": "1K" }, "calibration": "cal/part.json",
            "limits": [ { "quantity": "magnitude_ohm", "at_hz": 8000, "max": 300 } ] })");
        QVERIFY(b.f().fileActions().openSetupFile(path));
        QVERIFY(b.boxes.messages().isEmpty());
        // Installed after the entries changed, so the change did not clear it.
        QVERIFY(b.calibration.isCalibrated(0, 0));
        // 250 * 300 = 75000, read at an arbitrary point to show that the factors themselves
        // arrived and not just the calibrated state.
        QCOMPARE(b.calibration.magnitudeFactor(0, 0, 7), 75000.0);
        QCOMPARE(b.f().fileActions().calibrationFile(), QDir(b.dir.path()).filePath(QStringLiteral("cal/part.json")));
        QCOMPARE(b.status(), QStringLiteral("已打开配置 part.json，载入 1 组校准"));
    }

    // The bins lie around 1000 Ω: 1 % is 990 to 1010 and 5 % is 950 to 1050. So 1005 falls in the
    // first, 1030 in the second, and 1080 in neither although it is within the limits of 900 to
    // 1100. A part that fails a limit gets no bin text at all, which differs from a good part
    // outside the bins. A band limit names one frequency: with the same phase at all points that
    // is 5000 Hz, the start of the band.
    void aMeasurementShowsTheVerdict_data()
    {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<double>("phase");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("bin");
        QTest::addColumn<QString>("failures");
        QTest::addColumn<QString>("status");
        QTest::newRow("narrowest bin") << 1005.0 << 0.0 << "合格" << "第 1 档" << "" << "合格";
        QTest::newRow("wider bin") << 1030.0 << 0.0 << "合格" << "第 2 档" << "" << "合格";
        QTest::newRow("good, in no bin") << 1080.0 << 0.0 << "合格" << "不在任何档内" << "" << "合格";
        QTest::newRow("bad magnitude, no bin")
            << 1200.0 << 0.0 << "不合格" << "" << "10000 Hz 处 |Z| = 1200 Ω，超出 900 … 1100 Ω" << "不合格";
        QTest::newRow("both limits fail, each named")
            << 1200.0 << 20.0 << "不合格" << ""
            << "10000 Hz 处 |Z| = 1200 Ω，超出 900 … 1100 Ω\n5000 Hz 处 相位 = 20°，超出 -10 … 10°" << "不合格";
    }
    void aMeasurementShowsTheVerdict()
    {
        QFETCH(double, ohms);
        QFETCH(double, phase);
        QFETCH(QString, verdict);
        QFETCH(QString, bin);
        QFETCH(QString, failures);
        QFETCH(QString, status);
        Bench b;
        // Opened before measuring, so that the limits are in force and the window exists when the
        // verdict comes.
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", kMagnitudeSetup)));
        ui::TestResultsWindow *w = b.results();
        QVERIFY(w);
        b.measure(ohms, phase);
        QVERIFY(b.f().sweep().traceComplete());
        QCOMPARE(w->verdictLabel->text(), verdict);
        QCOMPARE(textColour(w->verdictLabel),
                 verdict == "合格" ? ui::TestResultsWindow::passColour() : ui::TestResultsWindow::failColour());
        QCOMPARE(w->binLabel->text(), bin);
        // isVisibleTo asks whether the label itself is hidden within the window. A hidden label
        // counts as no failures, whatever text it may still hold.
        QCOMPARE(w->failuresLabel->isVisibleTo(w) ? w->failuresLabel->text() : QString(), failures);
        QCOMPARE(b.status(), status);
        // The table shows every value found; a failed one in red.
        QCOMPARE(w->limitsTable->item(0, 3)->text(), QStringLiteral("%1 Ω").arg(ohms));
        // Compares two truth values, so the check works both ways: red for 1200 Ω, and not red for
        // the passing values.
        QCOMPARE(w->limitsTable->item(0, 3)->foreground().color() == ui::TestResultsWindow::failColour(),
                 ohms > 1100);
    }

    // A part judged on a point that cannot be trusted reads 无效 in its own
    // colour, says where, and counts apart from the passed and the failed.
    void anInvalidPartIsShownAsSuch()
    {
        // Works without a main window or a stream, because a point's validity can be set directly
        // in a MeasuredSweep. The window is built on the test object and declared after it, so it
        // is destroyed first.
        control::ProductionTest test;
        const formats::SetupReadResult read = formats::ParseSetup(kMagnitudeSetup, "part.json", engine::SweepRequest{});
        QVERIFY2(read.setup, qPrintable(read.error ? read.error->message : QString()));
        test.setLimits(read.setup->limits, read.setup->bins);
        ui::TestResultsWindow w(test);
        engine::MeasuredSweep sweep;
        // The request supplies start and step, by which a limit's frequency is matched to a point
        // of the sweep.
        sweep.request = read.setup->request;
        sweep.magnitudeOhm.fill(1005);
        sweep.quality.fill({engine::PointValidity::Valid, 0.01});
        test.sweepStarted();
        QVERIFY(test.judge(sweep));
        // The counter of invalid parts stays hidden as long as there are none.
        QVERIFY(!w.invalidLabel->isVisibleTo(&w));
        // Point 50 of the default sweep is 5000 + 50 * 100 = 10000 Hz, where both the magnitude
        // limit and the bins look. The magnitude stays at 1005, so only the validity can change
        // the verdict.
        sweep.quality[50].validity = engine::PointValidity::Saturated;  // 10000 Hz
        test.sweepStarted();
        QVERIFY(test.judge(sweep));
        QCOMPARE(w.verdictLabel->text(), QStringLiteral("无效"));
        QCOMPARE(textColour(w.verdictLabel), ui::TestResultsWindow::invalidColour());
        QCOMPARE(w.binLabel->text(), QStringLiteral("请换一个量程再测"));
        QVERIFY(w.failuresLabel->isVisibleTo(&w));
        QCOMPARE(w.failuresLabel->text(), QStringLiteral("10000 Hz 处的测量点不可信"));
        QCOMPARE(w.limitsTable->item(0, 3)->foreground().color(), ui::TestResultsWindow::invalidColour());
        // Two tested, one passed, none failed: the invalid part counts as tested without counting
        // as failed.
        QCOMPARE(w.testedLabel->text(), QStringLiteral("已测 2"));
        QCOMPARE(w.passedLabel->text(), QStringLiteral("合格 1"));
        QCOMPARE(w.failedLabel->text(), QStringLiteral("不合格 0"));
        QVERIFY(w.invalidLabel->isVisibleTo(&w));
        QCOMPARE(w.invalidLabel->text(), QStringLiteral("无效 1"));
        QCOMPARE(control::MeasurementController::verdictNoteText(*test.verdict()), QStringLiteral("无效"));
    }

    // Of the five parts 1005 and 1002 go to the first bin, 1030 to the second, and 1090 passes
    // outside the bins. 1200 fails and enters no bin count, not even the one for parts outside, so
    // the bin counts add up to the four passed.
    void theCountersCountAndAreReset()
    {
        Bench b;
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", kMagnitudeSetup)));
        ui::TestResultsWindow *w = b.results();
        for (double ohms : {1005.0, 1200.0, 1030.0, 1002.0, 1090.0})
            b.measure(ohms);
        QCOMPARE(w->testedLabel->text(), QStringLiteral("已测 5"));
        QCOMPARE(w->passedLabel->text(), QStringLiteral("合格 4"));
        QCOMPARE(w->failedLabel->text(), QStringLiteral("不合格 1"));
        QCOMPARE(w->binCountsLabel->text(), QStringLiteral("第 1 档 2　第 2 档 1　档外 1"));

        w->resetButton->click();
        QCOMPARE(w->testedLabel->text(), QStringLiteral("已测 0"));
        QCOMPARE(w->passedLabel->text(), QStringLiteral("合格 0"));
        QCOMPARE(w->failedLabel->text(), QStringLiteral("不合格 0"));
        QCOMPARE(w->binCountsLabel->text(), QStringLiteral("第 1 档 0　第 2 档 0　档外 0"));
        // The verdict on the part at hand stays.
        QCOMPARE(w->binLabel->text(), QStringLiteral("不在任何档内"));

        // Counting goes on after a reset, and survives closing the window.
        b.measure(1030);
        w->close();
        // The window goes away later through the event loop, so this waits for it. From here on w
        // must not be used, and the new window is fetched through results().
        QTRY_VERIFY(!b.f().testResultsWindow());
        b.testResultsAction()->trigger();
        // The new window starts at 1, so the counts are kept by the ProductionTest and not by the
        // window.
        QCOMPARE(b.results()->testedLabel->text(), QStringLiteral("已测 1"));
        QCOMPARE(b.results()->binCountsLabel->text(), QStringLiteral("第 1 档 0　第 2 档 1　档外 0"));
    }

    void aCancelledOrCalibrationSweepGivesNoVerdict()
    {
        Bench b;
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", kMagnitudeSetup)));
        ui::TestResultsWindow *w = b.results();
        b.measure(1005);
        QCOMPARE(b.status(), QStringLiteral("合格"));

        // Cancelled halfway: no verdict, nothing counted, even when the tail
        // of the stream completes the sweep afterwards.
        b.startButton()->click();
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::measuringText());
        // The same stream as in measure(), built here because it has to be cut in two around the
        // cancel.
        QByteArray stream("S");
        for (int n = 0; n < 104; ++n)
            stream += QByteArray::fromHex("520001020c45490000000045");
        while (stream.size() % 20)
            stream.append('\0');
        // 200 bytes are ten whole blocks, so the tail below goes on at a block boundary. They hold
        // the start byte and 16 complete records of the 104.
        b.serial.holder(1)->inject(stream.left(200));
        b.f().sweep().cancel();
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::noVerdictText());
        for (int i = 200; i < stream.size(); i += 20)
            b.serial.holder(1)->inject(stream.mid(i, 20));
        // The trace does become complete after the cancel; this shows that completeness alone must
        // not lead to a verdict.
        QVERIFY(b.f().sweep().traceComplete());
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::noVerdictText());
        QCOMPARE(w->testedLabel->text(), QStringLiteral("已测 1"));

        // A calibration sweep judges no part either.
        b.boxes.answerMessage(platform::BoxButton::Ok);
        b.calibrateButton()->click();
        for (int i = 0; i < stream.size(); i += 20)
            b.serial.holder(1)->inject(stream.mid(i, 20));
        // The button reads as it does before a calibration, so the sweep has ended and the missing
        // verdict is not just a matter of time.
        QCOMPARE(b.calibrateButton()->text(), QStringLiteral("开始校准"));
        QCOMPARE(w->testedLabel->text(), QStringLiteral("已测 1"));
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::noVerdictText());

        // A sweep whose port cannot be opened gives none either.
        b.measure(1005);
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::passText());
        // Port 1 is the COM1 the bench measures on, so the next start fails on opening and no data
        // arrives.
        b.serial.setOpenError(1, platform::kErrPortInUse);
        b.startButton()->click();
        QCOMPARE(b.f().sweep().phase(), engine::SweepPhase::Failed);
        QCOMPARE(w->verdictLabel->text(), ui::TestResultsWindow::noVerdictText());
        QCOMPARE(w->testedLabel->text(), QStringLiteral("已测 2"));
    }

    void savingWritesWhatIsInForce()
    {
        Bench b;
        // The set keeps its default start and step, which have to agree with the untouched entries
        // for the setup to open.
        engine::CalibrationSet set;
        engine::SlotCalibration slot;
        slot.standardOhm = 10000;
        slot.magnitudeFactor.fill(3e5);
        set.slotList.push_back(slot);
        b.write("cal.json", formats::CalibrationFileBytes(set));
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", R"({ "format": "network-analyser-setup", "version": 1,
            "calibration": "cal.json",
            "limits": [ { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerance_percent": 5 } ],
            "bins": { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerances_percent": [1, 2] } })")));
        // Changes made by hand after the setup was opened are saved too.
        b.voltageCombo()->setCurrentIndex(b.voltageCombo()->findText(QStringLiteral("0.4Vp-p")));
        b.cyclesEdit()->setText(QStringLiteral("40"));

        QDir(b.dir.path()).mkdir(QStringLiteral("saved"));
        // The name has no extension; the saved file is read back below as tray.json, so saving
        // adds it.
        const QString target = QDir(b.dir.path()).filePath(QStringLiteral("saved/tray"));
        b.boxes.answerSave({SaveOutcome::Accepted, target, {}});
        b.saveSetupAction()->trigger();
        QCOMPARE(b.boxes.messages().size(), 0);
        QCOMPARE(b.boxes.boxes().last().filter, QStringLiteral("配置文件 (*.json)"));
        // The dialog starts on the setup last opened.
        QCOMPARE(b.boxes.boxes().last().fileName, QDir(b.dir.path()).filePath(QStringLiteral("part.json")));

        const formats::SetupReadResult read = formats::ReadSetupFile(target + ".json", engine::SweepRequest());
        QVERIFY2(read.setup, qPrintable(read.error ? read.error->message : QString()));
        QCOMPARE(read.setup->sweep.voltage, engine::Voltage::V0_4);
        QCOMPARE(read.setup->sweep.cycles, 40);
        QCOMPARE(read.setup->sweep.startHz, 5000.0);
        // The path is rewritten for the new place: cal.json lay beside the opened setup and is one
        // folder above the saved one.
        QCOMPARE(read.setup->calibrationText, QStringLiteral("../cal.json"));
        // Limits and bins are compared with those in force, so the nominal value and tolerance
        // must survive writing and reading without loss.
        QCOMPARE(read.setup->limits, b.test().limits());
        QCOMPARE(read.setup->bins, b.test().bins());
        QCOMPARE(b.status(), QStringLiteral("已保存配置 tray.json"));
    }

    void aSetupNamesTheCalibrationFileLastLoadedOrSaved()
    {
        Bench b;
        engine::CalibrationSet set;
        engine::SlotCalibration slot;
        slot.standardOhm = 10000;
        slot.magnitudeFactor.fill(3e5);
        set.slotList.push_back(slot);
        const QString loaded = b.write("loaded.json", formats::CalibrationFileBytes(set));
        // Saves a setup, reads it back and gives the calibration name it holds. The texts in
        // brackets stand for a failed save or read; they cannot be mistaken for a file name, and
        // the comparison in the caller then shows which step failed.
        const auto savedCalibration = [&](const char *setupName) {
            const QString path = QDir(b.dir.path()).filePath(QString::fromLatin1(setupName));
            if (!b.f().fileActions().saveSetupFile(path))
                return QStringLiteral("(not saved)");
            const formats::SetupReadResult read = formats::ReadSetupFile(path, engine::SweepRequest());
            return read.setup ? read.setup->calibrationText : QStringLiteral("(refused)");
        };
        // No calibration file has been used, so the setup is saved with none named; a null string
        // compares equal to the empty one.
        QCOMPARE(savedCalibration("none.json"), QString());  // none loaded or saved yet

        b.boxes.answerOpen({SaveOutcome::Accepted, loaded, {}});
        b.loadCalibrationAction()->trigger();
        QVERIFY(b.calibration.isCalibrated(1, 0));
        QCOMPARE(savedCalibration("after-load.json"), QStringLiteral("loaded.json"));

        b.boxes.answerSave({SaveOutcome::Accepted, QDir(b.dir.path()).filePath(QStringLiteral("saved.json")), {}});
        b.saveCalibrationAction()->trigger();
        QVERIFY(QFile::exists(QDir(b.dir.path()).filePath(QStringLiteral("saved.json"))));
        // The file saved last replaces the one loaded before it, so the name follows the latest
        // use in either direction.
        QCOMPARE(savedCalibration("after-save.json"), QStringLiteral("saved.json"));
        QVERIFY(b.boxes.messages().isEmpty());
    }

    void savingLimitsOutsideTheSweepIsRefused()
    {
        Bench b;
        // Opening succeeds because 15300 Hz is the last of the 104 points at the default step:
        // 5000 + 103 * 100.
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", kMagnitudeSetup)));
        // The band of the second limit reaches 15300 Hz; the sweep now ends at 10000 Hz.
        b.stepEdit()->setText(QStringLiteral("50"));
        const QString target = QDir(b.dir.path()).filePath(QStringLiteral("narrow.json"));
        QVERIFY(!b.f().fileActions().saveSetupFile(target));
        QCOMPARE(b.boxes.messages().size(), 1);
        // limits[0] and the bins sit at 10000 Hz and still fit after the change, so the message
        // has to name the upper end of the second limit.
        QVERIFY2(b.boxes.messages().first().box.text.contains(QStringLiteral("limits[1].to_hz")),
                 qPrintable(b.boxes.messages().first().box.text));
        // The check comes before writing, so a refused save leaves no file behind.
        QVERIFY(!QFile::exists(target));
    }

    // The order is out of range, then drift, then verdict. The rows put the winner behind weaker
    // notes, so position in the list cannot decide between kinds; it decides only between two
    // notes of the same kind, where the first one wins.
    void theStatusNoteOfHighestPriorityIsShown_data()
    {
        using Kind = analysis::StatusNoteKind;
        QTest::addColumn<std::vector<analysis::StatusNote>>("notes");
        QTest::addColumn<QString>("shown");  // empty: none
        const analysis::StatusNote verdict{Kind::Verdict, QStringLiteral("合格")};
        const analysis::StatusNote drift{Kind::Drift, QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准")};
        const analysis::StatusNote range{Kind::OutOfRange, QStringLiteral("超出量程，请选择合适的量程")};
        QTest::newRow("none") << std::vector<analysis::StatusNote>{} << QString();
        QTest::newRow("the verdict alone") << std::vector<analysis::StatusNote>{verdict} << verdict.text;
        QTest::newRow("a drift before the verdict") << std::vector<analysis::StatusNote>{verdict, drift} << drift.text;
        QTest::newRow("out of range before all")
            << std::vector<analysis::StatusNote>{drift, verdict, range} << range.text;
        QTest::newRow("the first of one kind")
            << std::vector<analysis::StatusNote>{verdict, {Kind::Verdict, QStringLiteral("不合格")}} << verdict.text;
    }
    void theStatusNoteOfHighestPriorityIsShown()
    {
        QFETCH(std::vector<analysis::StatusNote>, notes);
        const std::optional<analysis::StatusNote> shown = analysis::ChooseStatusNote(notes);
        // An empty result is turned into an empty string, the way the table writes "none".
        QTEST(shown ? shown->text : QString(), "shown");
    }

    void closingTheMainWindowClosesTestResults()
    {
        Bench b;
        QVERIFY(b.f().fileActions().openSetupFile(b.write("part.json", kMagnitudeSetup)));
        // A QPointer turns null when its widget is destroyed, so the check below is about deletion
        // and not just hiding.
        QPointer<QWidget> w = b.f().testResultsWindow();
        QVERIFY(w && w->isVisible());
        b.f().close();
        // Waits through the event loop, since the window need not be gone yet when close()
        // returns.
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(TestTestResults)
#include "tst_testresults.moc"
