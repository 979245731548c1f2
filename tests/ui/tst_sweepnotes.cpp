#include "driftwindow.h"

#include "analysis/drift.h"
#include "analysis/limits.h"
#include "control/productiontest.h"
#include "control/sweepnotes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace na;

using OptionalC = std::optional<double>;
Q_DECLARE_METATYPE(OptionalC)

namespace {

const QString kConnected = QStringLiteral("设备已连接在COM1口");
const QString kWarmer8 = QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准");

const engine::SlotKey kSlot{engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5};

}  // namespace

class TestSweepNotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // Calibrated at 25 °C, measured at 33 °C (the note), then a second sweep.
    void secondSweepAfterTheNote_data()
    {
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<QString>("status");
        QTest::addColumn<OptionalC>("driftC");  // as the slot remembers it

        QTest::newRow("back within 5 degrees: the text the note replaced")
            << OptionalC(25.0) << kConnected << OptionalC(0.0);
        QTest::newRow("4.9 warmer is within") << OptionalC(29.90625) << kConnected << OptionalC(4.90625);
        QTest::newRow("a sweep without temperature fields says nothing")
            << OptionalC() << kConnected << OptionalC();
        QTest::newRow("warmer still: the new size replaces the old note")
            << OptionalC(35.5) << QStringLiteral("芯片温度比校准时升高了 10.5℃，建议重新校准") << OptionalC(10.5);
        QTest::newRow("much cooler: 降低了") << OptionalC(18.75)
                                             << QStringLiteral("芯片温度比校准时降低了 6.3℃，建议重新校准")
                                             << OptionalC(-6.25);
    }
    void secondSweepAfterTheNote()
    {
        QFETCH(OptionalC, sweepC);
        QFETCH(QString, status);
        QFETCH(OptionalC, driftC);

        DriftWindow w;
        w.calibrate(25.0);
        QVERIFY(w.idle());
        QVERIFY(w.state.calibration.isCalibrated(kSlot));
        QCOMPARE(w.state.calibration.slotTemperature(1, 0), OptionalC(25.0));
        QCOMPARE(w.status(), kConnected);  // a calibration leaves no note

        w.measure(33.0);
        QVERIFY(w.idle());
        QCOMPARE(w.status(), kWarmer8);
        QVERIFY(w.boxes.boxes().size() == 1);  // the calibration's question only: a note, not a box

        w.sweepEnd = w.sweepEnd.addSecs(60);
        w.measure(sweepC);
        QVERIFY(w.idle());
        QCOMPARE(w.status(), status);
        const auto last = w.f().controller().notes().lastSweep(kSlot);
        QVERIFY(last);
        QCOMPARE(last->time, w.sweepEnd);
        QCOMPARE(last->driftC, driftC);
        // A later sweep back within 5 degrees always finds the text that was
        // there before the first note.
        w.measure(26.0);
        QCOMPARE(w.status(), kConnected);
    }

    void noNoteWithoutATemperatureOrACalibration_data()
    {
        QTest::addColumn<bool>("calibrate");
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::newRow("calibration without temperature fields") << true << OptionalC();
        QTest::newRow("slot not calibrated, measured anyway") << false << OptionalC();
    }
    void noNoteWithoutATemperatureOrACalibration()
    {
        QFETCH(bool, calibrate);
        QFETCH(OptionalC, calibrationC);
        DriftWindow w;
        if (calibrate) {
            w.calibrate(calibrationC);
            QVERIFY(w.idle());
        } else {
            w.boxes.answerMessage(platform::BoxButton::Cancel);  // "该量程还未校准": go on without
        }
        w.measure(40.0);
        QVERIFY(w.idle());
        // No note at all: no drift, and an uncalibrated slot's |Z| says
        // nothing of the range.
        QVERIFY(!w.f().controller().notes().note());
        QCOMPARE(w.status(), kConnected);
        QCOMPARE(w.f().controller().notes().lastSweep(kSlot).has_value(), calibrate);
    }

    // A text someone else writes over the note (a port change) is not
    // replaced by the older text when the drift goes away.
    void aTextWrittenOverTheNoteStays()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        w.f().status().show(ui::StatusBarPresenter::Note::Port, QStringLiteral("设备已连接在COM2口"));
        w.measure(25.0);
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM2口"));
        // The next note replaces that text, and gives it back.
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        w.measure(25.0);
        QCOMPARE(w.status(), QStringLiteral("设备已连接在COM2口"));
    }

    // Whose note the panel shows is the presenter's record, not its text:
    // another writer that happens to write the note's own words has taken
    // the panel all the same, and keeps it when the drift goes away.
    void anotherWriterOfTheSameTextKeepsThePanel()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.f().status().note(), ui::StatusBarPresenter::Note::SweepNote);
        w.f().status().show(ui::StatusBarPresenter::Note::Port, kWarmer8);
        w.measure(25.0);
        QCOMPARE(w.status(), kWarmer8);
        QCOMPARE(w.f().status().note(), ui::StatusBarPresenter::Note::Port);
    }

    // Calibrating the slot again follows the advice: the note goes, and the
    // slot has seen no sweep since.
    void calibratingAgainRemovesTheNote()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        QSignalSpy updated(&w.f().controller().notes(), &control::SweepNotes::updated);
        w.calibrate(33.0);
        QVERIFY(w.idle());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(w.status(), kConnected);
        QVERIFY(!w.f().controller().notes().lastSweep(kSlot));
        w.measure(33.0);
        QCOMPARE(w.status(), kConnected);
        QCOMPARE(w.f().controller().notes().lastSweep(kSlot)->driftC, OptionalC(0.0));
    }

    // A calibration of another slot leaves the note of this one.
    void calibratingAnotherSlotKeepsTheNote()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        w.voltageCombo()->setCurrentIndex(w.voltageCombo()->findText(QStringLiteral("1Vp-p")));
        w.calibrate(33.0);
        QVERIFY(w.idle());
        QVERIFY(w.state.calibration.isCalibrated({engine::Range::R10K, engine::Voltage::V1, engine::Gain::X5}));
        QCOMPARE(w.status(), kWarmer8);
        QCOMPARE(w.f().controller().notes().lastSweep(kSlot)->driftC, OptionalC(8.0));
    }

    // The part test's verdict is one of the sweep's notes: a drift outranks it,
    // and it comes back with the next sweep that reads at the calibration's
    // temperature. Every sweep reads 60 kΩ.
    void theVerdictYieldsToTheDrift_data()
    {
        QTest::addColumn<double>("maxOhm");  // the limit on |Z| at 10 kHz
        QTest::addColumn<QString>("verdict");
        QTest::newRow("a good part") << 70000.0 << QStringLiteral("合格");
        QTest::newRow("a bad part") << 50000.0 << QStringLiteral("不合格");
    }
    void theVerdictYieldsToTheDrift()
    {
        QFETCH(double, maxOhm);
        QFETCH(QString, verdict);
        DriftWindow w;
        w.calibrate(25.0);
        analysis::Limit limit;
        limit.atHz = 10000;
        limit.max = maxOhm;
        w.f().productionTest().setLimits({limit}, std::nullopt);

        w.measure(25.0);
        QCOMPARE(w.status(), verdict);
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        QCOMPARE(w.f().productionTest().tally().tested, 2);  // judged all the same
        w.measure(25.0);
        QCOMPARE(w.status(), verdict);
        // Without a part test the sweeps leave no note: the text from before
        // the first note comes back.
        w.f().productionTest().setLimits({}, std::nullopt);
        w.measure(25.0);
        QCOMPARE(w.status(), kConnected);
    }

    // A reading out of range makes the sweep worthless: its note wins over
    // the drift, and the drift note shows once the sweeps read again.
    void outOfRangeWinsOverTheDrift()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        w.startButton()->click();
        w.stream(TemperatureSweep(33.0, 0, 0));  // nothing connected: no signal
        QVERIFY(w.idle());
        QCOMPARE(w.status(), QStringLiteral("超出量程，请选择合适的量程"));
        QCOMPARE(w.f().controller().notes().lastSweep(kSlot)->driftC, OptionalC(8.0));  // the drift was seen all the same
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        w.measure(25.0);
        QCOMPARE(w.status(), kConnected);
    }

    // A doubtful calibration spoils every sweep made with it: its note wins
    // over a drift note left by another slot. A calibration that reads well
    // takes its place, and the drift note of the other slot shows again.
    void aDoubtfulCalibrationWinsAndGoes()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        QCOMPARE(w.status(), kWarmer8);
        w.voltageCombo()->setCurrentIndex(w.voltageCombo()->findText(QStringLiteral("1Vp-p")));
        w.boxes.answerMessage(platform::BoxButton::Ok);
        w.calibrateButton()->click();
        w.stream(TemperatureSweep(33.0, 100, -3000));  // a capacitor instead of the standard
        QVERIFY(w.idle());
        QCOMPARE(w.status(), QStringLiteral("校准结果可疑，请检查标准电阻"));
        w.calibrate(33.0);
        QVERIFY(w.idle());
        QCOMPARE(w.status(), kWarmer8);
        // A measurement on the new slot starts the notes afresh.
        w.measure(33.0);
        QCOMPARE(w.status(), kConnected);
    }

    // A cancelled sweep did not end: it changes nothing.
    void aCancelledSweepLeavesTheNote()
    {
        DriftWindow w;
        w.calibrate(25.0);
        w.measure(33.0);
        w.startButton()->click();
        w.stream(TemperatureSweep(25.0).left(200));
        w.f().cancelSweep();
        QCOMPARE(w.status(), kWarmer8);
    }
};

QTEST_MAIN(TestSweepNotes)
#include "tst_sweepnotes.moc"
