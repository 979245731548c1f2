/*
 * Drives the real main window through measurement, calibration, cancelled, repeated and failing
 * sweeps, and checks what the user would see and what goes out on the port. Each test builds its
 * own window on fake ports, scripted boxes and in-memory settings, so the default locale is the
 * only state they share. A test prepares the slot and queues its box answers first, then starts a
 * sweep, then feeds instrument bytes by hand. Timers are not waited for: their handlers are called
 * or fired directly. The results are read back as a row of control states, box records, port
 * writes, curve pixels and the points stored in the model.
 */
#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "platform/boxes.h"
#include "plot/colour.h"
#include "plot/plotview.h"
#include "ui/mainwindow.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

using namespace na;
using platform::BoxButton;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::BoxRecord;

namespace {

// The main window after its load, with an instrument found on COM1 or
// COM2, fake ports, scripted boxes and settings in memory.
struct Window : ui::MainWindowFixture {
    // The argument is the number of the port on which the instrument is found: 1 for COM1, 2 for
    // COM2.
    explicit Window(int discovered = 1) : MainWindowFixture(discovered) {}
    engine::SweepSession &sweep() { return f().sweep(); }

    // Slot (range, drive) calibrated so that a raw 500 reads `ohms`.
    void calibrateSlot(int range = 1, int drive = 0, double ohms = 10000)
    {
        // Each point has its own factor, and a reading is the factor divided by the raw magnitude.
        // With the default 10000 ohms the factor is 500 * 10000 = 5000000, and 5000000 / 500 gives
        // 10000 again.
        for (int n = 0; n < engine::kPoints; ++n)
            state.calibration.setMagnitudeFactor(range, drive, n, 500.0 * ohms);
        // The done mark is what keeps startSweep() from opening the uncalibrated question, which
        // would otherwise add a box to the counts the tests compare.
        state.calibration.markDone(range, drive, std::nullopt, QDateTime());
    }
    // An item text that is not in the list gives index -1, which clears the selection instead of
    // failing. Picking the item that is already current emits no change signal.
    void select(QComboBox *combo, const QString &item) { combo->setCurrentIndex(combo->findText(item)); }

    // Start, cancel, selectors, slider, peak search, port items, calibrate, as 1/0.
    QString row() const
    {
        // One digit for each control in the order above. "1010011", the idle state, reads: start
        // on, cancel off, selectors on, slider and peak search off, port items and calibrate on.
        QString s;
        for (bool on : {startButton()->isEnabled(), cancelButton()->isEnabled(), scaleCombo()->isEnabled(),
                        cursorSlider()->isEnabled(), maxPeakAction()->isEnabled(), com1Action()->isEnabled(),
                        calibrateButton()->isEnabled()})
            s += on ? '1' : '0';
        return s;
    }
    // The controls that move together do: the four selectors, the two peak
    // searches, the port items and the connection test.
    bool groupsAgree() const
    {
        // The members of a group are compared only with each other, so a group that is wholly on
        // or wholly off passes. Which of the two it should be is checked by row(), and the two are
        // used together.
        const bool selectors = scaleCombo()->isEnabled();
        const bool ports = com1Action()->isEnabled();
        return rangeCombo()->isEnabled() == selectors && voltageCombo()->isEnabled() == selectors
               && gainCombo()->isEnabled() == selectors && com2Action()->isEnabled() == ports
               && connectionTestAction()->isEnabled() == ports
               && minPeakAction()->isEnabled() == maxPeakAction()->isEnabled();
    }
    // Pixels of the |Z| curve's colour on the plot.
    int curvePixels()
    {
        // The match is on the exact colour, so a blended pixel is not counted. The tests rely only
        // on whether the count is zero or above zero.
        const QImage img = plotView()->image();
        const QColor wave = plot::ToQColor(state.preferences.colours.Wave_Color);
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                count += img.pixelColor(x, y) == wave;
        return count;
    }
    // A trace of 20000 ohms drawn by hand, with the cursor at point 50.
    void drawHandTrace()
    {
        // The points go in before the cursor moves, so the readout taken for point 50 finds 20000.
        // setValue() works although the slider is disabled at idle, because disabling a widget
        // stops only user input. No sweep has run, so the session does not count this trace as
        // complete.
        for (int n = 0; n < engine::kPoints; ++n)
            form->sweepModel().setMagnitude(n, 20000.0);
        cursorSlider()->setValue(50);
    }
    QString temperaturePanel() { return statusPanels()->panelText(QStringLiteral("temperature")); }
};

// The first argument of each recorded signal, in the order of emission. For pointsChanged that is
// the point index, so a missing, repeated or misplaced point shows up in the comparison.
QList<int> Stored(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

// Both ends are included: Indices(0, 103) holds the 104 points of a full sweep. The list is empty
// when from is above to.
QList<int> Indices(int from, int to)
{
    QList<int> out;
    for (int n = from; n <= to; ++n)
        out << n;
    return out;
}

const QString kIdleCaption = QStringLiteral("开始校准");
const QString kCalibratingCaption = QStringLiteral("正在校准...");

}  // namespace

class TestMainWindowSweep : public QObject {
    Q_OBJECT
private slots:
    // The expected texts such as "20,000.000" and "25.00℃" depend on the separators of the default
    // locale, so it is fixed here rather than taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // Follows one measurement from idle to its end. The row goes from "1010011" to "0000001" on
    // the click, to "0100001" when cancel is enabled and to "1011111" when the trace is complete.
    void measurementSweepWalksTheControlStates()
    {
        Window w;
        w.calibrateSlot();
        QCOMPARE(w.row(), QString("1010011"));  // idle after load
        QVERIFY(w.groupsAgree());
        w.drawHandTrace();
        QVERIFY(w.curvePixels() > 0);
        // Created after the hand trace, so that it records the points of the sweep alone.
        QSignalSpy points(&w.f().sweepModel(), &control::SweepModel::pointsChanged);

        w.startButton()->click();
        QVERIFY(w.boxes.boxes().isEmpty());
        // Calibrate stays enabled during a measurement, while a running calibration disables it as
        // well and gives "0000000".
        QCOMPARE(w.row(), QString("0000001"));  // requested
        QVERIFY(w.groupsAgree());
        QVERIFY(!w.gainCombo()->isEnabled() && !w.connectionTestAction()->isEnabled());
        QVERIFY(w.cancelEnableTimer()->isActive());
        QCOMPARE(w.cancelEnableTimer()->interval(), 1000);
        QVERIFY(!w.repeatTimer()->isActive());
        QCOMPARE(w.curvePixels(), 0);  // the plot starts afresh from its grid
        QVERIFY(!w.sweep().traceComplete());
        QVERIFY(w.sweep().isRunning());

        // Calls the timer's handler directly, so the test does not spend the 1000 ms.
        w.f().onCancelEnableTick();  // a second later
        QCOMPARE(w.row(), QString("0100001"));  // cancel enabled
        QVERIFY(!w.cancelEnableTimer()->isActive());

        // The plot draws each point as it is stored.
        const QByteArray sweep = SweepStream();
        // 200 bytes are ten blocks of the 20 byte receive threshold, which is enough for some
        // points but leaves the sweep unfinished.
        w.stream(sweep.left(200));
        QVERIFY(points.count() > 3);
        QVERIFY(w.curvePixels() > 0);
        // Still the 20000 ohms of the hand trace: storing a point updates the curve, but the
        // cursor readout is refreshed only when the sweep ends.
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("20,000.000"));  // the readout waits for the end

