/*
 * Checks end to end how the program reports the chip's temperature drift since calibration, in the
 * window and on the command line. Each test calibrates a simulated instrument at 25 °C, warms it
 * to 33 °C, sweeps again and expects a drift of 8.0. The window runs inside this process through
 * ProgramRig; the command line runs as a child process, started by CommandLineRig, and its results
 * come back in a Run. The child's instrument lives in this process's event loop, which must keep
 * turning meanwhile. The order within a rig matters: start, calibrate, change the temperature,
 * measure.
 */
#include "programrig.h"

#include "platform/atomicfile.h"
#include "formats/calibrationfile.h"
#include "formats/sweepfile.h"
#include "ui/keyedstatusbar.h"
#include "control/sweepnotes.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace na;
using platform::BoxButton;

namespace {

// The slot the window test calibrates and then looks up in the sweep notes. The recalibration
// command expected in maxDriftRefusesTheSweep names the same settings: 10K, 2 and 5.
const engine::SlotKey kSlot{engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5};
// 33.0 − 25.0 = 8.0, with one decimal. The command line puts 警告： before this text and a line end
// after it.
const QString kWarmer8 = QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准");

// One finished run of the program. An exitCode of −1 means it timed out or crashed, so it cannot
// pass for one of the codes the tests expect, 0 and 4.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Gives empty bytes when the file cannot be opened. A missing output file then fails the caller's
// comparison: empty JSON yields a drift of 0, not 8, and an empty log splits into one line, not
// two.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's command line against the simulated instrument on a
// pseudo-terminal of this process (so the test sets its chip temperature),
// calibrated once at 25 °C on the 10KΩ range.
struct CommandLineRig {
    QTemporaryDir dir;
    sim::PtyInstrument instrument;
    QString calibration;

