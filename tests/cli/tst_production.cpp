// Production testing on the command line, end to end: the real program in a
// process of its own against the simulated instrument on a pseudo-terminal,
// a tray of 22 nF capacitors judged by a setup file.

#include "formats/calibrationfile.h"
#include "sim/ptyinstrument.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace na;

namespace {

// C within 5 % of 22 nF at 10 kHz and the phase below -80 degrees over the
// whole sweep, bins of 1, 2 and 5 %, calibrated into cal.json beside it.
const QByteArray kCapacitorSetup = R"({ "format": "network-analyser-setup", "version": 1,
  "sweep": { "start_hz": 5000, "step_hz": 100, "cycles": 30, "range": "1K", "voltage": "2Vp-p", "gain": "X5" },
  "calibration": "cal.json",
  "limits": [ { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerance_percent": 5 },
              { "quantity": "phase_deg", "from_hz": 5000, "to_hz": 15300, "max": -80 } ],
  "bins": { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerances_percent": [1, 2, 5] } }
)";

// The outcome of one program run. An exitCode of -1 stands for a run that gave none: a crash, a
// time-out or a load the instrument refused. It matches no status a test expects, so such a run
// fails the first exit check.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// A file that cannot be opened reads as empty, so the caller's comparison of lines or JSON members
// fails instead of this helper.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Standard output is cut at 300 characters because a whole sweep would bury the message. The two
// texts go in with one arg() call, so a %3 inside the output is not taken for a placeholder.
QString describe(const Result &r)
{
    return QStringLiteral("exit %1, stdout [%2], stderr [%3]").arg(r.exitCode).arg(r.out.left(300), r.err);
}

}  // namespace

// The tests share one folder, one instrument and the calibration made in initTestCase, which Qt
// Test runs first. A load stays on the instrument until the next setLoad, so a test that depends
// on the part sets its own.
class TestProduction : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    sim::PtyInstrument m_instrument;
    // Full path of the setup file. Its "calibration" member is the bare name cal.json, which has
    // to resolve to this same folder.
    QString m_setup;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The program with the instrument's device, waited for while the event
    // loop runs (the simulator lives in it).
    Result run(QStringList arguments)
    {
        arguments << QStringLiteral("--device") << m_instrument.devicePath();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display to reach, a command that needed a window could not pass here, and the
        // tests also run on a machine without one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Settings are looked up in the test's folder, so what the user running the tests has
        // stored cannot change the results.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        // Relative names on the command line, such as the x.csv of setupErrors, resolve inside the
        // temporary folder.
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        Result r;
        // QProcess::waitForFinished would block this thread's event loop; the simulator could then
        // not answer and the program would wait on it in vain. qWaitFor keeps the loop turning
        // until the process ends or 30 seconds pass.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
            // The killed process is waited for so that p is not destroyed while it still runs;
            // exitCode keeps its -1.
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("no exit within the time-out");
            return r;
        }
        // QProcess's exit code means nothing after a crash, so that case is mapped to -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // One part on the instrument, measured with the setup and JSON on standard output.
    Result measure(const QString &load, const QStringList &more = {})
    {
        // Without this return a refused load would leave the previous part in place, and its
        // verdict would pass for this one's.
        if (!m_instrument.setLoad(load))
            return {};
        return run(QStringList{"measure", "--setup", m_setup, "--format", "json"} + more);
    }

    // Output that is not JSON, or has no result member, gives an empty object; lookups in it then
    // yield undefined values, not a crash.
    static QJsonObject resultOf(const Result &r)
    {
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value("result").toObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_instrument.start());
        m_instrument.setTimeScale(0);
        m_instrument.setRange(0);
        m_setup = path("22nF.json");
        QFile file(m_setup);
        // The length is compared because a short write also returns a non-negative number.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kCapacitorSetup) == kCapacitorSetup.size());
        // QFile buffers its writes, so the file must be closed before another process reads it.
        file.close();