        w.stream(sweep.mid(200));
        QVERIFY2(w.boxes.boxes().isEmpty(), qPrintable(w.boxes.messageTexts().join('|')));
        QCOMPARE(w.row(), QString("1011111"));  // after a measurement
        QVERIFY(w.groupsAgree());
        QVERIFY(w.minPeakAction()->isEnabled());
        QVERIFY(w.sweep().traceComplete());
        // Every point is announced once and in order, across the split between the two parts of
        // the stream.
        QCOMPARE(Stored(points), Indices(0, 103));
        // The cursor readout follows the sweep: point 50 at 10000 Hz.
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString("10000"));
        // The slot's factor 5000000 over the stream's raw 500 gives 10000. The frequency is that
        // of point 50: 5000 + 50 * 100 = 10000 Hz.
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("10,000.000"));
        QCOMPARE(w.temperaturePanel(), QStringLiteral("芯片温度: 25.00℃"));
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QVERIFY(!w.sweep().isRunning());
    }

    void requestGoesToTheCheckedPort_data()
    {
        QTest::addColumn<int>("discovered");
        QTest::newRow("COM1") << 1;
        QTest::newRow("COM2") << 2;
    }
    void requestGoesToTheCheckedPort()
    {
        QFETCH(int, discovered);
        Window w(discovered);
        w.calibrateSlot();
        w.f().startSweep();
        const QString n = QString::number(discovered);
        // The log is compared as a whole, so the order counts too: the port number, buffer sizes,
        // line settings and threshold are set before the port is opened, and the buffer is cleared
        // after opening and before the request is written.
        QCOMPARE(w.dataPort().log(),
                 (QStringList{"port " + n, "inputlen 20", "inbuffersize 512", "inputmode binary",
                              "settings 57600,n,8,1", "threshold 20", "open " + n, "clear " + n,
                              "write " + n + " AA 55 03 B4 26 00 12 F7 00 1E 00 00 55"}));
        QCOMPARE(w.dataPort().openPort(), discovered);
    }

    void entriesAndSelectorsReachTheRequest()
    {
        Window w;
        w.select(w.voltageCombo(), "1Vp-p");
        w.gainCombo()->setEditText("X1");
        w.cyclesEdit()->setText("2.5");  // halves to even: 2
        QCOMPARE(w.cyclesEdit()->text(), QString("2"));
        // Drive 7 is the slot that goes with 1Vp-p and X1. With any other slot prepared,
        // startSweep() would open the uncalibrated question and the check for no boxes would fail.
        w.calibrateSlot(1, 7);
        w.f().startSweep();
        QVERIFY(w.boxes.boxes().isEmpty());
        // Only two bytes differ from the default request in requestGoesToTheCheckedPort: 00
        // becomes 07, the drive index of the slot, and 1E becomes 02, the two cycles. Start and
        // step are untouched, so the bytes before them stay the same.
        QCOMPARE(w.dataPort().writes().last().toHex(' ').toUpper(),
                 QByteArray("AA 55 03 B4 26 00 12 F7 07 02 00 00 55"));
        const engine::SweepRequest &r = w.sweep().request();
        QCOMPARE(r.startHz, 5000.0);
        QCOMPARE(r.stepHz, 100.0);
        QCOMPARE(r.cycles, 2.0);
        QCOMPARE(r.range, engine::Range::R10K);
        QCOMPARE(r.voltage, engine::Voltage::V1);
        QCOMPARE(r.gain, engine::Gain::X1);
        QCOMPARE(w.plotView()->ohmsPerDivision(), 10000.0);
    }

    // Text typed into the gain box that names no gain must not change the drive. If it were read
    // as another gain, the slot would no longer be (1, 1), the uncalibrated question would open
    // and the drive byte would not be 01.
    void unknownGainTextKeepsTheLastGain()
    {
        Window w;
        w.gainCombo()->setEditText("X1");
        w.calibrateSlot(1, 1);
        w.f().startSweep();
        // Ends the first sweep, so that the second start is accepted and writes a request of its
        // own.
        w.f().cancelSweep();
        w.gainCombo()->setEditText("x5 typed");
        w.f().startSweep();
        QCOMPARE(w.sweep().request().gain, engine::Gain::X1);
        QCOMPARE(w.dataPort().writes().last().toHex(' ').toUpper(),
                 QByteArray("AA 55 03 B4 26 00 12 F7 01 1E 00 00 55"));
        QVERIFY(w.boxes.boxes().isEmpty());  // slot (1, 1) is calibrated
    }

    // Covers the three ways through the question. Cancel goes on to measure, OK leads to the
    // standard resistor prompt, and that prompt either starts a calibration or drops the whole
    // request. A calAnswer of -1 means that the prompt is not expected.
    void uncalibratedSlotAsksFirst_data()
    {
        QTest::addColumn<int>("answer");       // to the uncalibrated box
        QTest::addColumn<int>("calAnswer");    // to the calibration prompt, if shown
        QTest::addColumn<bool>("requestSent");
        QTest::addColumn<bool>("calibrating");
        QTest::addColumn<int>("boxCount");
        QTest::newRow("Cancel measures with the stored values") << int(BoxButton::Cancel) << -1 << true << false << 1;
        QTest::newRow("OK then OK calibrates") << int(BoxButton::Ok) << int(BoxButton::Ok) << true << true << 2;
        QTest::newRow("OK then Cancel does nothing") << int(BoxButton::Ok) << int(BoxButton::Cancel) << false << false << 2;
    }
    void uncalibratedSlotAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, calAnswer);
        QFETCH(bool, requestSent);
        QFETCH(bool, calibrating);
        QFETCH(int, boxCount);
        Window w;
        // The boxes open and are answered inside startSweep(), so the answers must be queued
        // before the call, in the order in which the boxes appear.
        w.boxes.answerMessage(BoxButton(answer));
        if (calAnswer >= 0)
            w.boxes.answerMessage(BoxButton(calAnswer));
        w.f().startSweep();
        const auto boxes = w.boxes.messages();
        QCOMPARE(boxes.size(), boxCount);
        QCOMPARE(boxes[0].box.title, QStringLiteral("网络分析仪——量程未校准"));
        QCOMPARE(boxes[0].box.text, QStringLiteral("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。"));
        QCOMPARE(boxes[0].box.icon, BoxIcon::Exclamation);
        QCOMPARE(boxes[0].box.buttons, BoxButtons::OkCancel);
        if (boxCount > 1) {
            QCOMPARE(boxes[1].box.title, QStringLiteral("网络分析仪——确认标准电阻是否连接"));
            QCOMPARE(boxes[1].box.text, QStringLiteral("请接上10KΩ标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。"));
            QCOMPARE(boxes[1].box.icon, BoxIcon::Exclamation);
            QCOMPARE(boxes[1].box.buttons, BoxButtons::OkCancel);
        }
        QVERIFY(w.boxes.problems().isEmpty());
        QCOMPARE(w.dataPort().writes().size(), requestSent ? 1 : 0);
        QCOMPARE(w.sweep().isRunning(), requestSent);
        if (requestSent)
            QCOMPARE(w.sweep().kind(), calibrating ? engine::SweepKind::Calibration : engine::SweepKind::Measurement);
        // Only a calibration changes the calibrate button: it shows the busy caption and is
        // disabled. A measurement leaves both as they were.
        QCOMPARE(w.calibrateButton()->text(), calibrating ? kCalibratingCaption : kIdleCaption);
        QCOMPARE(w.calibrateButton()->isEnabled(), !calibrating);
    }

    // A sweep with a point the instrument cannot synthesise is refused with a
    // box before anything goes out, whichever button starts it.
    void frequencyBeyondInstrumentSendsNothing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("how");  // measure, calibrate, repeat
        QTest::addColumn<QString>("refusal");  // empty: the request goes out
        // The message counts points from 1, so point n lies at start + (n - 1) * step. Here the
        // start itself is already out of range.
        QTest::newRow("开始分析 at 390000 Hz")
            << "390000" << "100" << "measure" << "频率超出仪器范围：第 1 点为 390000 Hz，仪器可用 0 至 345599 Hz。";
        // 20000 + 86 * 3800 = 346800 Hz at point 87. Point 86, at 343000 Hz, is still within
        // range, so the message names the first point that is not.
        QTest::newRow("开始校准 past 345599 Hz")
            << "20000" << "3800" << "calibrate" << "频率超出仪器范围：第 87 点为 346800 Hz，仪器可用 0 至 345599 Hz。";
        // 50 - 51 = -1 Hz at point 52. Point 51 lies at 0 Hz, which is still allowed.
        QTest::newRow("a sweep of 自动分析 below 0 Hz")
            << "50" << "-1" << "repeat" << "频率超出仪器范围：第 52 点为 -1 Hz，仪器可用 0 至 345599 Hz。";
        // 345496 + 103 * 1 = 345599 Hz at the 104th and last point. The upper limit itself is
        // accepted.
        QTest::newRow("last point at 345599 Hz goes out") << "345496" << "1" << "measure" << "";
        QTest::newRow("calibration to 345599 Hz goes out") << "345496" << "1" << "calibrate" << "";
    }
    void frequencyBeyondInstrumentSendsNothing()
    {
        QFETCH(QString, start);
        QFETCH(QString, step);
        QFETCH(QString, how);
        QFETCH(QString, refusal);
        Window w;
        w.startFrequencyEdit()->setText(start);
        w.stepEdit()->setText(step);
        w.calibrateSlot();
        if (how == "repeat") {
            w.repeatCheck()->setChecked(true);
            QVERIFY(w.repeatTimer()->isActive());
        }
        // The later comparisons use the difference from this count, so exactly one new write means
        // that the request went out and no new write that it was held back.
        const int writesBefore = int(w.dataPort().writes().size());
        if (how == "calibrate") {
            w.boxes.answerMessage(BoxButton::Ok);
            w.calibrateButton()->click();
        } else if (how == "repeat") {
            w.fireRepeatTimer();
        } else {
            w.startButton()->click();
        }
        const auto boxes = w.boxes.messages();
        if (refusal.isEmpty()) {
            QCOMPARE(boxes.size(), how == "calibrate" ? 1 : 0);
            QCOMPARE(w.dataPort().writes().size(), writesBefore + 1);
            QVERIFY(w.sweep().isRunning());
            return;
        }
        // A calibration first asks for the standard resistor and is refused only after that prompt
        // is confirmed, hence two boxes. The other two ways show the refusal alone.
        QCOMPARE(boxes.size(), how == "calibrate" ? 2 : 1);
        QCOMPARE(boxes.last().box.text, refusal);
        QCOMPARE(boxes.last().box.title, platform::ApplicationTitle());
        QCOMPARE(boxes.last().box.icon, BoxIcon::Exclamation);
        QCOMPARE(w.dataPort().writes().size(), writesBefore);
        QVERIFY(!w.sweep().isRunning());
        // A repeat left armed here would bring the same refusal back on its next tick.
        QVERIFY(!w.repeatTimer()->isActive());
        // Nothing is left half started: the window is as before the click.
        QCOMPARE(w.calibrateButton()->text(), kIdleCaption);
        QVERIFY(w.calibrateButton()->isEnabled());
        QVERIFY(w.startButton()->isEnabled());
    }

    void calibrationSweepMarksTheSlotAndLeavesTheSliderAlone()
    {
        Window w;
        w.select(w.rangeCombo(), QStringLiteral("1MΩ"));
        QSignalSpy points(&w.f().sweepModel(), &control::SweepModel::pointsChanged);
        w.boxes.answerMessage(BoxButton::Ok);
        w.calibrateButton()->click();
        // The slot is not calibrated at this point, yet the single box is the resistor prompt.
        QCOMPARE(w.boxes.messages().size(), 1);  // no uncalibrated question while calibrating
        QCOMPARE(w.boxes.messages()[0].box.text,
                 QStringLiteral("请接上1MΩ标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。"));
        QVERIFY(!w.calibrateButton()->isEnabled());
        QCOMPARE(w.calibrateButton()->text(), kCalibratingCaption);
        QCOMPARE(w.row(), QString("0000000"));

        w.stream(SweepStream());
        // The row is that of the idle window, not the "1011111" of a measurement: a calibration
        // leaves no trace, so the slider and the peak searches stay disabled.
        QCOMPARE(w.row(), QString("1010011"));  // after a calibration
        QVERIFY(w.groupsAgree());
        QCOMPARE(w.calibrateButton()->text(), kIdleCaption);
        // Range 3 is 1MΩ and drive 0 is the default drive. Only the slot that was swept is marked;
        // the same range at another drive stays uncalibrated.
        QVERIFY(w.state.calibration.isCalibrated(3, 0));
        QVERIFY(!w.state.calibration.isCalibrated(3, 6));
        // Nothing drawn, no readout.
        QCOMPARE(points.count(), 0);
        QCOMPARE(w.curvePixels(), 0);
        QCOMPARE(w.cursorFrequencyEdit()->text(), QString(15, '-'));
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString(15, '-'));
        QVERIFY(!w.cancelEnableTimer()->isActive());

        // Measuring on the slot now needs no question ...
        w.f().startSweep();
        // The count is still 1, which is the prompt of the calibration before: the slot just
        // marked raises no question.
        QCOMPARE(w.boxes.messages().size(), 1);
        QCOMPARE(w.sweep().kind(), engine::SweepKind::Measurement);
        w.f().cancelSweep();
        // ... and the calibration is over: another slot asks again.
        w.select(w.voltageCombo(), "1Vp-p");
        w.boxes.answerMessage(BoxButton::Cancel);
        w.f().startSweep();
        QCOMPARE(w.boxes.messages().size(), 2);
        QCOMPARE(w.boxes.messages()[1].box.title, QStringLiteral("网络分析仪——量程未校准"));
    }

    // Cancels a calibration halfway, with the repeat armed. The cancel sends the byte C and gives
    // the controls back, but leaves the port open, so the rest of the stream is still taken. This
    // differs from a failed sweep, whose remaining bytes are discarded.
    void cancelReturnsEveryControl()
    {
        Window w;
        w.calibrateSlot();
        w.boxes.answerMessage(BoxButton::Ok);
        w.f().startCalibration();
        w.f().onCancelEnableTick();
        const QByteArray sweep = SweepStream();
        w.stream(sweep.left(200));
        // Automatic analysis ticked while the sweep runs: the cancel disarms it.
        w.repeatCheck()->click();
        QVERIFY(w.repeatTimer()->isActive());
        w.cancelButton()->click();
        QCOMPARE(w.dataPort().writes().last(), QByteArray("C"));
        QCOMPARE(w.row(), QString("1011011"));  // after a cancel
        QVERIFY(w.groupsAgree());
        QCOMPARE(w.calibrateButton()->text(), kIdleCaption);
        // The cancel turns the kind back to a measurement. Without that the next start would be
        // taken as a calibration, and the late bytes below would end as one.
        QCOMPARE(w.sweep().kind(), engine::SweepKind::Measurement);
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QVERIFY(w.dataPort().isOpen());
        QVERIFY(!w.sweep().isRunning());
        // Bytes still arriving are decoded, and a sweep that reaches its end
        // still ends, as a measurement.
        const int before = w.sweep().pointsReceived();
        // The second part continues where the first stopped, so the received count must survive
        // the cancel for the trace to become complete. The row after it has the peak searches on,
        // which a calibration would not give.
        w.stream(sweep.mid(200));
        QVERIFY(w.sweep().pointsReceived() > before);
        QVERIFY(w.sweep().traceComplete());
        QCOMPARE(w.row(), QString("1011111"));
        QCOMPARE(w.boxes.messages().size(), 1);
        // The calibration is over: a slot not calibrated asks again.
        w.repeatCheck()->click();
        w.select(w.voltageCombo(), "1Vp-p");
        w.boxes.answerMessage(BoxButton::Cancel);
        w.f().startSweep();
        QCOMPARE(w.boxes.messages().size(), 2);
        QCOMPARE(w.boxes.messages()[1].box.title, QStringLiteral("网络分析仪——量程未校准"));
        QCOMPARE(w.sweep().kind(), engine::SweepKind::Measurement);
    }

    // The end of a sweep must stop the one second timer. Left running, its tick would enable
    // cancel with no sweep to cancel.
    void sweepEndingWithinOneSecondNeverEnablesCancel()
    {
        Window w;
        w.calibrateSlot();
        w.f().startSweep();
        w.stream(SweepStream());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QVERIFY(!w.cancelButton()->isEnabled());
    }

    void automaticAnalysisRepeats()
    {
        Window w;
        w.calibrateSlot();
        w.repeatIntervalEdit()->setText("0100");
        w.repeatCheck()->click();
        QCOMPARE(w.repeatIntervalEdit()->text(), QString("100"));
        QVERIFY(w.repeatIntervalEdit()->isEnabled());
        QVERIFY(w.repeatTimer()->isActive());
        // The entry 100 plus 100 ms: the first wait after ticking is longer than the waits between
        // sweeps.
        QCOMPARE(w.repeatTimer()->interval(), 200);

        w.fireRepeatTimer();  // first automatic sweep
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(w.sweep().isRunning());
        w.stream(SweepStream());
        QVERIFY(w.repeatTimer()->isActive());
        // After a sweep the wait is the entry plus 2 ms, so 102 here.
        QCOMPARE(w.repeatTimer()->interval(), 102);

        // A cancel stops the repetition until a sweep started by hand ends.
        w.fireRepeatTimer();
        w.f().cancelSweep();
        // The box stays ticked after a cancel; only the timer is stopped. That is why the sweep
        // started by hand below arms it again when it ends, without another tick.
        QVERIFY(!w.repeatTimer()->isActive());
        w.f().startSweep();
        QVERIFY(!w.repeatTimer()->isActive());
        w.stream(SweepStream());
        QVERIFY(w.repeatTimer()->isActive());

        // A calibration sweep does not re-arm it.
        w.boxes.answerMessage(BoxButton::Ok);
        w.f().startCalibration();
        // The timer was armed by the sweep before, so starting the calibration has to stop it.
        QVERIFY(!w.repeatTimer()->isActive());
        w.stream(SweepStream());
        QVERIFY(!w.repeatTimer()->isActive());

        // Unticked, a sweep by hand does not re-arm it either.
        w.repeatCheck()->click();
        QVERIFY(!w.repeatCheck()->isChecked());
        QVERIFY(!w.repeatIntervalEdit()->isEnabled());
        w.f().startSweep();
        w.stream(SweepStream());
        QVERIFY(w.sweep().traceComplete());
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(w.boxes.problems().isEmpty());
    }

    // The interval on ticking is the entry read as a number plus 100: "0100" gives 200, an empty
    // entry counts as 0 and gives 100, and 100000 gives 100100. The field is rewritten with the
    // number as it was read.
    void repeatIntervalIsReadWhenTicked_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("interval");
        QTest::newRow("leading zero dropped") << "0100" << "100" << 200;
        QTest::newRow("empty reads zero") << "" << "0" << 100;
        QTest::newRow("long interval used as it is") << "100000" << "100000" << 100100;
    }
    void repeatIntervalIsReadWhenTicked()
    {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        QFETCH(int, interval);
        Window w;
        w.repeatIntervalEdit()->setText(entry);
        w.repeatCheck()->click();
        QCOMPARE(w.repeatIntervalEdit()->text(), shown);
        QVERIFY(w.repeatTimer()->isActive());
        QCOMPARE(w.repeatTimer()->interval(), interval);
        QVERIFY(w.boxes.boxes().isEmpty());
    }

    void repeatIntervalTooLarge()
    {
        Window w;
        w.calibrateSlot();
        // When ticked.
        w.repeatIntervalEdit()->setText("3000000000");
        w.repeatCheck()->click();
        QVERIFY(!w.repeatTimer()->isActive());
        QCOMPARE(w.boxes.messageTexts(), QStringList{QStringLiteral("数值太大。")});
        QCOMPARE(w.boxes.messages()[0].box.title, QStringLiteral("网络分析仪"));
        QCOMPARE(w.boxes.messages()[0].box.buttons, BoxButtons::Ok);
        // Typed after the box was ticked: the sweep ends, without a repeat.
        w.repeatCheck()->click();
        w.repeatIntervalEdit()->setText("100");
        w.repeatCheck()->click();
        w.fireRepeatTimer();
        w.repeatIntervalEdit()->setText("3000000000");
        // The entry is read again at the end of the sweep. The number that gave "数值太大。" on ticking
        // shows the communication box here, while the finished trace and its controls are kept.
        w.stream(SweepStream());
        QVERIFY(w.sweep().traceComplete());
        QVERIFY(!w.repeatTimer()->isActive());
        QCOMPARE(w.boxes.messageTexts(), (QStringList{QStringLiteral("数值太大。"), QStringLiteral("串口通信错误   ")}));
        QCOMPARE(w.boxes.messages()[1].box.icon, BoxIcon::Exclamation);
        QCOMPARE(w.row(), QString("1011111"));
    }

    // The rows differ in how far the sweep got. Cases 0 to 2 fail before anything is written, 3
    // and 4 lose the port after the request, and 5 and 6 meet a bad field and also write 43, the
    // byte C of a cancel. Cases 2 and 6 run as calibrations. All must end in the same control
    // states.
    void failureShowsItsBoxAndReturnsEveryControl_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("written");
        const QStringList request{"AA 55 03 B4 26 00 12 F7 00 1E 00 00 55"};
        QTest::newRow("entries that do not fit the request")
            << 0 << QStringLiteral("扫描参数超出范围，无法发送给设备。") << QStringLiteral("网络分析仪")
            << int(BoxIcon::Exclamation) << QStringList();
        QTest::newRow("port that cannot be opened")
            << 1 << QStringLiteral("打开串口遇到一个错误。") << QStringLiteral("串口错误") << int(BoxIcon::Critical)
            << QStringList();
        QTest::newRow("port that cannot be opened for a calibration")
            << 2 << QStringLiteral("打开串口遇到一个错误。") << QStringLiteral("串口错误") << int(BoxIcon::Critical)
            << QStringList();
        QTest::newRow("port that vanishes during the sweep")
            << 3 << QStringLiteral("串口连接已断开，本次分析已停止。请检查设备连接。") << QStringLiteral("串口错误")
            << int(BoxIcon::Critical) << request;
        QTest::newRow("port that vanishes before cancel is enabled")
            << 4 << QStringLiteral("串口连接已断开，本次分析已停止。请检查设备连接。") << QStringLiteral("串口错误")
            << int(BoxIcon::Critical) << request;
        QTest::newRow("byte that fails to decode: the sweep is cancelled")
            << 5 << QStringLiteral("串口通信错误   ") << QStringLiteral("网络分析仪") << int(BoxIcon::Exclamation)
            << request + QStringList{"43"};
        QTest::newRow("byte that fails to decode in a calibration")
            << 6 << QStringLiteral("串口通信错误   ") << QStringLiteral("网络分析仪") << int(BoxIcon::Exclamation)
            << request + QStringList{"43"};
    }
    void failureShowsItsBoxAndReturnsEveryControl()
    {
        QFETCH(int, how);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QStringList, written);
        Window w;
        if (how == 0)
            w.stepEdit()->setText("-1e300");
        if (how == 1 || how == 2)
            w.serial.setOpenError(1, platform::kErrPortInUse);
        // The default slot is calibrated, so the uncalibrated question does not appear and the box
        // of the failure is the last one shown.
        w.calibrateSlot();
        // Automatic analysis runs, so a repeat that was left armed would show.
        w.repeatCheck()->click();
        if (how == 2 || how == 6) {
            w.boxes.answerMessage(BoxButton::Ok);
            w.f().startCalibration();
        } else {
            w.fireRepeatTimer();
        }
        if (how >= 3) {
            if (how != 4)
                w.f().onCancelEnableTick();
            // Only case 4 fails while the timer that enables cancel is still waiting.
            QCOMPARE(w.cancelEnableTimer()->isActive(), how == 4);
            w.stream(SweepStream().left(400));
            // Ticked again while the sweep runs, the repeat is armed at once.
            w.repeatCheck()->click();
            w.repeatCheck()->click();
            QVERIFY(w.repeatTimer()->isActive());
            // The R field carries twelve bytes, which is the same too wide field as in the stream
            // error rows. The rest of a good sweep follows it and must cause neither a second box
            // nor a completed trace.
            if (how >= 5)
                w.stream(Padded("R 00 01 02 03 04 05 06 07 08 09 0A 0B E") + SweepStream().mid(400));
            else
                w.dataPort().vanish();
        }
        // A calibration has already shown its resistor prompt, which comes before the box of the
        // failure.
        const int before = how == 2 || how == 6 ? 1 : 0;
        const auto boxes = w.boxes.messages();
        QCOMPARE(boxes.size(), before + 1);
        QCOMPARE(boxes.last().box.text, text);
        QCOMPARE(boxes.last().box.title, title);
        QCOMPARE(int(boxes.last().box.icon), icon);
        QCOMPARE(boxes.last().box.buttons, BoxButtons::Ok);
        QStringList writes;
        for (const QByteArray &b : w.dataPort().writes())
            writes << platform::fakeSerialHex(b);
        QCOMPARE(writes, written);
        QCOMPARE(w.row(), QString("1011011"));
        QVERIFY(w.groupsAgree());
        QCOMPARE(w.calibrateButton()->text(), kIdleCaption);
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QVERIFY(!w.sweep().isRunning());
        // The cancel button's handler after it shows nothing more.
        w.f().cancelSweep();
        QCOMPARE(w.boxes.messages().size(), before + 1);
        QCOMPARE(w.row(), QString("1011011"));
        // No calibration is left pending: a slot not calibrated asks first.
        w.serial.setOpenError(1, 0);
        w.select(w.voltageCombo(), "1Vp-p");
        w.boxes.answerMessage(BoxButton::Cancel);
        w.f().startSweep();
        // Looked up by its index and not as the last box, because another can follow: in case 0
        // the step still does not fit the request. A calibration left pending would have skipped
        // this question.
        QCOMPARE(w.boxes.messages().at(before + 1).box.title, QStringLiteral("网络分析仪——量程未校准"));
    }

    // One "串口通信错误   " box per sweep, however much of the stream is bad,
    // and the next sweep may show its own.
    void streamErrorShowsOneCommBoxPerSweep_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("boxes");
        // A block read after the threshold was lowered by hand: 5 bytes, 15 missing.
        QTest::newRow("short block") << StreamBytes("S R 01 02 E") << 5 << 1;
        // All 104 points are bad, so a box per bad field would give 104 of them instead of one.
        QString wide = "S ";
        for (int n = 0; n < 104; ++n)
            wide += "R 00 01 02 03 04 05 06 07 08 09 0A 0B E I 00 00 00 01 E ";
        QTest::newRow("every point's field too wide") << Padded(wide) << 20 << 1;
        // 304 points are 200 more than a sweep holds. The surplus is ignored without an error, and
        // the trace is complete with 104 points received.
        QString beyond = "S ";
        for (int n = 0; n < 304; ++n)
            beyond += PointFields(3, 4);
        beyond += "T 00 0C 08 00 E";
        QTest::newRow("200 points beyond the 104th: none") << Padded(beyond) << 20 << 0;
    }
    void streamErrorShowsOneCommBoxPerSweep()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, threshold);
        QFETCH(int, boxes);
        Window w;
        w.calibrateSlot();
        for (int sweep = 1; sweep <= 2; ++sweep) {
            // Undoes the lowered threshold that the first round may have left.
            w.dataPort().setRThreshold(20);
            w.f().startSweep();
            // Must come after startSweep(), which sets the threshold to 20 itself when it
            // configures the port.
            w.dataPort().setRThreshold(threshold);
            w.stream(bytes);
            // The count runs over both rounds: with one box per sweep it is 1 and then 2. The
            // second round shows that the limit of one box is lifted again for a new sweep.
            QCOMPARE(w.boxes.messages().size(), boxes * sweep);
            QVERIFY(!w.sweep().isRunning());
            QVERIFY(w.startButton()->isEnabled());
        }
        for (const BoxRecord &b : w.boxes.messages()) {
            QCOMPARE(b.box.text, QStringLiteral("串口通信错误   "));
            QCOMPARE(b.box.title, QStringLiteral("网络分析仪"));
            QCOMPARE(b.box.icon, BoxIcon::Exclamation);
            QCOMPARE(b.box.buttons, BoxButtons::Ok);
        }
        if (boxes == 0) {
            QVERIFY(w.sweep().traceComplete());
            QCOMPARE(w.row(), QString("1011111"));
            QCOMPARE(w.sweep().pointsReceived(), 104);
        } else {
            QCOMPARE(w.row(), QString("1011011"));
        }
    }

    // The box runs a nested event loop: blocks arriving while it is open are
    // taken after it, and discarded with the rest of the failed sweep.
    void blocksArrivingInsideTheBoxAreDiscardedAfterIt()
    {
        Window w;
        w.calibrateSlot();
        w.f().startSweep();
        QSignalSpy points(&w.f().sweepModel(), &control::SweepModel::pointsChanged);
        const QByteArray sweep = SweepStream();
        const QByteArray inside = sweep.left(400);
        bool seenInside = false;
        // The callback runs while the box is open. A failing comparison inside it returns only
        // from the lambda, so the flag is set first and tells whether the box was reached at all.
        w.boxes.answerMessage(BoxButton::Ok, [&](const BoxRecord &) {
            w.stream(inside);
            seenInside = true;
            // The controls are already as after a cancel.
            QCOMPARE(w.row(), QString("1011011"));
            QCOMPARE(w.dataPort().writes().last(), QByteArray("C"));
        });
        // The bad field is the first thing this sweep receives, so no point is stored before it
        // and the later counts can be exactly zero.
        w.stream(Padded("R 08 00 00 00 00 00 00 00 E"));
        QVERIFY(seenInside);
        // The 400 bytes that came in while the box was open have been taken out of the port, not
        // left there for the next sweep to read.
        QCOMPARE(w.dataPort().inBufferCount(), 0);
        // The remainder would complete a sweep that was still being decoded. It changes nothing
        // here, because the failed sweep no longer takes points.
        w.stream(sweep.mid(400));
        QCOMPARE(w.boxes.messages().size(), 1);
        QCOMPARE(points.count(), 0);
        QCOMPARE(w.curvePixels(), 0);
        QVERIFY(!w.sweep().traceComplete());
    }

    void rangeSelectionMovesTheScale_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("ohms");
        QTest::newRow("1K") << QStringLiteral("1KΩ") << "1K" << 0 << 1000.0;
        QTest::newRow("10K") << QStringLiteral("10KΩ") << "10K" << 1 << 10000.0;
        QTest::newRow("100K") << QStringLiteral("100KΩ") << "100K" << 2 << 100000.0;
        // The scale follows the range except at the top: 1MΩ, range index 3, selects the 100K
        // scale although the scale list goes higher.
        QTest::newRow("1M selects 100K, not 1M") << QStringLiteral("1MΩ") << "100K" << 3 << 100000.0;
    }
    void rangeSelectionMovesTheScale()
    {
        QFETCH(QString, range);
        QFETCH(QString, scale);
        QFETCH(int, index);
        QFETCH(double, ohms);
        Window w;
        {
            // Start from a scale no range selects and no range chosen.
            const QSignalBlocker b1(w.scaleCombo());
            const QSignalBlocker b2(w.rangeCombo());
            w.select(w.scaleCombo(), "500");
            w.rangeCombo()->setCurrentIndex(-1);
        }
        QSignalSpy scaleChanges(w.scaleCombo(), &QComboBox::currentIndexChanged);
        w.select(w.rangeCombo(), range);
        QCOMPARE(scaleChanges.count(), 1);
        QCOMPARE(w.scaleCombo()->currentText(), scale);
        QCOMPARE(w.plotView()->ohmsPerDivision(), ohms);
        // Reads the selectors without starting a sweep, so no slot has to be calibrated.
        const engine::SweepRequest r = w.f().currentRequest();
        QCOMPARE(int(r.range), index);
    }

    // A new scale is always stored, but the curve and the readout are refreshed only when a sweep
    // has completed. The hand trace does not count as one, so the image stays identical although
    // ohmsPerDivision() already gives 500.
    void scaleChangeRedrawsOnlyACompleteSweep()
    {
        Window w;
        w.drawHandTrace();
        QImage before = w.plotView()->image();
        w.cursorMagnitudeEdit()->setText("x");  // marks a readout that was not refreshed
        w.select(w.scaleCombo(), "500");
        QCOMPARE(w.plotView()->ohmsPerDivision(), 500.0);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("x"));
        QCOMPARE(w.plotView()->image(), before);

        // The factor is 500 * 20000 = 10000000, so the stream's raw 500 reads 20000 ohms, the
        // value expected in the readout below.
        w.calibrateSlot(1, 0, 20000);
        w.f().startSweep();
        w.stream(SweepStream());
        QVERIFY(w.sweep().traceComplete());
        QCOMPARE(w.plotView()->ohmsPerDivision(), 500.0);
        before = w.plotView()->image();
        w.cursorMagnitudeEdit()->setText("x");
        w.select(w.scaleCombo(), "2M");
        QCOMPARE(w.plotView()->ohmsPerDivision(), 2000000.0);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), QString("20,000.000"));
        QVERIFY(w.plotView()->image() != before);
    }

    void temperatureFollowsTheLocale()
    {
        Window w;
        QStringList shown;
        // Emits the session's signal directly, so the panel is tested without a sweep.
        emit w.sweep().temperatureMeasured(25.0);
        shown << w.temperaturePanel();
        emit w.sweep().temperatureMeasured(25.0);
        shown << w.temperaturePanel();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        emit w.sweep().temperatureMeasured(25.0);
        shown << w.temperaturePanel();
        emit w.sweep().temperatureMeasured(25.5);
        shown << w.temperaturePanel();
        // The locale is restored before the comparison, because a failing QCOMPARE leaves the
        // function at once and the tests after it would run with German separators. For the same
        // reason the texts are collected first and compared together.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(shown, (QStringList{QStringLiteral("芯片温度: 25.00℃"), QStringLiteral("芯片温度: 25.00℃"),
                                     QStringLiteral("芯片温度: 25,00℃"), QStringLiteral("芯片温度: 25,50℃")}));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestMainWindowSweep)
#include "tst_mainwindowsweep.moc"
