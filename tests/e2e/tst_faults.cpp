// The whole program against an instrument that misbehaves, over
// pseudo-terminals: each fault ends in at most one box, the window stays
// usable, and what earlier sweeps measured is kept.

#include "programrig.h"

#include "engine/sweepsession.h"
#include "engine/sweepwatchdog.h"
#include "platform/portdiagnosis.h"
#include "platform/qtserialcontrol.h"
#include "sim/misbehaviour.h"
#include "ui/keyedstatusbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>

using namespace na;
using platform::BoxButton;
using platform::BoxIcon;

namespace {

constexpr int kWait = 10000;

const QByteArray kNmea =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
    "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n";

// The 10KΩ range calibrated on the simulator's 10 kΩ standard.
bool calibrate(ProgramRig &rig)
{
    rig.com1.setLoad(QStringLiteral("10k"));
    rig.boxes.answerMessage(BoxButton::Ok);
    rig.ui().calibrateButton()->click();
    return rig.waitSweepEnd() && rig.state().calibration.isCalibrated(1, 0);
}

// Every stored point of a sweep within 2 % of `ohms`.
bool reads(const std::array<double, engine::kSweepPointCount> &m, double ohms, int from = 0,
           int to = engine::kSweepPointCount - 1)
{
    for (int n = from; n <= to; ++n) {
        if (std::abs(m[std::size_t(n)] / ohms - 1.0) > 0.02)
            return false;
    }
    return true;
}

std::array<double, engine::kSweepPointCount> traceOf(ProgramRig &rig)
{
    std::array<double, engine::kSweepPointCount> m{};
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        m[std::size_t(n)] = rig.f().sweepModel().magnitude(n);
    return m;
}

// The controls as after a cancel: a new sweep may start, nothing is locked.
bool usable(ui::MainWindow &window)
{
    const ui::MainWindowDriver f(window);
    return !window.sweep().isRunning() && f.startButton()->isEnabled() && !f.cancelButton()->isEnabled()
           && f.scaleCombo()->isEnabled() && f.rangeCombo()->isEnabled() && f.com1Action()->isEnabled()
           && f.calibrateButton()->isEnabled() && f.calibrateButton()->text() == QStringLiteral("开始校准");
}

// QSerialPort's lock file of `device`, wherever it keeps them; empty if none.
QString lockFileOf(const QString &device)
{
    const QString name = platform::lockFileNames(device).first();
    for (const QString &folder : platform::uucpLockFolders()) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// Where QSerialPort puts the lock of `device`: open it once and look.
QString lockPathFor(const QString &device)
{
    platform::PortMap ports;
    ports.setDevice(1, device);
    platform::QtSerialControl control(ports);
    control.setCommPort(1);
    control.open();
    return lockFileOf(device);
}

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // One R field with eight extra nibbles at point 50: one box, the sweep
    // stopped as a cancel stops it, the points before kept.
    void fieldTooLongEndsInOneBox()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(calibrate(rig));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        const engine::MeasuredSweep earlier = *f.sweep().lastMeasurement();
        QVERIFY(reads(earlier.magnitudeOhm, 10000.0));

        QSignalSpy cancels(&rig.com1, &sim::PtyInstrument::cancelReceived);
        sim::Misbehaviour m;
        m.longFieldAt = 50;
        rig.com1.setMisbehaviour(m);
        rig.com1.setLoad(QStringLiteral("4.7k"));
        // Automatic analysis on: the failure must stop it.
        rig.ui().repeatIntervalEdit()->setText(QStringLiteral("100"));
        rig.ui().repeatCheck()->click();
        rig.ui().startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.messages().size(), 2, kWait);  // the calibration prompt and this
        const platform::BoxRecord box = rig.boxes.messages().last();
        QCOMPARE(box.box.text, QStringLiteral("串口通信错误   "));
        QCOMPARE(box.box.title, QStringLiteral("网络分析仪"));
        QCOMPARE(box.box.icon, BoxIcon::Exclamation);
        QCOMPARE(box.box.buttons, platform::BoxButtons::Ok);
        // The cancel byte reached the instrument.
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, kWait);
        QVERIFY(usable(f));
        QVERIFY(!rig.ui().repeatTimer()->isActive());
        QVERIFY(!f.sweep().traceComplete());
        // Points 0..49 of this sweep are kept; the earlier sweep's result stays.
        const auto trace = traceOf(rig);
        QVERIFY(reads(trace, 4700.0, 0, 49));
        QVERIFY(reads(trace, 10000.0, 51, 103));
        QCOMPARE(f.sweep().lastMeasurement()->time, earlier.time);
        QCOMPARE(f.sweep().lastMeasurement()->magnitudeOhm, earlier.magnitudeOhm);

        // The instrument behaves again: the next sweep ends, no more boxes.
        rig.ui().repeatCheck()->click();
        rig.com1.setMisbehaviour({});
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QVERIFY(reads(f.sweep().lastMeasurement()->magnitudeOhm, 4700.0));
        QCOMPARE(rig.boxes.messages().size(), 2);
    }

    // 200 points beyond the 104th: read and thrown away, no box, and
    // automatic repetition goes on.
    void pointsBeyondTheSweepAreDiscarded()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(calibrate(rig));
        sim::Misbehaviour m;
        m.extraPoints = 200;
        rig.com1.setMisbehaviour(m);
        QSignalSpy streamed(&rig.com1, &sim::PtyInstrument::sweepStreamed);
        const qint64 discarded = f.sweep().discardedBytes();
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QTRY_COMPARE_WITH_TIMEOUT(streamed.count(), 1, kWait);
        // 200 points of 12 bytes (and 8 temperature fields) reach the host after the end.
        QTRY_VERIFY_WITH_TIMEOUT(f.sweep().discardedBytes() - discarded >= 200 * 12, kWait);
        QVERIFY(reads(f.sweep().lastMeasurement()->magnitudeOhm, 10000.0));
        QVERIFY(usable(f));

        QSignalSpy requests(&rig.com1, &sim::PtyInstrument::requestReceived);
        rig.ui().repeatIntervalEdit()->setText(QStringLiteral("0"));
        rig.ui().repeatCheck()->click();
        QTRY_VERIFY_WITH_TIMEOUT(requests.count() >= 3 && streamed.count() >= 3, kWait);
        rig.ui().repeatCheck()->click();
        QVERIFY(rig.waitSweepEnd());
        QCOMPARE(rig.boxes.messages().size(), 1);  // the calibration prompt only
        QVERIFY(reads(f.sweep().lastMeasurement()->magnitudeOhm, 10000.0));
    }

    // A GPS receiver prints NMEA text on the port: with no sweep running,
    // and after 取消分析, it is read and thrown away without a box.
    void textOnTheLineMakesNoBox()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(calibrate(rig));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        const engine::MeasuredSweep earlier = *f.sweep().lastMeasurement();

        // No sweep running (the data port is open since the sweep).
        qint64 before = f.sweep().discardedBytes();
        for (int i = 0; i < 10; ++i)
            QVERIFY(rig.com1.sendRaw(kNmea));
        QTRY_VERIFY_WITH_TIMEOUT(f.sweep().discardedBytes() - before >= 10 * kNmea.size() - 19, kWait);
        QCOMPARE(rig.boxes.messages().size(), 1);
        QVERIFY(usable(f));

        // After 取消分析: the instrument stops at point 20 and the user cancels.
        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        QSignalSpy cancels(&rig.com1, &sim::PtyInstrument::cancelReceived);
        rig.com1.hold(20);
        rig.ui().startButton()->click();
        QVERIFY(held.wait(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(rig.ui().cancelButton()->isEnabled(), kWait);  // a second after the request
        rig.ui().cancelButton()->click();
        QVERIFY(cancels.wait(kWait));
        rig.com1.release();
        before = f.sweep().discardedBytes();
        for (int i = 0; i < 10; ++i)
            QVERIFY(rig.com1.sendRaw(kNmea));
        // The first sentence ends the cancelled sweep's tail; the rest is thrown away.
        QTRY_VERIFY_WITH_TIMEOUT(f.sweep().discardedBytes() - before >= 9 * kNmea.size(), kWait);
        QCOMPARE(rig.boxes.messages().size(), 1);
        QVERIFY(usable(f));
        QCOMPARE(f.sweep().lastMeasurement()->time, earlier.time);
        QCOMPARE(f.sweep().lastMeasurement()->magnitudeOhm, earlier.magnitudeOhm);
        // The next sweep reads as before.
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(reads(f.sweep().lastMeasurement()->magnitudeOhm, 10000.0));
        QCOMPARE(rig.boxes.messages().size(), 1);
    }

    // The stream stops after point 50, its last block never complete: the
    // watchdog gives up on it with one box, as a cancel would.
    void truncatedStreamEndsInOneBox()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QVERIFY(calibrate(rig));
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        const engine::MeasuredSweep earlier = *f.sweep().lastMeasurement();

        sim::Misbehaviour m;
        m.truncateAfter = 50;
        rig.com1.setMisbehaviour(m);
        rig.com1.setLoad(QStringLiteral("4.7k"));
        QSignalSpy cancels(&rig.com1, &sim::PtyInstrument::cancelReceived);
        rig.ui().repeatIntervalEdit()->setText(QStringLiteral("100"));
        rig.ui().repeatCheck()->click();
        rig.ui().startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.messages().size(), 2, kWait);
        const platform::BoxRecord box = rig.boxes.messages().last();
        QCOMPARE(box.box.text, QStringLiteral("仪器没有响应，本次分析已停止。请检查设备连接。"));
        QCOMPARE(box.box.title, QStringLiteral("串口错误"));
        QCOMPARE(box.box.icon, BoxIcon::Critical);
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, kWait);
        QVERIFY(f.controller().watchdog().hasStalled());
        QVERIFY(usable(f));
        QVERIFY(!rig.ui().repeatTimer()->isActive());
        // The points received are kept; the earlier sweep's result stays.
        QVERIFY(f.sweep().pointsReceived() >= 45);
        QVERIFY(reads(traceOf(rig), 4700.0, 0, 44));
        QVERIFY(reads(traceOf(rig), 10000.0, 51, 103));
        QCOMPARE(f.sweep().lastMeasurement()->time, earlier.time);

        rig.ui().repeatCheck()->click();
        rig.com1.setMisbehaviour({});
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(reads(f.sweep().lastMeasurement()->magnitudeOhm, 4700.0));
        QCOMPARE(rig.boxes.messages().size(), 2);
    }

    // No instrument: discovery times out, 忽略 goes on, and a calibration
    // started then is given up on with one box instead of waiting for ever.
    void noAnswerToACalibrationAfterIgnore()
    {
        ProgramRig rig;
        sim::Misbehaviour none;
        none.noAnswer = true;
        none.noSweep = true;
        rig.com1.setMisbehaviour(none);
        QSignalSpy requests(&rig.com1, &sim::PtyInstrument::requestReceived);
        QSignalSpy cancels(&rig.com1, &sim::PtyInstrument::cancelReceived);
        QVERIFY(rig.start());
        QCOMPARE(rig.boxes.messages().size(), 1);
        QCOMPARE(rig.boxes.messages().first().box.title, QStringLiteral("未发现设备"));
        ui::MainWindow &f = rig.f();
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QCOMPARE(rig.ui().calibrateButton()->text(), QStringLiteral("正在校准..."));
        QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(rig.boxes.messages().size(), 3, kWait);
        QCOMPARE(rig.boxes.messages().last().box.text, ui::MainWindow::noResponseText());
        QCOMPARE(rig.boxes.messages().last().box.title, QStringLiteral("串口错误"));
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, kWait);
        QVERIFY(usable(f));
        QVERIFY(!rig.state().calibration.isCalibrated(1, 0));
    }

    // A slow sweep (255 settling cycles at 100 Hz) may be silent much longer
    // than the 2 s floor: held 2.5 s, it goes on and ends without a box.
    void slowSweepIsNotCut()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.ui().startFrequencyEdit()->setText(QStringLiteral("100"));
        rig.ui().stepEdit()->setText(QStringLiteral("1"));
        rig.ui().cyclesEdit()->setText(QStringLiteral("255"));
        // After the entries: a new sweep geometry clears every calibration.
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        QSignalSpy stalls(&f.controller().watchdog(), &engine::SweepWatchdog::stalled);
        rig.com1.hold(10);
        rig.ui().startButton()->click();
        QVERIFY(held.wait(kWait));
        const int limit = f.controller().watchdog().timer().interval();
        QCOMPARE(limit, 20560);
        // 2.5 s without a byte: past the floor, well within this request's limit.
        QTRY_VERIFY_WITH_TIMEOUT(!f.controller().watchdog().isArmed() || f.controller().watchdog().timer().remainingTime() <= limit - 2500,
                                 kWait);
        QVERIFY(f.controller().watchdog().isArmed());
        QCOMPARE(stalls.count(), 0);
        QVERIFY(f.sweep().isRunning());
        rig.com1.release();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(stalls.count(), 0);
        QVERIFY2(rig.boxes.messages().isEmpty(), qPrintable(rig.boxes.messageTexts().join('|')));
    }

    // 退出 while the instrument streams: it hears the cancel byte before the
    // port closes, and the port's lock file goes with it.
    void exitDuringASweepCancelsItFirst()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        rig.state().calibration.markDone(1, 0, std::nullopt, {});
        QSignalSpy held(&rig.com1, &sim::PtyInstrument::holdReached);
        QSignalSpy cancels(&rig.com1, &sim::PtyInstrument::cancelReceived);
        QSignalSpy finished(rig.program.get(), &app::Program::finished);
        rig.com1.hold(30);
        rig.ui().startButton()->click();
        QVERIFY(held.wait(kWait));
        QVERIFY(f.sweep().isRunning());
        QVERIFY(!lockFileOf(rig.com1.devicePath()).isEmpty());
        rig.ui().exitAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        QVERIFY(!f.dataPort().isOpen());
        QCOMPARE(lockFileOf(rig.com1.devicePath()), QString());
        QVERIFY(rig.boxes.messages().isEmpty());
    }

    // Another program holds COM1 by its lock file: the discovery box and
    // the sweep's box name its process; freed, the port works.
    void portHeldByAnotherProgramIsNamed()
    {
        // COM2 silent: with COM2 missing too, both ports would be busy.
        ProgramRig rig(true);
        sim::Misbehaviour silent;
        silent.noAnswer = true;
        rig.com2->setMisbehaviour(silent);
        const QString lockPath = lockPathFor(rig.com1.devicePath());
        QVERIFY(!lockPath.isEmpty());
        QProcess holder;
        holder.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        QVERIFY(holder.waitForStarted());
        const QString line = QStringLiteral("串口正被其它程序使用（进程 %1）。").arg(holder.processId());
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        // Discovery: COM1 is busy, COM2 silent; the time-out goes on (Ignore).
        QVERIFY(rig.start());
        QCOMPARE(rig.boxes.messages().size(), 2);
        QCOMPARE(rig.boxes.messages().first().box.text, QStringLiteral("其它错误。错误号:8010\n") + line);
        QCOMPARE(rig.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(rig.boxes.messages().last().box.title, QStringLiteral("未发现设备"));

        ui::MainWindow &f = rig.f();
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QCOMPARE(rig.boxes.messages().size(), 4);
        QCOMPARE(rig.boxes.messages().last().box.text, QStringLiteral("打开串口遇到一个错误。\n") + line);
        QVERIFY(usable(f));

        // Freed: the calibration runs.
        holder.kill();
        holder.waitForFinished();
        QFile::remove(lockPath);
        QVERIFY(calibrate(rig));
        QCOMPARE(rig.boxes.messages().size(), 5);
    }

    // SIGTERM, SIGINT and SIGHUP end the program as 退出 does: during
    // discovery the probe port's lock file goes; with the main window up,
    // the settings are saved.
    void signalsEndTheProgramAsExitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsEndTheProgramAsExitDoes()
    {
        QFETCH(int, signal);
        sim::PtyInstrument com1;
        com1.setTimeScale(0);
        QVERIFY(com1.start());
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("NA_REPORT_SHOWN"), QStringLiteral("1"));
        const QStringList args{QStringLiteral("--com1"), com1.devicePath(), QStringLiteral("--com2"),
                               QStringLiteral("/nonexistent/ttyNA2")};

        // While discovery waits for COM1's answer, the probe port is open.
        sim::Misbehaviour silent;
        silent.noAnswer = true;
        com1.setMisbehaviour(silent);
        QSignalSpy probes(&com1, &sim::PtyInstrument::probeReceived);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NA_PROGRAM_PATH), args);
        QVERIFY(p.waitForStarted());
        QVERIFY(probes.wait(kWait));
        QVERIFY(!lockFileOf(com1.devicePath()).isEmpty());
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(kWait));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(lockFileOf(com1.devicePath()), QString());

        // With the main window shown.
        com1.setMisbehaviour({});
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(QStringLiteral(NA_PROGRAM_PATH), args);
        QVERIFY(q.waitForStarted());
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += q.readAllStandardError()).contains("shown") || q.state() != QProcess::Running,
                                 20000);
        QCOMPARE(q.state(), QProcess::Running);
        ::kill(pid_t(q.processId()), signal);
        QVERIFY(q.waitForFinished(kWait));
        QCOMPARE(q.exitStatus(), QProcess::NormalExit);
        QCOMPARE(q.exitCode(), 0);
        QVERIFY(QFile::exists(config.path() + QStringLiteral("/网络分析仪/网络分析仪.conf")));
        QCOMPARE(lockFileOf(com1.devicePath()), QString());
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
