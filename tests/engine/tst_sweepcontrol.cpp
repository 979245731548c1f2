/*
 * Runs a SweepController against a fake serial bus, scripted message boxes and a view that records
 * what it is told, and checks the controls, boxes, port calls and decoded data after each step. A
 * test sets the view's texts, queues box answers, then calls StartSweep, StartCalibration or a
 * Click handler. It plays the instrument by injecting bytes at the port, and these reach the
 * controller in blocks of 20. No test here runs the event loop: timers are checked for being armed
 * and for their interval, and their handlers are called directly. Box answers must be queued
 * before the call that shows the box.
 */
#include "decoderfixture.h"

#include "ui/selectoritems.h"
#include "engine/sweepsession.h"
#include "support/fakeserialcontrol.h"
#include "support/scriptedboxservice.h"

#include <QLocale>
#include <QMap>
#include <QtTest>

using namespace na::engine;
using namespace na::platform;

namespace {

// The main window as the sweep control sees it.
struct RecorderView : SweepView {
    // Holds the last state set for each control. A control that was never set reads as false, both
    // through value() and through operator[].
    QMap<Control, bool> enabled;
    // Indexed by combo number, so element 0 stays empty: 1 is the scale, 2 the range, 3 the drive
    // voltage, 4 the gain. selectorText indexes the array directly, so its argument must stay
    // within 0 to 4. The defaults select range 1 and drive code 0, the slot that calibrateSlot
    // marks by default.
    QString combos[5] = {{}, "10K", QStringLiteral("10KΩ"), "2Vp-p", "X5"};
    // Keyed by box number. Box 1 holds the cycles that go into the request (30 is its byte 1E),
    // and box 8 the interval of the automatic analysis in milliseconds.
    QMap<int, QString> entries{{1, "30"}, {2, "5000"}, {3, "100"}, {8, "100"}};
    QString calibrationCaption = QStringLiteral("开始校准");
    bool com1 = true;
    int clears = 0, grids = 0, readouts = 0;
    QVector<int> segments;
    QStringList scaleSelections;
    QMap<QString, QString> status;

    RecorderView()
    {
        // Idle after the window loaded with an instrument found.
        for (Control c : {Control::Combo1, Control::Combo2, Control::Combo3, Control::Combo4,
                          Control::Command1, Control::COM1, Control::COM2, Control::con_test,
                          Control::Calibration})
            enabled[c] = true;
        for (Control c : {Control::Command2, Control::Slider1, Control::MaxPeakSearch,
                          Control::MinPeakSearch, Control::Text8})
            enabled[c] = false;
    }
    QString selectorText(int combo) const override { return combos[combo]; }
    // Writes the item back to combos[1] as well as logging it, so that a later selectorText(1)
    // returns what the controller selected, as a real combo box would.
    void selectScaleItem(const QString &item) override { scaleSelections << item; combos[1] = item; }
    QString entryText(int box) const override { return entries.value(box); }
    void setEntryText(int box, const QString &text) override { entries[box] = text; }
    void setControlEnabled(Control c, bool on) override { enabled[c] = on; }
    void setCalibrationCaption(const QString &c) override { calibrationCaption = c; }
    bool com1Checked() const override { return com1; }
    void clearDisplay() override { ++clears; }
    void drawGrid() override { ++grids; }
    void drawTraceSegment(int n) override { segments << n; }
    void updateCursorReadout() override { ++readouts; }
    void setStatusText(const QString &key, const QString &text) override { status[key] = text; }
};

// A complete sweep as the instrument streams it, padded to whole blocks.
QByteArray SweepStream(int points = 104, int re = 300, int im = -400)
{
    // The temperature nibbles 0, C, 8, 0 make 0x0C80 = 3200, which the tests expect to be shown as
    // 25.00℃, or 128 counts per degree.
    QString s = "S T 00 0C 08 00 E ";
    for (int n = 0; n < points; ++n)
        s += PointFields(re, im);
    QByteArray b = StreamBytes(s);
    // The controller sets the receive threshold to 20 bytes, so a shorter tail would wait in the
    // buffer and the last point would not be decoded. Zero bytes fill the tail up to a whole
    // block.
    while (b.size() % 20)
        b.append('\0');
    return b;
}

// Everything one sweep needs, wired together. The controller is constructed from the members above
// it, so sweep must stay declared last: it is then built after them and destroyed before them. The
// bus is shared with the port, which lets a test read the call log or plant an open error from
// outside.
struct Rig {
    MeasurementData data;
    RecorderView view;
    std::shared_ptr<FakeSerialBus> bus = std::make_shared<FakeSerialBus>();
    FakeSerialControl port{bus};
    ScriptedBoxService boxes;
    SweepController sweep{data, view, port, boxes};

