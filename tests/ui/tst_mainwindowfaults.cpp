// The main window's answers to an instrument that misbehaves: readings the
// range cannot hold, a doubtful calibration.

#include "../engine/decoderfixture.h"

#include "control/instrument.h"
#include "engine/sweepsession.h"
#include "engine/sweepwatchdog.h"
#include "support/mainwindowdriver.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/memorysettingsstore.h"
#include "support/recordingwindoworder.h"
#include "support/scriptedboxservice.h"
#include "ui/keyedstatusbar.h"
#include "ui/fileactions.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace na;
using platform::BoxButton;

namespace {

// "S", a temperature of 25 degrees, then 104 points of the given raw parts
// (point `odd` gets `oddRe`, `oddIm` instead), padded to whole blocks.
QByteArray Sweep(int re, int im, int odd = -1, int oddRe = 0, int oddIm = 0)
{
    return SweepStream([=](int n) { return n == odd ? RawPoint{oddRe, oddIm} : RawPoint{re, im}; });
}

struct Window : ui::MainWindowFixture {
    // The 10KΩ slot at 2Vp-p X5, calibrated so that a raw 500 reads 10 kΩ.
    void calibrateSlot()
    {
        for (int n = 0; n < engine::kPoints; ++n)
            calibration.setMagnitudeFactor(1, 0, n, 500.0 * 10000.0);
        calibration.markDone(1, 0, std::nullopt, QDateTime());
    }
    void measure(const QByteArray &sweep)
    {
        startButton()->click();
        stream(sweep);
        QVERIFY(f().sweep().traceComplete());
    }
    QString status() { return statusPanels()->panelText(QStringLiteral("status")); }
};

const QString kConnected = QStringLiteral("设备已连接在COM1口");

}  // namespace

class TestMainWindowFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // The readouts stay as they are; only the status panel tells, with the
    // range that would read the load when one would.
    void measurementOutOfRangeIsNamedInTheStatusPanel_data()
    {
        QTest::addColumn<QByteArray>("sweep");
        QTest::addColumn<QString>("magnitude");  // the readout at the cursor, point 0
        QTest::addColumn<QString>("status");
        const QString out = QStringLiteral("超出量程，请选择合适的量程");
        QTest::newRow("10 kΩ reads") << Sweep(300, -400) << "10,000.000" << kConnected;
        QTest::newRow("open circuit: no signal reads 50,000,000 Ω, beyond every range")
            << Sweep(0, 0) << "50,000,000.000" << out;
        QTest::newRow("short: the parts saturate, a lower range")
            << Sweep(32767, -32768) << QLocale().toString(5.0e6 / std::hypot(32767.0, 32768.0), 'f', 3)
            << out + QStringLiteral("（建议使用 1KΩ 量程）");
        QTest::newRow("one point saturated, a lower range")
            << Sweep(300, -400, 70, 32767, 10) << "10,000.000" << out + QStringLiteral("（建议使用 1KΩ 量程）");
        QTest::newRow("ten times the standard: 100,000 Ω still reads") << Sweep(30, -40, 0, 30, -40) << "100,000.000"
                                                                       << kConnected;
        QTest::newRow("one point at 125,000 Ω, a higher range")
            << Sweep(300, -400, 3, 24, -32) << "10,000.000" << out + QStringLiteral("（建议使用 100KΩ 量程）");
    }
    void measurementOutOfRangeIsNamedInTheStatusPanel()
    {
        QFETCH(QByteArray, sweep);
        QFETCH(QString, magnitude);
        QFETCH(QString, status);
        Window w;
        w.calibrateSlot();
        QCOMPARE(w.status(), kConnected);
        w.measure(sweep);
        QCOMPARE(w.status(), status);
        QCOMPARE(w.cursorMagnitudeEdit()->text(), magnitude);
        QVERIFY(w.boxes.boxes().isEmpty());
        QVERIFY(w.startButton()->isEnabled());
        // A sweep that reads gives the panel back.
        w.measure(Sweep(300, -400));
        QCOMPARE(w.status(), kConnected);
    }

    // An uncalibrated slot's |Z| means nothing: whatever it reads, the panel
    // keeps its text; a point saturated or without signal still says the
    // range cannot read the load, and the next range that way.
    void uncalibratedSweepOutOfRangeOnlyWhenItsPointsAre_data()
    {
        QTest::addColumn<QByteArray>("sweep");
        QTest::addColumn<QString>("status");
        const QString out = QStringLiteral("超出量程，请选择合适的量程");
        QTest::newRow("raw 500, a plausible load") << Sweep(300, -400) << kConnected;
        QTest::newRow("raw 50: |Z| above ten times, were it calibrated") << Sweep(30, -40) << kConnected;
        QTest::newRow("raw 2: |Z| far above") << Sweep(1, -2) << kConnected;
        QTest::newRow("open circuit: no signal, a higher range")
            << Sweep(0, 0) << out + QStringLiteral("（建议使用 100KΩ 量程）");
        QTest::newRow("one point saturated, a lower range")
            << Sweep(300, -400, 70, 32767, 10) << out + QStringLiteral("（建议使用 1KΩ 量程）");
    }
    void uncalibratedSweepOutOfRangeOnlyWhenItsPointsAre()
    {
        QFETCH(QByteArray, sweep);
        QFETCH(QString, status);
        Window w;
        QVERIFY(!w.calibration.isCalibrated(1, 0));
        w.boxes.answerMessage(BoxButton::Cancel);  // "该量程还未校准": measure all the same
        w.measure(sweep);
        QCOMPARE(w.boxes.boxes().size(), 1);
        QCOMPARE(w.status(), status);
    }

    // The calibration is kept as it was measured; the panel warns.
    void doubtfulCalibrationIsNamedInTheStatusPanel_data()
    {
        QTest::addColumn<QByteArray>("sweep");
        QTest::addColumn<bool>("doubtful");
        // 3000 - 100j: a resistor behind a phase of -1.9 degrees.
        QTest::newRow("the standard") << Sweep(3000, -100) << false;
        QTest::newRow("the standard saturates") << Sweep(32767, -100) << true;
        QTest::newRow("one point of half the magnitude and less")
            << Sweep(3000, -100, 40, 1400, -50) << true;
        QTest::newRow("a capacitor instead: -88 degrees") << Sweep(100, -3000) << true;
        QTest::newRow("nothing connected") << Sweep(0, 0) << true;
    }
    void doubtfulCalibrationIsNamedInTheStatusPanel()
    {
        QFETCH(QByteArray, sweep);
        QFETCH(bool, doubtful);
        Window w;
        w.boxes.answerMessage(BoxButton::Ok);
        w.calibrateButton()->click();
        w.stream(sweep);
        QVERIFY(w.f().sweep().traceComplete());
        QVERIFY(w.calibration.isCalibrated(1, 0));
        QCOMPARE(w.status(), doubtful ? QStringLiteral("校准结果可疑，请检查标准电阻") : kConnected);
        QCOMPARE(w.boxes.boxes().size(), 1);  // the prompt only
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("开始校准"));
        // A measurement that reads well after it gives the panel back.
        w.calibrateSlot();
        w.measure(Sweep(300, -400));
        QCOMPARE(w.status(), kConnected);
    }

    // Closing the window or 退出 during a sweep: the cancel byte goes out
    // before the port closes, and nothing starts again afterwards.
    void closingDuringASweepCancelsItFirst_data()
    {
        QTest::addColumn<int>("how");  // 0 the close box, 1 退出
        QTest::addColumn<bool>("running");
        QTest::newRow("close box during a sweep") << 0 << true;
        QTest::newRow("退出 during a sweep") << 1 << true;
        QTest::newRow("退出 after the sweep: no cancel byte") << 1 << false;
    }
    void closingDuringASweepCancelsItFirst()
    {
        QFETCH(int, how);
        QFETCH(bool, running);
        Window w;
        w.calibrateSlot();
        w.repeatCheck()->click();
        w.fireRepeatTimer();
        const QByteArray sweep = Sweep(300, -400);
        w.stream(running ? sweep.left(300) : sweep);
        QCOMPARE(w.f().sweep().isRunning(), running);
        QVERIFY(w.repeatTimer()->isActive() != running);
        const qsizetype before = w.dataPort().log().size();
        if (how == 0)
            w.f().close();
        else
            w.exitAction()->trigger();
        QStringList expected = running ? QStringList{"write 1 43"} : QStringList();
        expected << "close 1";
        QCOMPARE(w.dataPort().log().mid(before), expected);
        QVERIFY(!w.f().dataPort().isOpen());
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QVERIFY(w.boxes.boxes().isEmpty());
    }

    // The instrument stops sending mid-sweep: at the watchdog's tick one
    // box, the cancel byte, the points kept, the controls as after a cancel
    // and automatic repetition stopped; what comes later is not decoded.
    void silenceStopsTheSweepWithOneBox_data()
    {
        QTest::addColumn<bool>("calibrating");
        QTest::newRow("measurement under automatic analysis") << false;
        QTest::newRow("calibration") << true;
    }
    void silenceStopsTheSweepWithOneBox()
    {
        QFETCH(bool, calibrating);
        Window w;
        w.calibrateSlot();
        w.repeatCheck()->click();
        if (calibrating) {
            w.boxes.answerMessage(BoxButton::Ok);
            w.calibrateButton()->click();
        } else {
            w.fireRepeatTimer();
        }
        const int prompts = int(w.boxes.messages().size());
        w.f().onCancelEnableTick();
        const QByteArray sweep = Sweep(300, -400);
        w.stream(sweep.left(300));
        const int received = w.f().sweep().pointsReceived();
        QVERIFY(received > 10);
        QVERIFY(w.f().controller().watchdog().isArmed());
        QCOMPARE(w.f().controller().watchdog().timer().interval(), 2000);

        w.f().controller().watchdog().onSilence();
        QCOMPARE(w.boxes.messages().size(), prompts + 1);
        const platform::BoxRecord box = w.boxes.messages().last();
        QCOMPARE(box.box.text, QStringLiteral("仪器没有响应，本次分析已停止。请检查设备连接。"));
        QCOMPARE(box.box.title, QStringLiteral("串口错误"));
        QCOMPARE(box.box.icon, platform::BoxIcon::Critical);
        QCOMPARE(box.box.buttons, platform::BoxButtons::Ok);
        QCOMPARE(w.dataPort().writes().last(), QByteArray("C"));
        QVERIFY(!w.f().sweep().isRunning());
        QVERIFY(w.startButton()->isEnabled() && !w.cancelButton()->isEnabled());
        QVERIFY(w.scaleCombo()->isEnabled() && w.calibrateButton()->isEnabled());
        QCOMPARE(w.calibrateButton()->text(), QStringLiteral("开始校准"));
        QVERIFY(!w.repeatTimer()->isActive());
        QVERIFY(!w.cancelEnableTimer()->isActive());
        QCOMPARE(w.f().sweep().pointsReceived(), received);

        // The rest of the sweep arrives after all: not decoded, no box.
        w.stream(sweep.mid(300));
        QCOMPARE(w.f().sweep().pointsReceived(), received);
        QVERIFY(!w.f().sweep().traceComplete());
        QCOMPARE(w.boxes.messages().size(), prompts + 1);
        // A tick with nothing running shows nothing.
        w.f().controller().watchdog().onSilence();
        QCOMPARE(w.boxes.messages().size(), prompts + 1);
        // The next sweep runs.
        w.measure(Sweep(300, -400));
        QCOMPARE(w.boxes.messages().size(), prompts + 1);
    }

    // A slow request (255 settling cycles at 100 Hz) may be silent far
    // longer than the 2 s floor: 4 x two points of 2550 + 20 ms.
    void slowRequestWaitsLonger()
    {
        Window w;
        w.calibrateSlot();
        w.startFrequencyEdit()->setText(QStringLiteral("100"));
        w.stepEdit()->setText(QStringLiteral("1"));
        w.cyclesEdit()->setText(QStringLiteral("255"));
        w.startButton()->click();
        QVERIFY(w.f().controller().watchdog().isArmed());
        QCOMPARE(w.f().controller().watchdog().timer().interval(), 20560);
    }

    // With a part's limits open, a reading out of range keeps the panel:
    // its verdict is worth nothing.
    void outOfRangeComesBeforeTheVerdict_data()
    {
        QTest::addColumn<QByteArray>("sweep");
        QTest::addColumn<QString>("status");
        QTest::newRow("10 kΩ: the verdict") << Sweep(300, -400) << QStringLiteral("合格");
        QTest::newRow("open circuit: out of range, not 不合格") << Sweep(0, 0) << QStringLiteral("超出量程，请选择合适的量程");
    }
    void outOfRangeComesBeforeTheVerdict()
    {
        QFETCH(QByteArray, sweep);
        QFETCH(QString, status);
        Window w;
        QTemporaryDir dir;
        QFile setup(dir.filePath(QStringLiteral("part.json")));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write(R"({ "format": "network-analyser-setup", "version": 1,
  "limits": [ { "quantity": "magnitude_ohm", "at_hz": 10000, "min": 9000, "max": 11000 } ] })");
        setup.close();
        QVERIFY(w.f().fileActions().openSetupFile(setup.fileName()));
        w.calibrateSlot();
        w.measure(sweep);
        QCOMPARE(w.status(), status);
    }
};

QTEST_MAIN(TestMainWindowFaults)
#include "tst_mainwindowfaults.moc"