        // calibrate --setup: the setup's slot into the setup's calibration file.
        QVERIFY(m_instrument.setLoad("1k"));
        // The load set just above is the standard resistor, hence the 1000 Ω in the expected line.
        // Each later measurement that relies on the setup's calibration uses the cal.json written
        // here.
        const Result r = run({"calibrate", "--setup", m_setup});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY2(r.out.startsWith(QStringLiteral("已校准 1KΩ 2Vp-p X5：标准电阻 1000 Ω")), qPrintable(r.out));
        const formats::CalibrationReadResult read = formats::ReadCalibrationFile(path("cal.json"));
        QVERIFY2(read, qPrintable(read.message));
        // Exactly one slot: commandLineOptionsWinOverTheSetup relies on cal.json holding no other
        // drive voltage.
        QCOMPARE(read.set->slotList.size(), std::size_t(1));
        QCOMPARE(read.set->slotList[0].slot.range, engine::Range::R1K);
    }

    // The exit statuses are 0 for a pass, 5 for a failed limit and 6 for a part that cannot be
    // judged. Bins count from 1, narrowest first: 22.3 nF is 1.4 % off, outside the 1 % bin but
    // inside the 2 % one. A part that does not pass has a null bin.
    void partsAreJudged_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");       // the verdict on standard error (the start of it)
        QTest::addColumn<QJsonValue>("bin");
        QTest::newRow("good part, narrowest bin") << "C=22n" << 0 << "合格，第 1 档\n" << QJsonValue(1);
        QTest::newRow("good part, a wider bin") << "C=22.3n" << 0 << "合格，第 2 档\n" << QJsonValue(2);  // 1.4 % high
        QTest::newRow("good part, the widest bin") << "C=21.2n" << 0 << "合格，第 3 档\n" << QJsonValue(3);  // 3.6 % low
        QTest::newRow("bad part: the failure named")
            << "C=24n" << 5 << "不合格：10000 Hz 处 C = 24" << QJsonValue(QJsonValue::Null);  // 9 % high
        // The resistor is in series, so C is still 22 nF and only the phase fails. At 15300 Hz |X|
        // is about 473 Ω, and -atan(473 / 1000) is about -25 degrees, which the prefix "-2"
        // covers.
        QTest::newRow("a resistor fails the phase over the band")
            << "R=1k,C=22n" << 5 << "不合格：15300 Hz 处 相位 = -2" << QJsonValue(QJsonValue::Null);
        // 72 Ω at 10 kHz saturates the 1KΩ range at 2Vp-p X5: neither good nor bad.
        QTest::newRow("a saturated part is invalid")
            << "C=220n" << 6 << "无效：10000 Hz 处的测量点不可信，请换一个量程再测\n" << QJsonValue(QJsonValue::Null);
    }
    void partsAreJudged()
    {
        QFETCH(QString, load);
        QFETCH(int, status);
        QFETCH(QString, line);
        QFETCH(QJsonValue, bin);
        const Result r = measure(load);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
        // The verdict is the last line; an invalid part's warnings come before it.
        QStringList lines = r.err.split('\n');
        // The text ends in a line end, so split leaves an empty last element, which is removed
        // here. The size is tested first because takeLast needs a non-empty list, and the next
        // check relies on the verdict having become the last element.
        QVERIFY2(lines.size() >= 2 && lines.takeLast().isEmpty(), qPrintable(r.err));
        QVERIFY2(lines.takeLast().startsWith(line.trimmed()), qPrintable(r.err));
        // What remains are warnings: none for a judged part, at least one for an invalid one.
        QCOMPARE(lines.isEmpty(), status != 6);
        for (const QString &warning : lines)
            QVERIFY2(warning.startsWith(QStringLiteral("警告：")), qPrintable(r.err));
        // The output is written either way, with the verdict as its result member.
        const QJsonObject document = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // 104 points from 5000 Hz in steps of 100 Hz end at 5000 + 103 × 100 = 15300 Hz, the upper
        // end of the phase limit.
        QCOMPARE(document.value("points").toArray().size(), 104);
        const QJsonObject result = document.value("result").toObject();
        QCOMPARE(result.value("pass").toBool(), status == 0);
        // A missing member would be undefined, which differs from null, so the member must be
        // present even when no bin applies.
        QCOMPARE(result.value("bin"), bin);
        // An invalid part lists failures too; only a pass leaves the array empty.
        QCOMPARE(result.value("failures").toArray().isEmpty(), status == 0);
        QCOMPARE(result.value("invalid").toBool(), status == 6);
    }

    void aFailureCarriesTheLimitAsWrittenAndTheValueFound()
    {
        const Result r = measure("C=24n", {"--output", path("bad.json")});
        QVERIFY2(r.exitCode == 5, qPrintable(describe(r)));
        // With --output the document goes to the file alone, and it is written although the part
        // fails.
        QVERIFY(r.out.isEmpty());
        const QJsonObject result = QJsonDocument::fromJson(readAll(path("bad.json"))).object().value("result").toObject();
        const QJsonArray failures = result.value("failures").toArray();
        // A pure capacitor stays near -90 degrees, so the phase limit holds and only the
        // capacitance fails.
        QCOMPARE(failures.size(), 1);
        const QJsonObject failure = failures.at(0).toObject();
        QCOMPARE(failure.value("quantity").toString(), QStringLiteral("capacitance_f"));
        QCOMPARE(failure.value("at_hz").toDouble(), 10000.0);
        QCOMPARE(failure.value("nominal").toDouble(), 2.2e-8);
        QCOMPARE(failure.value("tolerance_percent").toDouble(), 5.0);
        QVERIFY2(std::abs(failure.value("value").toDouble() / 24e-9 - 1) < 0.01, qPrintable(r.out));
        QVERIFY(!failure.contains("worst_hz"));
        QVERIFY2(r.err.endsWith(QStringLiteral("nF，超出 22 nF ± 5%\n")), qPrintable(r.err));

        // A band names its worst point.
        const Result band = measure("R=1k,C=22n");
        // C is within its tolerance here, so the phase is the first failure. It runs from about
        // -55 degrees at 5000 Hz to about -25 at 15300 Hz, which makes the top of the band the
        // worst point.
        const QJsonObject phase = resultOf(band).value("failures").toArray().at(0).toObject();
        QCOMPARE(phase.value("quantity").toString(), QStringLiteral("phase_deg"));
        QCOMPARE(phase.value("worst_hz").toDouble(), 15300.0);  // R weighs most where |X| is smallest
        QVERIFY(phase.value("value").toDouble() > -80);
    }

    void thePartLogAfterThreeParts()
    {
        const QString log = path("tray.csv");
        // The comma in the third serial makes the log quote that field.
        const struct {
            const char *load;
            const char *serial;
            int status;
        } tray[] = {{"C=22n", "A1", 0}, {"C=22.3n", "A2", 0}, {"C=24n", "A,3", 5}};
        for (const auto &part : tray) {
            // Each part is a process of its own, so the log has to grow across runs and get its
            // header just once.
            const Result r = measure(QString::fromLatin1(part.load), {"--log", log, "--serial", part.serial, "--quiet"});
            QVERIFY2(r.exitCode == part.status, qPrintable(describe(r)));
            QCOMPARE(r.err, QString());  // --quiet: no verdict line
        }
        const QList<QByteArray> lines = readAll(log).split('\n');
        QCOMPARE(lines.size(), 5);  // the header, three parts, the final line end
        // The value columns follow the setup's limits in order: quantity@frequency for a single
        // point, quantity@from-to for a band.
        QCOMPARE(lines[0], QByteArray("time,serial,pass,bin,failures,capacitance_f@10000,phase_deg@5000-15300"));
        QCOMPARE(lines[4], QByteArray());
        // The time is the run's own, so only its form is checked. Groups 2 to 5 are serial, pass,
        // bin and failures; 6 and 7 are the two measured values.
        const QRegularExpression row(
            "^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ),(\"A,3\"|A\\d),(true|false),(\\d?),([^,]*),([-0-9.e]+),([-0-9.e]+)$");
        // A failed part has an empty bin and names the failed limit as its column does.
        const char *expected[][4] = {{"A1", "true", "1", ""},
                                     {"A2", "true", "2", ""},
                                     {"\"A,3\"", "false", "", "capacitance_f@10000"}};
        for (int i = 0; i < 3; ++i) {
            const QRegularExpressionMatch m = row.match(QString::fromUtf8(lines[i + 1]));
            QVERIFY2(m.hasMatch(), lines[i + 1].constData());
            QCOMPARE(m.captured(2), QString::fromLatin1(expected[i][0]));
            QCOMPARE(m.captured(3), QString::fromLatin1(expected[i][1]));
            QCOMPARE(m.captured(4), QString::fromLatin1(expected[i][2]));
            QCOMPARE(m.captured(5), QString::fromLatin1(expected[i][3]));
            QVERIFY2(m.captured(7).toDouble() < -89, lines[i + 1].constData());
        }
        // Splitting at commas also cuts the quoted "A,3" in two, which moves the capacitance from
        // index 5 to index 6.
        QVERIFY(std::abs(QString::fromUtf8(lines[3]).split(',').at(6).toDouble() / 24e-9 - 1) < 0.01);
    }

    void commandLineOptionsWinOverTheSetup()
    {
        // Longer settling is still the calibrated sweep.
        const Result r = measure("C=22n", {"--cycles", "40"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value("cycles").toDouble(), 40.0);
        // Another drive voltage is another slot, which cal.json lacks.
        const Result other = measure("C=22n", {"--voltage", "1"});
        // Status 3 means the calibration needed is not there, be it a slot or, as below, the whole
        // file.
        QVERIFY2(other.exitCode == 3, qPrintable(describe(other)));
        QVERIFY2(other.err.contains(QStringLiteral("没有 1KΩ 1Vp-p X5 的校准")), qPrintable(other.err));
        // A calibration file given on the line replaces the setup's.
        const Result missing = measure("C=22n", {"--calibration", path("none.json")});
        QVERIFY2(missing.exitCode == 3 && missing.err.contains("none.json"), qPrintable(describe(missing)));
    }

    // Each row is a mistake in the setup or in how the options combine with it, refused with
    // status 2 and no output.
    void setupErrors_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown member") << QByteArray(R"({"format": "network-analyser-setup", "version": 1, "limit": []})")
                                        << QStringList() << QStringLiteral("有未知的成员 \"limit\"");
        // A step of 90 Hz ends the sweep at 5000 + 103 × 90 = 14270 Hz, short of the band's 15300.
        // Limits are counted from 0, so limits[1] is the phase.
        QTest::newRow("a limit outside the sweep the options give")
            << kCapacitorSetup << QStringList{"--step", "90"} << QStringLiteral("limits[1].to_hz 15300 Hz 不在扫频范围");
        QTest::newRow("no calibration anywhere")
            << QByteArray(R"({"format": "network-analyser-setup", "version": 1})") << QStringList()
            << QStringLiteral("没有给出校准文件");
        QTest::newRow("a log without limits")
            << QByteArray(R"({"format": "network-analyser-setup", "version": 1, "calibration": "cal.json"})")
            << QStringList{"--log", "x.csv"} << QStringLiteral("--log 没有可记录的判定");
        // The start comes from the setup and the step from the line, so the check has to follow
        // their merging. The 400100 Hz named is 300000 + 100 × 1001.
        QTest::newRow("setup and options together past the end")
            << QByteArray(R"({"format": "network-analyser-setup", "version": 1, "sweep": {"start_hz": 300000}, "calibration": "cal.json"})")
            << QStringList{"--step", "1001"} << QStringLiteral("现为 400100 Hz");
    }
    void setupErrors()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, more);
        QFETCH(QString, said);
        const QString file = path("bad-setup.json");
        QFile f(file);
        // The rows reuse one file name, so the file is truncated lest a shorter setup keep the
        // tail of a longer one. It lies beside cal.json, which the rows name relatively.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(setup) == setup.size());
        f.close();
        const Result r = run(QStringList{"measure", "--setup", file} + more);
        QVERIFY2(r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

// A QCoreApplication is enough: it supplies the event loop that run() and the simulator need,
// without a display.
QTEST_GUILESS_MAIN(TestProduction)
#include "tst_production.moc"