    CommandLineRig()
    {
        instrument.setTimeScale(0);
        instrument.setRange(1);
        instrument.setLoad(QStringLiteral("10k"));
        instrument.setTemperature(25.0);
        calibration = dir.filePath(QStringLiteral("cal.json"));
    }
    // Goes before calibrate() and measure(), which hand the instrument's device path to the
    // program.
    bool start() { return dir.isValid() && instrument.start(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // The event loop runs meanwhile: the instrument lives in it.
    Run run(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a display the command line has to manage with no window system. The private
        // configuration folder keeps the user's own settings out of the result, and LC_ALL
        // overrides LANG and the other LC_ variables.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        Run r;
        // QProcess::waitForFinished() would block the event loop here, and the program would wait
        // for an instrument that cannot answer.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("no exit within the time-out");
            return r;
        }
        // exitCode() means nothing after a crash, so a crash is reported as −1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    Run calibrate() { return run({"calibrate", "--device", instrument.devicePath(), "--calibration", calibration}); }
    Run measure(const QStringList &more)
    {
        return run(QStringList{"measure", "--device", instrument.devicePath(), "--calibration", calibration} + more);
    }
    static QString describe(const Run &r)
    {
        // The two texts go into one arg() call, which fills both places in a single pass. In
        // chained calls a "%3" inside the program's own output would be taken for a placeholder.
        return QStringLiteral("exit %1, stdout [%2], stderr [%3]").arg(r.exitCode).arg(QString::fromUtf8(r.out.left(300)), r.err);
    }
};

}  // namespace

class TestDrift : public QObject {
    Q_OBJECT
private slots:
    // Holds for this process, and so for the window; the command line's process does not inherit
    // it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // The simulated chip warms up after the calibration and cools down again.
    void theWindowNotesTheDriftAndForgetsIt()
    {
        ProgramRig rig;
        QVERIFY(rig.start());
        ui::MainWindow &f = rig.f();
        QCOMPARE(rig.ui().rangeCombo()->currentText(), QStringLiteral("10KΩ"));
        rig.com1.setRange(1);
        QVERIFY(rig.com1.setLoad("10k"));
        const QString connected = rig.ui().statusPanels()->panelText("status");
        QCOMPARE(connected, QStringLiteral("设备已连接在COM1口"));

        rig.com1.setTemperature(25.0);
        // Queued before the click, because the calibration puts a question that needs its answer
        // ready.
        rig.boxes.answerMessage(BoxButton::Ok);
        rig.ui().calibrateButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(rig.calibration().isCalibrated(kSlot));
        QCOMPARE(rig.calibration().slotTemperature(1, 0), std::optional<double>(25.0));
        QCOMPARE(rig.ui().statusPanels()->panelText("status"), connected);

        rig.com1.setTemperature(33.0);
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(rig.ui().statusPanels()->panelText("status"), QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准"));
        QCOMPARE(rig.ui().statusPanels()->panelText("temperature"), QStringLiteral("芯片温度: 33.00℃"));
        QCOMPARE(f.controller().notes().lastSweep(kSlot)->driftC, std::optional<double>(8.0));

        // No new calibration: the drift is worked out afresh for each sweep against the stored 25
        // °C. It is now 25 − 25 = 0.0, a known value and not an empty one, and the panel returns
        // to the connection text.
        rig.com1.setTemperature(25.0);
        rig.ui().startButton()->click();
        QVERIFY(rig.waitSweepEnd());
        QVERIFY(f.sweep().traceComplete());
        QCOMPARE(rig.ui().statusPanels()->panelText("status"), connected);
        QCOMPARE(f.controller().notes().lastSweep(kSlot)->driftC, std::optional<double>(0.0));
        QCOMPARE(rig.boxes.messages().size(), 1);  // the calibration's question, nothing else
    }

    // The command line, a process of its own, against the same simulator.
    void commandLineWarnsAndStampsItsOutput();
    void maxDriftRefusesTheSweep_data();
    void maxDriftRefusesTheSweep();
    void maxDriftEndsARepeatedRun();
};

void TestDrift::commandLineWarnsAndStampsItsOutput()
{
    CommandLineRig rig;
    QVERIFY(rig.start());
    Run r = rig.calibrate();
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    const formats::CalibrationReadResult read = formats::ReadCalibrationFile(rig.calibration);
    QVERIFY2(read, qPrintable(read.message));
    QCOMPARE(read.set->slotList.at(0).temperatureC, std::optional<double>(25.0));
    // Formatted by the program's own function, so the JSON and Touchstone stamps can be compared
    // as exact text.
    const QString calibrationTime = formats::UtcTimeText(read.set->slotList.at(0).time);
    QVERIFY(!calibrationTime.isEmpty());

    // Measured at the temperature of the calibration: no warning, a drift of 0.
    r = rig.measure({"--format", "json"});
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    QCOMPARE(r.err, QString());
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("temperature_drift_c").toDouble(-1), 0.0);

    rig.instrument.setTemperature(33.0);
    r = rig.measure({"--format", "json"});
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    // The whole of stderr is compared, so a second message or a repeated warning would fail.
    QCOMPARE(r.err, QStringLiteral("警告：") + kWarmer8 + QLatin1Char('\n'));
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("temperature_c").toDouble(), 33.0);
    QCOMPARE(o.value("calibration_temperature_c").toDouble(), 25.0);
    QCOMPARE(o.value("calibration_time").toString(), calibrationTime);
    QCOMPARE(o.value("temperature_drift_c").toDouble(), 8.0);

    // --quiet silences the warning, not the data.
    r = rig.measure({"--format", "s1p", "--quiet"});
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    QCOMPARE(r.err, QString());
    // One search text across all four lines also proves that they follow one another in this
    // order.
    QVERIFY2(r.out.contains("! chip temperature: 33 C\n! calibration chip temperature: 25 C\n! calibration time: "
                            + calibrationTime.toLatin1()
                            + "\n! synthesised frequencies within 1.023101807 Hz of the listed ones\n"),
             r.out.left(400).constData());