    Rig()
    {
        // Set up here by hand because no main window loads in these tests. The scale text has to
        // agree with combos[1] in the view.
        data.calibration.fillStandardResistance();
        ReadScaleSelection(data.state, "10K");
    }
    // The wire delivers a sweep slowly: a few bytes at a time, never more
    // than the 512-byte receive buffer holds.
    void stream(const QByteArray &bytes)
    {
        // 7 does not divide 20, so most blocks are put together from several deliveries, and one
        // delivery can end a block and begin the next. The last piece may be shorter than 7 bytes.
        for (int i = 0; i < bytes.size(); i += 7)
            port.inject(bytes.mid(i, 7));
    }
    // Marks a slot as calibrated without running a calibration. The slot must match the range and
    // drive code that the view's combos select, otherwise StartSweep asks about the missing
    // calibration before it sends anything.
    void calibrateSlot(int r = 1, int d = 0) { data.calibration.setCalibrated(r, d, true); }
    QString row() const
    {
        // The controls of the state table, in its order, as 1/0.
        QString s;
        // The order of this list fixes the meaning of each digit in the expected strings.
        // "1010011" means Command1, Combo1, COM1 and Calibration are enabled, while Command2,
        // Slider1 and MaxPeakSearch are not.
        for (Control c : {Control::Command1, Control::Command2, Control::Combo1, Control::Slider1,
                          Control::MaxPeakSearch, Control::COM1, Control::Calibration})
            s += view.enabled.value(c) ? '1' : '0';
        return s;
    }
};

}  // namespace

// Each test builds its own Rig, so no port, view or measurement state passes from one test to the
// next. The default locale is the one setting they share.
class TestSweepControl : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. Number texts are read and written in this file's cases, and a
    // fixed locale keeps the results independent of the machine's own settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void measurementSweepWalksTheStateTable()
    {
        Rig r;
        r.calibrateSlot();
        QCOMPARE(r.row(), QString("1010011"));  // idle after load
        r.sweep.StartSweep();
        QVERIFY(r.boxes.boxes().isEmpty());
        // While the request is out everything in the row is disabled except Calibration. Command2,
        // which cancels, has to wait for the one-second timer4.
        QCOMPARE(r.row(), QString("0000001"));  // requested
        QVERIFY(r.view.enabled[Control::Combo4] == false && r.view.enabled[Control::con_test] == false);
        QVERIFY(r.sweep.timer4().isActive());
        QCOMPARE(r.sweep.timer4().interval(), 1000);
        QVERIFY(!r.sweep.timer1().isActive());
        QCOMPARE(r.view.clears, 1);
        QCOMPARE(r.view.grids, 1);
        QVERIFY(!r.data.state.TraceComplete);

        // Stands in for the second running out: the handler enables Command2 and stops timer4, so
        // it acts once per sweep.
        r.sweep.Timer4_Timer();
        QCOMPARE(r.row(), QString("0100001"));  // running
        QVERIFY(!r.sweep.timer4().isActive());

        r.stream(SweepStream());
        QVERIFY2(r.boxes.boxes().isEmpty(), qPrintable(r.boxes.messageTexts().join('|')));
        QCOMPARE(r.row(), QString("1011111"));  // after EndSweep, measurement
        QVERIFY(r.view.enabled[Control::MinPeakSearch]);
        QVERIFY(r.data.state.TraceComplete);
        // A segment joins a point to the one before it, so 104 points give 103 segments.
        QCOMPARE(r.view.segments.size(), 103);
        QCOMPARE(r.view.readouts, 1);
        QCOMPARE(r.view.status.value("temperature"), QStringLiteral("芯片温度: 25.00℃"));
        QVERIFY(!r.sweep.timer1().isActive());
        QVERIFY(!r.sweep.sweepRunning());
    }

    void requestGoesToTheCheckedPortFreshlyConfigured_data()
    {
        QTest::addColumn<bool>("com1");
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<QStringList>("calls");
        // The %1 is the port number, filled in by arg() in each row. The two bytes after F7 are
        // the drive code, 00, and the cycles, 1E = 30.
        const QString req = "write %1 AA 55 03 B4 26 00 12 F7 00 1E 00 00 55";
        // The order of the calls matters as well as their presence: the settings are made before
        // the port opens, and the buffer is cleared after opening but before the request, so that
        // bytes left from earlier cannot be taken for the start of the sweep.
        QTest::newRow("COM1, closed") << true << false
            << QStringList{"port 1", "inputlen 20", "inbuffersize 512", "inputmode binary",
                           "settings 57600,n,8,1", "threshold 20", "open 1", "clear 1", req.arg(1)};
        // The port is closed under its old number before the number changes to 2, hence "close 1"
        // ahead of "port 2".
        QTest::newRow("COM2, open before: closed first") << false << true
            << QStringList{"close 1", "port 2", "inputlen 20", "inbuffersize 512", "inputmode binary",
                           "settings 57600,n,8,1", "threshold 20", "open 2", "clear 2", req.arg(2)};
    }
    void requestGoesToTheCheckedPortFreshlyConfigured()
    {
        QFETCH(bool, com1);
        QFETCH(bool, openBefore);
        QFETCH(QStringList, calls);
        Rig r;
        r.calibrateSlot();
        r.view.com1 = com1;
        if (openBefore) {
            r.port.setCommPort(1);
            r.port.open();
        }
        // Drops the calls made by the setup above, so the log holds just what StartSweep does.
        r.bus->calls.clear();
        r.sweep.StartSweep();
        QCOMPARE(r.bus->log(), calls);
        const auto &buf = r.data.state.RequestBuffer;
        QCOMPARE(int(buf[12]), 0x55);
    }

    void driveCodeAndCyclesReachTheRequest()
    {
        Rig r;
        r.view.combos[3] = "1Vp-p";
        r.view.combos[4] = "X1";
        r.view.entries[1] = "2.5";  // halves to even: 2
        // 1Vp-p with gain X1 is drive code 7, the 07 in the request below. Marking the default
        // slot (1, 0) instead would bring up the calibration question.
        r.calibrateSlot(1, 7);
        r.sweep.StartSweep();
        QCOMPARE(r.port.writes().last().toHex(' ').toUpper(),
                 QByteArray("AA 55 03 B4 26 00 12 F7 07 02 00 00 55"));
    }

    void unknownGainTextKeepsTheLastGain()
    {
        Rig r;
        r.view.combos[4] = "X1";
        r.calibrateSlot(1, 1);
        r.sweep.StartSweep();
        r.sweep.CancelSweep();
        // This text matches no gain, so the code 1 from the first sweep has to survive. Falling
        // back to X5 would give drive code 0, whose slot is not calibrated here, and a box would
        // appear.
        r.view.combos[4] = "x5 typed";
        r.sweep.StartSweep();
        QCOMPARE(int(r.data.state.GainCode), 1);
        QVERIFY(r.boxes.boxes().isEmpty());  // slot (1, 1) is calibrated
    }

    void uncalibratedSlotAsksFirst_data()
    {
        QTest::addColumn<int>("answer");       // to the uncalibrated box
        QTest::addColumn<int>("calAnswer");    // to the calibration prompt, if shown
        QTest::addColumn<bool>("requestSent");
        QTest::addColumn<bool>("calibrating");
        QTest::addColumn<int>("boxCount");
        // The second column is -1 where no calibration prompt is expected, and then no answer is
        // queued for it. Cancel on the first box still sends a request, while Cancel on the second
        // sends none.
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
        Rig r;
        // Answers are used in the order they are queued: first the one for the uncalibrated box,
        // then the one for the prompt about the standard resistor.
        r.boxes.answerMessage(BoxButton(answer));
        if (calAnswer >= 0)
            r.boxes.answerMessage(BoxButton(calAnswer));
        r.sweep.StartSweep();
        const auto boxes = r.boxes.messages();
        QCOMPARE(boxes.size(), boxCount);
        QCOMPARE(boxes[0].box.title, QStringLiteral("网络分析仪——量程未校准"));
        QCOMPARE(boxes[0].box.text, QStringLiteral("该量程还未校准，是否进行校准？\r\n要校准请按“确定”，继续分析请按“取消”。"));
        QCOMPARE(boxes[0].box.icon, BoxIcon::Exclamation);
        QCOMPARE(boxes[0].box.buttons, BoxButtons::OkCancel);
        if (boxCount > 1) {
            QCOMPARE(boxes[1].box.title, QStringLiteral("网络分析仪——确认标准电阻是否连接"));
            // The resistor named in the prompt is the range selected in combos[2], 10KΩ here.
            QCOMPARE(boxes[1].box.text, QStringLiteral("请接上10KΩ标准电阻，然后按下确定键开始校准。\r\n如果取消本次校准，请按取消。"));
            QCOMPARE(boxes[1].box.buttons, BoxButtons::OkCancel);
        }
        QCOMPARE(r.port.writes().size(), requestSent ? 1 : 0);
        QCOMPARE(r.data.state.Calibrating, calibrating);
        QCOMPARE(r.view.calibrationCaption, calibrating ? QStringLiteral("正在校准...") : QStringLiteral("开始校准"));
    }

    void calibrationSweepMarksTheSlotAndLeavesTheSliderAlone()
    {
        Rig r;
        // 1MΩ is range index 3, so together with drive code 0 this sweep must mark slot (3, 0).
        // The check of (3, 6) makes sure that the other drive codes of the range are not marked
        // along with it.
        r.view.combos[2] = QStringLiteral("1MΩ");
        r.boxes.answerMessage(BoxButton::Ok);
        r.sweep.StartCalibration();
        QCOMPARE(r.boxes.messages().size(), 1);  // no uncalibrated question while calibrating
        QCOMPARE(r.view.enabled[Control::Calibration], false);
        QCOMPARE(r.view.calibrationCaption, QStringLiteral("正在校准..."));
        r.stream(SweepStream());
        // Differs from the end of a measurement, "1011111", in the fourth and fifth digits: a
        // calibration produces no trace, so the slider and the peak search stay disabled.
        QCOMPARE(r.row(), QString("1010011"));   // after EndSweep, calibration
        QCOMPARE(r.view.calibrationCaption, QStringLiteral("开始校准"));
        QVERIFY(r.data.calibration.calibrated(3, 0));
        QVERIFY(!r.data.calibration.calibrated(3, 6));
        QVERIFY(!r.data.state.Calibrating);
        QVERIFY(r.view.segments.isEmpty());
        QCOMPARE(r.view.readouts, 0);
        // Measuring on the slot now needs no question.
        r.sweep.StartSweep();
        QCOMPARE(r.boxes.messages().size(), 1);
    }

    void cancelReturnsEveryControl()
    {
        Rig r;
        r.calibrateSlot();
        r.boxes.answerMessage(BoxButton::Ok);
        r.sweep.StartCalibration();
        r.sweep.Timer4_Timer();
        // 200 bytes are ten whole blocks. Nothing is left waiting in the buffer, and the later
        // mid(200) goes on at a block boundary.
        r.stream(SweepStream().left(200));
        r.sweep.CancelSweep();
        QCOMPARE(r.port.writes().last(), QByteArray("C"));
        // As after a measurement, except that the peak search stays disabled because the trace is
        // not complete.
        QCOMPARE(r.row(), QString("1011011"));  // after CancelSweep
        QCOMPARE(r.view.calibrationCaption, QStringLiteral("开始校准"));
        QVERIFY(!r.data.state.Calibrating);
        QVERIFY(!r.sweep.timer1().isActive());
        QVERIFY(r.port.isOpen());
        // Bytes still arriving are decoded, and a sweep that reaches its end still ends.
        const int before = r.data.state.PointIndex;
        r.stream(SweepStream().mid(200));
        QVERIFY(r.data.state.PointIndex > before);
        QVERIFY(r.data.state.TraceComplete);
    }

    void sweepEndingWithinOneSecondNeverEnablesCancel()
    {
        Rig r;
        r.calibrateSlot();
        r.sweep.StartSweep();
        r.stream(SweepStream());
        // Timer4_Timer is not called here: the sweep ends before its second is over. The end must
        // stop timer4, or it would later enable Command2 with no sweep left to cancel.
        QVERIFY(!r.sweep.timer4().isActive());
        QVERIFY(!r.view.enabled[Control::Command2]);
    }

    void automaticAnalysisRepeats()
    {
        Rig r;
        r.calibrateSlot();
        // The leading zero shows that the entry is read as a number and written back in plain
        // form.
        r.view.entries[8] = "0100";
        r.sweep.Check1_Click(true);
        QCOMPARE(r.view.entries[8], QString("100"));
        QVERIFY(r.view.enabled[Control::Text8]);
        QVERIFY(r.sweep.timer1().isActive());
        // Ticking the box waits the entry plus 100 ms, 100 + 100 = 200. The end of a sweep re-arms
        // with the entry plus 2 ms, 100 + 2 = 102, as checked below.
        QCOMPARE(r.sweep.timer1().interval(), 200);

        r.sweep.Timer1_Timer();  // first automatic sweep
        QVERIFY(!r.sweep.timer1().isActive());
        r.stream(SweepStream());
        QVERIFY(r.sweep.timer1().isActive());
        QCOMPARE(r.sweep.timer1().interval(), 102);

        // A cancel stops the repetition until a sweep started by hand ends.
        r.sweep.Timer1_Timer();
        // Cancelling stops the timer but leaves the automatic mode switched on, which is why the
        // end of the next sweep by hand can arm it again without another Check1_Click.
        r.sweep.CancelSweep();
        QVERIFY(!r.sweep.timer1().isActive());
        r.sweep.StartSweep();
        r.stream(SweepStream());
        QVERIFY(r.sweep.timer1().isActive());

        // A calibration sweep does not re-arm it.
        r.boxes.answerMessage(BoxButton::Ok);
        r.sweep.StartCalibration();
        r.stream(SweepStream());
        QVERIFY(!r.sweep.timer1().isActive());

        r.sweep.Check1_Click(false);
        QVERIFY(!r.view.enabled[Control::Text8]);
        QVERIFY(!r.data.state.AutoAnalysis);
    }

    void emptyIntervalReadsZero()
    {
        Rig r;
        r.view.entries[8] = "";
        r.sweep.Check1_Click(true);
        QCOMPARE(r.view.entries[8], QString("0"));
        // 0 + 100: even a zero entry leaves a pause before the first automatic sweep.
        QCOMPARE(r.sweep.timer1().interval(), 100);
    }

    void longIntervalIsUsedAsItIs()
    {
        Rig r;
        r.view.entries[8] = "100000";
        r.sweep.Check1_Click(true);
        // 100000 + 100. The value is above 65535, so it must not be cut to 16 bits or limited to
        // that number.
        QCOMPARE(r.sweep.timer1().interval(), 100100);
    }

    void shortBlockReportsEachMissingByte()
    {
        Rig r;
        r.calibrateSlot();
        r.sweep.StartSweep();
        // A block read after the threshold was lowered by hand: 5 bytes only.
        r.port.setRThreshold(5);
        r.port.inject(StreamBytes("S R 01 02 E"));
        // The controller expects 20 bytes per block and 5 came, so each of the 15 missing ones is
        // reported with its own box.
        QCOMPARE(r.boxes.messages().size(), 15);
        for (const BoxRecord &b : r.boxes.messages()) {
            QCOMPARE(b.box.text, QStringLiteral("串口通信错误   "));
            QCOMPARE(b.box.title, QStringLiteral("网络分析仪"));
            QCOMPARE(b.box.icon, BoxIcon::Exclamation);
            QCOMPARE(b.box.buttons, BoxButtons::Ok);
        }
        // The bytes that did arrive are still decoded: nibbles 1 and 2 give 1 * 16 + 2 = 18.
        QCOMPARE(r.data.accumulators.RealAccumulator, 0x12 * 1.0);
    }

    void decodingErrorReportsAndGoesOnWithTheNextByte()
    {
        Rig r;
        r.calibrateSlot();
        r.sweep.StartSweep();
        // 111 points fill the store, the 112th is refused; the temperature after it still shows.
        QString s = "S ";
        for (int n = 0; n < 112; ++n)
            s += PointFields(3, 4);
        s += "T 00 0C 08 00 E";
        QByteArray b = StreamBytes(s);
        while (b.size() % 20)
            b.append('\0');
        r.stream(b);
        QCOMPARE(r.boxes.messageTexts(), QStringList{QStringLiteral("串口通信错误   ")});
        QCOMPARE(r.view.status.value("temperature"), QStringLiteral("芯片温度: 25.00℃"));
        // The refused point does not move the index past the 111 stored ones.
        QCOMPARE(int(r.data.state.PointIndex), 111);
    }

    void blocksArrivingInsideABoxAreTakenAfterItInOrder()
    {
        Rig r;
        r.calibrateSlot();
        r.sweep.StartSweep();
        // An eight-nibble field makes a box; while it is open part of the sweep
        // arrives (less than the 512-byte buffer holds), the rest after it.
        QByteArray bad = StreamBytes("R 08 00 00 00 00 00 00 00 E");
        while (bad.size() % 20)
            bad.append('\0');
        const QByteArray sweep = SweepStream();
        const QByteArray inside = sweep.left(400);
        bool seenInside = false;
        r.boxes.answerMessage(BoxButton::Ok, [&](const BoxRecord &) {
            r.stream(inside);
            // Set before the checks because a failing QCOMPARE or QVERIFY returns from the lambda
            // alone. The flag then tells whether the box was shown at all.
            seenInside = true;
            // Nothing of the later blocks is decoded while the box is open.
            QCOMPARE(int(r.data.state.PointIndex), 0);
            QVERIFY(r.view.segments.isEmpty());
        });
        r.stream(bad);
        QVERIFY(seenInside);
        // The blocks that waited were decoded once the box closed.
        QVERIFY(r.data.state.PointIndex > 20);
        r.stream(sweep.mid(400));
        QCOMPARE(r.boxes.messages().size(), 1);
        QVERIFY(r.data.state.TraceComplete);
        QVector<int> expected;
        for (int n = 1; n <= 103; ++n)
            expected << n;
        // Comparing the whole list shows that no block was lost, taken twice or decoded out of
        // order around the box.
        QCOMPARE(r.view.segments, expected);
    }

    void portThatCannotBeOpenedLeavesTheWindowUsable()
    {
        Rig r;
        r.calibrateSlot();
        // Makes opening port 1 fail, the port StartSweep uses because com1 is checked in the view.
        r.bus->openErrors.insert(1, kErrPortInUse);
        r.sweep.StartSweep();
        const auto boxes = r.boxes.messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].box.text, QStringLiteral("打开串口遇到一个错误。"));
        QCOMPARE(boxes[0].box.title, QStringLiteral("串口错误"));
        QCOMPARE(boxes[0].box.icon, BoxIcon::Critical);
        // A failed start leaves the controls as a cancel does, and timer4 must be stopped so that
        // Command2 is not enabled a second later.
        QCOMPARE(r.row(), QString("1011011"));
        QVERIFY(!r.sweep.timer4().isActive());
        QVERIFY(!r.sweep.sweepRunning());
    }

    void entriesThatDoNotFitTheRequestAreRefused()
    {
        Rig r;
        r.calibrateSlot();
        // The number parses but is far outside what the request's bytes can carry. The start must
        // stop with one box before anything is written, and give the controls back.
        r.view.entries[3] = "-1e300";
        r.sweep.StartSweep();
        QCOMPARE(r.boxes.messages().size(), 1);
        QVERIFY(r.port.writes().isEmpty());
        QCOMPARE(r.row(), QString("1011011"));
    }

    void vanishingPortStopsTheSweepOnce()
    {
        Rig r;
        r.calibrateSlot();
        r.view.entries[8] = "100";
        // With the automatic analysis on, a lost port could raise the same error at every
        // repetition. The test therefore checks that timer1 is stopped and that one box is shown.
        r.sweep.Check1_Click(true);
        r.sweep.Timer1_Timer();
        r.stream(SweepStream().left(400));
        const int received = r.data.state.PointIndex;
        const double kept = r.data.trace.magnitude(5);
        r.port.vanish();
        QCOMPARE(r.boxes.messages().size(), 1);
        QCOMPARE(r.boxes.messages()[0].box.title, QStringLiteral("串口错误"));
        QCOMPARE(r.boxes.messages()[0].box.icon, BoxIcon::Critical);
        QCOMPARE(r.row(), QString("1011011"));
        QVERIFY(!r.sweep.timer1().isActive());
        QCOMPARE(int(r.data.state.PointIndex), received);
        QCOMPARE(r.data.trace.magnitude(5), kept);
        // The cancel byte on a port that is gone does not fail.
        r.sweep.CancelSweep();
        QCOMPARE(r.boxes.messages().size(), 1);
    }

    void rangeSelectionMovesTheScale_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("index");
        QTest::newRow("1K") << QStringLiteral("1KΩ") << "1K" << 0;
        QTest::newRow("10K") << QStringLiteral("10KΩ") << "10K" << 1;
        QTest::newRow("100K") << QStringLiteral("100KΩ") << "100K" << 2;
        // The scale does not follow the range here: the range index becomes 3, but the scale stays
        // at 100K, the same as for 100KΩ.
        QTest::newRow("1M selects 100K, not 1M") << QStringLiteral("1MΩ") << "100K" << 3;
    }
    void rangeSelectionMovesTheScale()
    {
        QFETCH(QString, range);
        QFETCH(QString, scale);
        QFETCH(int, index);
        Rig r;
        r.view.combos[2] = range;
        r.sweep.Combo2_Click();
        // The list must hold exactly one entry, so selecting the scale twice would fail too.
        QCOMPARE(r.view.scaleSelections, QStringList{scale});
        QCOMPARE(int(r.data.state.RangeIndex), index);
    }

    void scaleChangeRedrawsOnlyACompleteSweep()
    {
        Rig r;
        r.view.combos[1] = "500";
        r.sweep.Combo1_Click();
        QCOMPARE(r.data.state.OhmsPerDivision, 500.0);
        // The new scale is stored at once, but without a complete trace there is nothing to
        // redraw, so the cursor readout is left alone. Setting TraceComplete below by hand spares
        // the test a whole sweep.
        QCOMPARE(r.view.readouts, 0);
        r.data.state.TraceComplete = true;
        r.view.combos[1] = "2M";
        r.sweep.Combo1_Click();
        QCOMPARE(r.data.state.OhmsPerDivision, 2000000.0);
        QCOMPARE(r.view.readouts, 1);
    }
};

// Builds a main() with a QCoreApplication, which is enough because the view is a plain recorder
// and no widget is created. The moc include after it is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestSweepControl)
#include "tst_sweepcontrol.moc"