    // A calibration from a file without temperature or time: null, and no warning.
    engine::CalibrationSet bare = *read.set;
    bare.slotList.at(0).temperatureC.reset();
    bare.slotList.at(0).time = QDateTime();
    QString reason;
    QVERIFY2(platform::WriteFileAtomically(rig.calibration, formats::CalibrationFileBytes(bare), &reason),
             qPrintable(reason));
    // Even the limit 0 lets this sweep through: an unknown drift does not count as exceeding it.
    r = rig.measure({"--format", "json", "--max-drift", "0"});
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    QCOMPARE(r.err, QString());
    const QJsonObject unknown = QJsonDocument::fromJson(r.out).object();
    // isNull() is false for an absent member, which is undefined, so the three members must be
    // present and hold null.
    for (const char *member : {"calibration_temperature_c", "calibration_time", "temperature_drift_c"})
        QVERIFY2(unknown.value(member).isNull(), member);
}

void TestDrift::maxDriftRefusesTheSweep_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("to a file") << true;
    QTest::newRow("to standard output") << false;
}

void TestDrift::maxDriftRefusesTheSweep()
{
    QFETCH(bool, toFile);
    CommandLineRig rig;
    QVERIFY(rig.start());
    Run r = rig.calibrate();
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    rig.instrument.setTemperature(33.0);
    const QString output = rig.path("m.json");
    QStringList args{"--max-drift", "5"};
    if (toFile)
        args << "--output" << output;
    r = rig.measure(args);
    QVERIFY2(r.exitCode == 4, qPrintable(CommandLineRig::describe(r)));
    // Nothing may reach standard output either, so the drift has to be judged before the first
    // byte is written.
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFileInfo::exists(output));
    QCOMPARE(r.err, QStringLiteral("芯片温度比校准时升高了 8.0℃，超过了 --max-drift 5，测量结果没有写出。"
                                   "接上10KΩ标准电阻，用下面的命令重新校准：\n"
                                   "  network-analyser calibrate --range 10K --voltage 2 --gain 5 --start 5000 "
                                   "--step 100 --cycles 30 --device %1 --calibration %2\n")
                        .arg(rig.instrument.devicePath(), rig.calibration));

    // Within a wider limit the sweep is written, with its warning.
    r = rig.measure({"--max-drift", "8", "--output", output});
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    QCOMPARE(r.err, QStringLiteral("警告：") + kWarmer8 + QLatin1Char('\n'));
    QCOMPARE(QJsonDocument::fromJson(readAll(output)).object().value("temperature_drift_c").toDouble(), 8.0);
}

// With --repeat the sweep that drifts too far ends the run; the sweeps
// before it stay written.
void TestDrift::maxDriftEndsARepeatedRun()
{
    CommandLineRig rig;
    QVERIFY(rig.start());
    Run r = rig.calibrate();
    QVERIFY2(r.exitCode == 0, qPrintable(CommandLineRig::describe(r)));
    // The chip warms up as soon as the first measured sweep has gone out.
    int streamed = 0;
    // Connected after calibrate(), so the calibration's sweep is not counted. Sweep 1 is taken at
    // 25 °C with drift 0; the handler then sets 33 °C, and sweep 2 drifts by 8, over the limit of
    // 5.
    connect(&rig.instrument, &sim::PtyInstrument::sweepStreamed, this, [&] {
        if (++streamed == 1)
            rig.instrument.setTemperature(33.0);
    });
    const QString log = rig.path("log.json");
    r = rig.measure({"--repeat", "5", "--max-drift", "5", "--output", log});
    QVERIFY2(r.exitCode == 4, qPrintable(CommandLineRig::describe(r)));
    // The second sweep had to be measured before it could be refused; the other three of the five
    // were not started.
    QCOMPARE(streamed, 2);
    const QList<QByteArray> lines = readAll(log).split('\n');
    QCOMPARE(lines.size(), 2);  // one line and the empty rest after its end
    QVERIFY(lines.at(1).isEmpty());
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    QCOMPARE(first.value("sweep").toInt(), 1);
    QCOMPARE(first.value("temperature_drift_c").toDouble(-1), 0.0);
    // Just the beginning is compared. Sweeps count from 1, so the refused one is number 2 and one
    // is already written.
    QVERIFY2(r.err.startsWith(QStringLiteral("芯片温度比校准时升高了 8.0℃，超过了 --max-drift 5，第 2 次扫描没有写出，"
                                             "已完成的 1 次扫描已写入“%1”。")
                                  .arg(log)),
             qPrintable(r.err));
}

QTEST_MAIN(TestDrift)
#include "tst_drift.moc"
