// The commands end to end: the real program in a process of its own, with no
// window system in its environment, against the simulated instrument on a
// pseudo-terminal (--device) or inside the program (--simulate).

#include "rawinstrument.h"
#include "support/fiforeader.h"

#include "analysis/cursorreadout.h"
#include "engine/messages.h"
#include "formats/calibrationfile.h"
#include "formats/sweepfile.h"
#include "sim/ptyinstrument.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <csignal>
#include <memory>

using namespace na;

namespace {

// The series RLC the measurements are made on, and its impedance.
const QString kSeriesRlc = QStringLiteral("R=100,L=10m,C=22n");

// The formula the measured points are held against. The tests ask it for frequencies from 5000 Hz
// up, and zero has no use here because the capacitor's term divides by w.
std::complex<double> seriesRlc(double hz)
{
    // At 5000 Hz w is about 31416, so the coil gives +314 ohm, the capacitor -1447 ohm and the
    // reactance is about -1133 ohm. At 15300 Hz the two are +961 and -473 ohm, so it is about +488
    // ohm. The sweep thus crosses the resonance and sees both signs of phase.
    const double w = 2 * M_PI * hz;
    return {100.0, w * 10e-3 - 1.0 / (w * 22e-9)};
}

// What a finished run left behind. The defaults describe a failure, so a Result that finish()
// returns early, after a time-out, cannot pass for a run that exited with 0.
struct Result {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// A file that is missing or cannot be opened reads as empty bytes. Tests that poll for output rely
// on this: counting line ends in a file not yet created gives 0, and the poll simply goes on.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a CSV file without its header, split into fields.
QList<QStringList> csvRows(const QByteArray &bytes, QString *header)
{
    // The fields are cut at each comma with no handling of quotes, which suits tables of numbers,
    // flags and times like those read here. The same helper serves single sweeps of 8 columns and
    // repeated ones of 10, so callers must index by the layout they asked for.
    QList<QStringList> rows;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // split() returns at least one element even for empty input, so *header is set on each
        // call; for an empty file it becomes an empty string and no rows follow.
        if (i == 0) {
            *header = QString::fromUtf8(lines[i]);
            continue;
        }
        // The text after the final line end is an empty element. Without this check it would count
        // as a row of one empty field and a sweep would come out as 105 rows.
        if (!lines[i].isEmpty())
            rows << QString::fromUtf8(lines[i]).split(',');
    }
    return rows;
}

// Why a CSV stream is not one table: a line after the header whose field
// count is not the header's; empty when every line has it.
QString csvShapeProblem(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    // Text that ends in a line end splits into a last element that is empty, so a header alone,
    // "a,b\n", gives two elements and is accepted here. How many rows there must be is for the
    // caller to check, as fitInEachOutput() does by counting 105 line ends.
    if (lines.size() < 2 || !lines.last().isEmpty())
        return QStringLiteral("no header, or no line end at the end");
    const qsizetype fields = lines.first().count(',') + 1;
    // Stops before the last element, the empty one behind the final line end. An empty line
    // further up is not skipped: it counts as one field and is reported. A note such as a fit
    // written among the rows is caught in the same way when its commas differ from the header's.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].count(',') + 1 != fields)
            return QStringLiteral("line %1 has %2 fields, the header %3: %4")
                .arg(i + 1)
                .arg(lines[i].count(',') + 1)
                .arg(fields)
                .arg(QString::fromUtf8(lines[i].left(120)));
    }
    return {};
}

// Why a Touchstone stream is not what a reader takes: beside its "!"
// comment lines, one option line and then only lines of three numbers
// (frequency, Re and Im of S11); empty when it is.
QString touchstoneShapeProblem(const QByteArray &bytes)
{
    // Both counters decide twice: optionLines while reading, since a data line is good only when
    // exactly one option line came before it, and both again at the end.
    int optionLines = 0;
    int dataLines = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty() || line.startsWith('!'))
            continue;
        if (line.startsWith('#')) {
            ++optionLines;
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        // Starts false for a data line ahead of the option line, or after a second one. Splitting
        // at single spaces means that a doubled space adds an empty field, which makes the count
        // wrong and does not read as a number either.
        bool numbers = optionLines == 1 && fields.size() == 3;
        for (const QByteArray &field : fields) {
            bool ok = false;
            field.toDouble(&ok);
            numbers = numbers && ok;
        }
        if (!numbers)
            return QStringLiteral("not a data line: ") + QString::fromUtf8(line.left(120));
        ++dataLines;
    }
    // The final count catches what the loop lets through: a stream with no data at all, a second
    // option line after the last point, or a sweep cut short. 104 is the number of points in a
    // sweep, so the check fits a file that holds one sweep.
    if (optionLines != 1 || dataLines != 104)
        return QStringLiteral("%1 option lines, %2 data lines").arg(optionLines).arg(dataLines);
    return {};
}

// The fit standard error carries: the one line "拟合：{…}", its object read.
// An empty object, with the reason in *problem, when there is not exactly one
// such line or it is no JSON object.
QJsonObject fitNote(const QString &err, QString *problem)
{
    // Picks the fit out by its lead, so warnings about points may stand on other lines of standard
    // error. *problem is written on failure and not cleared on success; a caller must pass an
    // empty string and look at it before using the object.
    const QString lead = QStringLiteral("拟合：");
    QStringList found;
    for (const QString &line : err.split('\n'))
        if (line.startsWith(lead))
            found << line.mid(lead.size());
    if (found.size() != 1) {
        *problem = QStringLiteral("%1 fit lines on standard error: %2").arg(found.size()).arg(err);
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(found.first().toUtf8(), &error);
    // After a parse error, or when the text is a JSON array, document.object() below is an empty
    // object. The caller therefore gets nothing to compare and finds the reason in *problem.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        *problem = QStringLiteral("the fit line is no JSON object: ") + found.first();
    return document.object();
}

// The fit of a Touchstone file's "! fit {…}" comment line; empty when it has none.
QJsonObject touchstoneFit(const QByteArray &bytes)
{
    // mid(6) drops the six characters "! fit ", leaving the JSON text. The first such line wins,
    // and a line whose rest is not a JSON object also gives the empty object, the same as no line
    // at all.
    for (const QByteArray &line : bytes.split('\n'))
        if (line.startsWith("! fit "))
            return QJsonDocument::fromJson(line.mid(6)).object();
    return {};
}

}  // namespace

// Qt Test runs initTestCase() first, then the private slots in order, and calls a slot once per
// row that its "_data" partner adds. Slots start the program with run(), or with launch() and
// finish() when something must happen while it is running. They share m_dir, so file names must
// not clash between tests unless reuse is meant.
class TestCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the default sweep, 5000 Hz in steps of 100 Hz, which is why later measure calls name
    // no start or step. refusals() hands it to calibrate as well, but with sweeps that must be
    // refused, and compares its bytes before and after.
    QString m_calibration;  // the 1K slot, made once, kept unchanged

    // Gives absolute paths inside the temporary folder, which is removed together with the test
    // object. Messages of the program that quote a path can be compared with the same string.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Starts from the caller's environment and takes away what could lead to a window system,
    // including a platform plugin chosen from outside, which could hide that a command needs one.
    // The configuration folder is moved into m_dir so that the user's own settings neither affect
    // the run nor get changed by it.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        return env;
    }

    // Returns as soon as start() has been asked for, so the program may not have got anywhere yet;
    // callers wait for a sign of progress, such as isHeld(), before they act. The caller owns the
    // process and must pass it to finish() before letting it go.
    std::unique_ptr<QProcess> launch(const QStringList &arguments)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setWorkingDirectory(m_dir.path());
        p->start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        return p;
    }

    // Waits for the end while the event loop runs (the simulator lives in it).
    Result finish(QProcess &p, int timeoutMs = 30000)
    {
        // The streams are collected only after the exit, so out and err hold everything the
        // program wrote to them. Both are read as UTF-8, since the messages are Chinese.
        Result r;
        if (p.state() != QProcess::NotRunning && !QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; },
                                                                  timeoutMs)) {
            // The process is killed and reaped here because a QProcess must not be destroyed while
            // it is running. exitCode stays -1, so the caller's check fails and describe() shows
            // the time-out text.
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("no exit within the time-out");
            return r;
        }
        r.exitCode = p.exitCode();
        r.exitStatus = p.exitStatus();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err += QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The usual way to start the program when nothing has to be done in between. The simulated
    // instruments live in this process and answer during the wait inside finish(), so a blocking
    // wait here would starve them.
    Result run(const QStringList &arguments, int timeoutMs = 30000)
    {
        const std::unique_ptr<QProcess> p = launch(arguments);
        return finish(*p, timeoutMs);
    }

    static QString describe(const Result &r)
    {
        // The two streams go in with one arg() call, which replaces %2 and %3 in a single pass.
        // With chained calls, a "%3" inside the program's own output would be taken for a place to
        // fill.
        return QStringLiteral("exit %1, stdout [%2], stderr [%3]").arg(r.exitCode).arg(r.out, r.err);
    }

private slots:
    // A failure here stops the whole test program before any other slot runs, which is right
    // because most of them measure with the calibration made here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Fixes the default locale of the test process alone, so text formatted here through
        // QLocale does not depend on the host. The program under test gets its locale from
        // environment().
        QLocale::setDefault(QLocale::c());
        m_calibration = path(QStringLiteral("standard.json"));
        const Result r = run({"calibrate", "--range", "1K", "--simulate", "1k", "--simulate-pace", "0",
                              "--calibration", m_calibration});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    }

    // The load is exchanged between the two commands: calibration on 1 kohm, then measurement of
    // the RLC. The results can agree with the formula only if the second process reads and applies
    // the file that the first one wrote.
    void calibrateThenMeasureTheSeriesRlcOverAPseudoTerminal()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad("1k"));
        // 31.5 differs from the 25 that the built-in simulator reports when no temperature is
        // given, so finding it in the message and in the file shows that it came over the line.
        instrument.setTemperature(31.5);
        const QString cal = path("pty.json");

        Result r = run({"calibrate", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY2(r.out.startsWith(QStringLiteral("已校准 1KΩ 2Vp-p X5：标准电阻 1000 Ω，芯片温度: 31.50℃，时间 ")),
                 qPrintable(r.out));
        QVERIFY2(QRegularExpression("时间 \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\n$").match(r.out).hasMatch(),
                 qPrintable(r.out));
        QCOMPARE(r.err, QString());  // not a terminal: no progress line
        // Reads the file back with the program's own reader rather than as bare JSON, so its
        // validity is checked along with the slot's key, the standard and the temperature. The
        // exact size of 1 shows that a new file holds nothing but the slot just made.
        const formats::CalibrationReadResult read = formats::ReadCalibrationFile(cal);
        QVERIFY2(read, qPrintable(read.message));
        QCOMPARE(read.set->slotList.size(), std::size_t(1));
        QCOMPARE(read.set->slotList[0].slot, (engine::SlotKey{engine::Range::R1K, engine::Voltage::V2, engine::Gain::X5}));
        QCOMPARE(read.set->slotList[0].standardOhm, 1000.0);
        QCOMPARE(*read.set->slotList[0].temperatureC, 31.5);

        QVERIFY(instrument.setLoad(kSeriesRlc));
        const QString csv = path("rlc.csv");
        r = run({"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal,
                 "--output", csv});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QString());

        QString header;
        const QList<QStringList> rows = csvRows(readAll(csv), &header);
        QCOMPARE(header, QStringLiteral("frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,valid,"
                                        "uncertainty_percent,synthesised_hz"));
        QCOMPARE(rows.size(), 104);
        // Each point is checked against three things: the sweep's frequencies, the formula of the
        // load, and the text of the window's cursor readout for the same values.
        for (int n = 0; n < 104; ++n) {
            const QStringList &f = rows[n];
            QCOMPARE(f.size(), 8);
            const QString at = QStringLiteral("point %1: %2").arg(n).arg(f.join(','));
            QCOMPARE(f[0], QString::number(5000 + 100 * n));
            // Either flag is accepted, but the limits below apply to each point whatever its flag
            // says.
            QVERIFY2(f[5] == "1" || f[5] == "0", qPrintable(at));
            bool ok = false;
            QVERIFY2(f[6].toDouble(&ok) > 0 && ok, qPrintable(at));
            // The words of 5000 Hz and 100 Hz, 242726 and 4855, in units of 11059200 / 2^29 Hz.
            QCOMPARE(f[7].toDouble(), (242726.0 + 4855.0 * n) * 11059200.0 / 536870912.0);
            const double magnitude = f[1].toDouble();
            const double phase = f[2].toDouble();
            // The load itself: |Z| within 1 %, phase within half a degree.
            const std::complex<double> z = seriesRlc(5000.0 + 100.0 * n);
            // The magnitude is compared as a ratio, since the load runs from about 100 ohm near
            // resonance to about 1137 ohm at 5000 Hz; a fixed limit in ohms would be far too loose
            // at one end or too tight at the other.
            QVERIFY2(std::abs(magnitude / std::abs(z) - 1) < 0.01, qPrintable(at));
            // A plain difference is enough because this load's phase stays between about -85 and
            // +78 degrees, far from where an angle jumps between -180 and 180.
            QVERIFY2(std::abs(phase - std::arg(z) * 180 / M_PI) < 0.5, qPrintable(at));
            // What the window's cursor readout shows for the same point.
            const analysis::CursorReadoutTexts shown = analysis::ComputeCursorReadout(magnitude, phase, 5000.0 + n * 100.0);
            QCOMPARE(shown.frequency, f[0]);
            // 0.0005 is half a unit in the third decimal place, the most by which a value and its
            // rounding to three places can differ. The resistance and reactance below get 0.005
            // for two places by the same reasoning.
            QVERIFY2(std::abs(shown.magnitude.toDouble() - magnitude) <= 0.0005, qPrintable(at + " " + shown.magnitude));
            QVERIFY2(std::abs(shown.phase.toDouble() - phase) <= 0.0005, qPrintable(at + " " + shown.phase));
            // The sign between the two numbers belongs to the reactance and is captured apart from
            // its digits. A text like "100.00-1132.70jΩ" gives 100.00, "-" and 1132.70, which
            // become R = 100 and X = -1132.7.
            const QRegularExpressionMatch rx =
                QRegularExpression("^(-?[0-9.]+)([+-])([0-9.]+)jΩ$").match(shown.complexImpedance);
            QVERIFY2(rx.hasMatch(), qPrintable(shown.complexImpedance));
            const double shownR = rx.captured(1).toDouble();
            const double shownX = (rx.captured(2) == "-" ? -1 : 1) * rx.captured(3).toDouble();
            QVERIFY2(std::abs(shownR - f[3].toDouble()) <= 0.005, qPrintable(at + " " + shown.complexImpedance));
            QVERIFY2(std::abs(shownX - f[4].toDouble()) <= 0.005, qPrintable(at + " " + shown.complexImpedance));
        }
    }

    // One load written in three formats by separate runs. The format is taken in turn from the
    // default (CSV), from the file's extension (.json), and from --format where the extension .dat
    // says nothing.
    void formatsOnTheBuiltInSimulator()
    {
        const QStringList common{"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                                 "--calibration", m_calibration};
        // Standard output: CSV.
        Result r = run(common);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // One header line and 104 points. The same 105 is used in the other tests to recognise one
        // complete single-sweep CSV.
        QCOMPARE(r.out.count('\n'), 105);
        QVERIFY(r.out.startsWith("frequency_hz,magnitude_ohm,"));

        // JSON from the extension.
        r = run(common + QStringList{"--output", path("rlc.json")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QJsonObject o = QJsonDocument::fromJson(readAll(path("rlc.json"))).object();
        QCOMPARE(o.value("range").toString(), QStringLiteral("1KΩ"));
        QCOMPARE(o.value("voltage").toString(), QStringLiteral("2Vp-p"));
        QCOMPARE(o.value("gain").toString(), QStringLiteral("X5"));
        QCOMPARE(o.value("start_hz").toDouble(), 5000.0);
        QCOMPARE(o.value("temperature_c").toDouble(), 25.0);
        const QJsonArray points = o.value("points").toArray();
        QCOMPARE(points.size(), 104);
        const QJsonObject last = points.at(103).toObject();
        QCOMPARE(last.value("frequency_hz").toDouble(), 15300.0);
        // The words add up before they are turned into a frequency: 242726 + 4855 * 103 = 742791
        // units, about 15301.02 Hz against the nominal 15300. Each step is about 0.01 Hz too long,
        // which adds up to the difference at the last point.
        QCOMPARE(last.value("synthesised_hz").toDouble(), (242726.0 + 4855.0 * 103) * 11059200.0 / 536870912.0);
        QVERIFY(last.value("valid").isBool());
        QVERIFY(last.value("uncertainty_percent").toDouble() > 0);
        // Checking the type shows that the member exists and is a number. toInt() alone would
        // return 0 for a missing member, which looks like a sweep without invalid points.
        QCOMPARE(o.value("invalid_points").type(), QJsonValue::Double);
        QVERIFY(std::abs(last.value("magnitude_ohm").toDouble() / std::abs(seriesRlc(15300)) - 1) < 0.01);

        // Touchstone by name.
        r = run(common + QStringList{"--output", path("rlc.dat"), "--format", "s1p"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QList<QByteArray> lines = readAll(path("rlc.dat")).split('\n');
        QVERIFY(lines.contains("# Hz S RI R 50"));
        QVERIFY(lines.contains("! range: 1K ohm"));
        QCOMPARE(lines.first(), QByteArray("! network-analyser 1.1"));
        const qsizetype option = lines.indexOf("# Hz S RI R 50");
        QCOMPARE(lines.size() - option - 2, 104);  // one line per point and the final line end
        // At resonance (10730 Hz, point 57) S11 = (100 - 50) / (100 + 50) with X near 0.
        const QList<QByteArray> at10700 = lines.at(option + 1 + 57).split(' ');
        // Point 57, counted from 0, is 5000 + 57 * 100 = 10700 Hz. There X is about -3.8 ohm, and
        // the real part of S11 comes to about 0.334, well within the 0.02 allowed around one
        // third.
        QCOMPARE(at10700.at(0), QByteArray("10700"));
        QVERIFY2(std::abs(at10700.at(1).toDouble() - 1.0 / 3) < 0.02, lines.at(option + 58).constData());
    }

    // The points the session judged untrustworthy are the same in all three
    // formats: CSV's valid 0, JSON's problem, Touchstone's comment lines
    // (counted from 1).
    void invalidPointsInEveryFormat_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("problem");
        // False means that a part of the sweep is invalid: point 57 must be in it, the two ends
        // must not. The 10 ohm load is about 11 ohm in magnitude at 10700 Hz but over 1100 ohm at
        // 5000 Hz, so the 1K range copes with it away from resonance.
        QTest::addColumn<bool>("everyPoint");
        QTest::newRow("10 ohm series RLC: saturated near its resonance only")
            << "R=10,L=10m,C=22n" << "saturated" << false;
        QTest::newRow("an open: no signal") << "open" << "no_signal" << true;
        QTest::newRow("1 Mohm on the 1K range: weak") << "1M" << "weak" << true;
    }
    void invalidPointsInEveryFormat()
    {
        QFETCH(QString, load);
        QFETCH(QString, problem);
        QFETCH(bool, everyPoint);
        const QStringList common{"measure", "--range", "1K", "--simulate", load, "--simulate-pace", "0",
                                 "--calibration", m_calibration};
        Result r = run(common + QStringList{"--format", "json"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // This list, taken from the JSON run, is the reference for the CSV and Touchstone runs
        // below. It counts from 0, as the JSON array and the CSV rows do.
        QList<int> invalid;
        const QJsonArray points = o.value("points").toArray();
        for (int n = 0; n < points.size(); ++n) {
            const QJsonObject p = points.at(n).toObject();
            if (!p.value("valid").toBool()) {
                invalid << n;
                QCOMPARE(p.value("problem").toString(), problem);
            } else {
                // isNull() is true for an explicit null and false for a member that is absent, so
                // a valid point must carry "problem": null and may not leave the member out.
                QVERIFY(p.value("problem").isNull());
            }
        }
        QCOMPARE(o.value("invalid_points").toInt(), invalid.size());
        if (everyPoint) {
            QCOMPARE(invalid.size(), 104);
        } else {
            QVERIFY2(invalid.contains(57), "10700 Hz, the resonance");
            QVERIFY(!invalid.contains(0) && !invalid.contains(103));
        }

        // Each format comes from a run of its own with the same simulated load, so the comparison
        // also needs the judgement to be repeatable from one sweep to the next.
        r = run(common);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QString header;
        QList<int> csvInvalid;
        const QList<QStringList> rows = csvRows(r.out.toUtf8(), &header);
        for (int n = 0; n < rows.size(); ++n)
            if (rows[n][5] == "0")
                csvInvalid << n;
        QCOMPARE(csvInvalid, invalid);

        r = run(common + QStringList{"--format", "s1p"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QStringList comments;
        for (const QString &line : r.out.split('\n'))
            if (line.startsWith("! point "))
                comments << line;
        // Built from the zero-based list with one added: the resonance at index 57 must appear as
        // "! point 58 saturated". Comparing the whole lists checks order and completeness as well
        // as the words.
        QStringList expected;
        for (int n : invalid)
            expected << QStringLiteral("! point %1 %2").arg(n + 1).arg(problem);
        QCOMPARE(comments, expected);
    }

    // measure warns of its invalid points on standard error and still exits
    // 0; --strict makes it 6; --quiet keeps the warnings to itself.
    void warningsAndStrict_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("status");
        // An empty expression stands for silence. The counts are left open for the saturated load,
        // whose number of bad points depends on the simulation, but are fixed at 104 where the
        // whole sweep is bad.
        QTest::addColumn<QString>("warnings");  // a regular expression for all of standard error
        const QString saturated = QStringLiteral("警告：\\d+ 个点超出量程，不可信（第 \\d+–\\d+ 点）\n");
        const QString weak = QStringLiteral("警告：104 个点信号太弱，误差可能超过 5%\n");
        QTest::newRow("saturated near resonance: warned, exit 0")
            << "R=10,L=10m,C=22n" << QStringList{} << 0 << saturated;
        QTest::newRow("saturated under --strict: exit 6") << "R=10,L=10m,C=22n" << QStringList{"--strict"} << 6 << saturated;
        QTest::newRow("no signal from an open: out of range")
            << "open" << QStringList{} << 0 << QStringLiteral("警告：104 个点超出量程，不可信（第 1–104 点）\n");
        QTest::newRow("weak on a range far too low") << "1M" << QStringList{} << 0 << weak;
        QTest::newRow("weak under --strict: exit 6") << "1M" << QStringList{"--strict"} << 6 << weak;
        QTest::newRow("--quiet says nothing, --strict still counts")
            << "1M" << QStringList{"--strict", "--quiet"} << 6 << QString();
        QTest::newRow("a load the range reads: silent, and 0 under --strict")
            << "R=470" << QStringList{"--strict"} << 0 << QString();
    }
    void warningsAndStrict()
    {
        QFETCH(QString, load);
        QFETCH(QStringList, more);
        QFETCH(int, status);
        QFETCH(QString, warnings);
        // The rows of the table write to the same name one after another. A single sweep may
        // replace an existing file; the refusal to touch a file with content concerns --repeat.
        const Result r = run(QStringList{"measure", "--range", "1K", "--simulate", load, "--simulate-pace", "0",
                                         "--calibration", m_calibration, "--output", path("warned.csv")}
                             + more);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
        // The pattern is anchored at both ends, so it must account for all of standard error. With
        // an empty pattern, a single extra character makes the match fail.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(warnings)).match(r.err).hasMatch(),
                 qPrintable(r.err));
        // The output is written either way.
        QCOMPARE(readAll(path("warned.csv")).count('\n'), 105);
    }

    // With --repeat the output becomes a log: one JSON object per line for .json, and for .csv one
    // table under one header with the sweep's number and time in front.
    void repeatedSweepsGrowTheOutputSweepBySweep()
    {
        const QStringList common{"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                                 "--calibration", m_calibration};
        Result r = run(common + QStringList{"--repeat", "3", "--interval", "10", "--output", path("log.json")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QList<QByteArray> lines = readAll(path("log.json")).split('\n');
        QCOMPARE(lines.size(), 4);  // three lines and the last line end
        for (int k = 0; k < 3; ++k) {
            const QJsonObject o = QJsonDocument::fromJson(lines[k]).object();
            QCOMPARE(o.value("sweep").toInt(), k + 1);
            QCOMPARE(o.value("points").toArray().size(), 104);
            QVERIFY(o.value("time").toString().endsWith('Z'));
            // Each line carries the points' quality, as a whole file does.
            QCOMPARE(o.value("invalid_points").type(), QJsonValue::Double);
            QVERIFY(o.value("points").toArray().at(0).toObject().contains("synthesised_hz"));
            QVERIFY(o.value("points").toArray().at(0).toObject().contains("problem"));
        }

        r = run(common + QStringList{"--repeat", "2", "--output", path("log.csv")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QString header;
        const QList<QStringList> rows = csvRows(readAll(path("log.csv")), &header);
        // The two leading columns shift the rest by two: the frequency is field 2 rather than 0,
        // and the valid flag is field 7 rather than 5. Code that reads rows by index must know
        // which layout it has.
        QCOMPARE(header, QStringLiteral("sweep,time,frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,"
                                        "valid,uncertainty_percent,synthesised_hz"));
        QCOMPARE(rows[104].size(), 10);
        QCOMPARE(rows.size(), 208);
        QCOMPARE(rows[0][0], QStringLiteral("1"));
        QCOMPARE(rows[103][0], QStringLiteral("1"));
        // Row 104, counted from 0, is the first of the second sweep. Its number changes to 2 and
        // its frequency starts again at 5000.
        QCOMPARE(rows[104][0], QStringLiteral("2"));
        QCOMPARE(rows[104][2], QStringLiteral("5000"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(rows[150][1]).hasMatch());
    }

    // Calibrated on 1 kohm and measured over a pseudo-terminal, the series
    // RLC's fit lands within 2 % of each element.
    void fitOfTheSeriesRlcOverAPseudoTerminal()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad("1k"));
        const QString cal = path("fit-pty.json");
        Result r = run({"calibrate", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

        QVERIFY(instrument.setLoad(kSeriesRlc));
        r = run({"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal, "--output",
                 path("fit-pty.csv"), "--fit", "series-rlc"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // The points went to the file; standard error holds the fit's line alone.
        QCOMPARE(readAll(path("fit-pty.csv")).count('\n'), 105);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.count('\n'), 1);
        QString problem;
        // fitNote() needs exactly one fit line, and the line count of 1 above rules out anything
        // beside it, such as a warning or a progress display.
        const QJsonObject fit = fitNote(r.err, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(fit.value("model").toString(), QStringLiteral("series-rlc"));
        QCOMPARE(fit.value("converged").toBool(), true);
        // Compares by ratio, so one limit serves ohms, henries and farads alike. A missing member
        // reads as 0, which is off by 100 % and fails. A failed check leaves this lambda alone:
        // the slot goes on with the next element and is still marked as failed.
        const auto near = [&](const char *name, double expected) {
            const double v = fit.value(QLatin1String(name)).toDouble();
            QVERIFY2(std::abs(v / expected - 1) < 0.02, qPrintable(QStringLiteral("%1 = %2").arg(name).arg(v)));
        };
        near("r_ohm", 100);
        near("l_h", 10e-3);
        near("c_f", 22e-9);
        near("f0_hz", 1 / (2 * M_PI * std::sqrt(10e-3 * 22e-9)));  // 10730 Hz
        near("q", std::sqrt(10e-3 / 22e-9) / 100);                // 6.742
        QVERIFY(fit.value("residual_percent").toDouble() < 2);
        QCOMPARE(fit.value("quality").toString(), QStringLiteral("good"));
        QCOMPARE(fit.value("points_used").toInt(), 104);
        QCOMPARE(fit.value("points_left_out").toInt(), 0);
        QVERIFY(fit.value("not_fitted").isNull());
        // keys() returns the names in sorted order, which is why the list is alphabetical. It is
        // the complete set for a converged series RLC fit, so adding or renaming a member of the
        // fit has to be followed here.
        QCOMPARE(fit.keys(), (QStringList{"c_f", "converged", "f0_hz", "l_h", "model", "not_fitted", "points_left_out",
                                          "points_used", "q", "quality", "r_ohm", "residual_percent"}));
    }

    // At 10 Hz in steps of 1 Hz the instrument sweeps 9.99 to 113.96 Hz where
    // the entries say 10 to 113 Hz: a capacitor fitted at the nominal
    // frequencies came out 0.7 % high, at the synthesised ones it is exact.
    void fitAtTheSynthesisedFrequencies()
    {
        // Both commands get the same list, so the calibration belongs to the very sweep that is
        // measured. It goes to low.json because the shared file was made for 5000 Hz and 100 Hz.
        const QStringList sweep{"--range", "1K", "--start", "10", "--step", "1", "--simulate-pace", "0",
                                "--calibration", path("low.json")};
        Result r = run(QStringList{"calibrate", "--simulate", "1k"} + sweep);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        r = run(QStringList{"measure", "--simulate", "R=100,C=10u", "--fit", "series-rc", "--format", "json"} + sweep);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        const QJsonObject last = o.value("points").toArray().at(103).toObject();
        QCOMPARE(last.value("frequency_hz").toInteger(), 113);
        // 485 + 49 * 103 = 5532 units, or 113.956 Hz, where the entries say 10 + 103 = 113 Hz. The
        // step of 49 units is 1.0094 Hz, and that excess grows over 103 steps to almost one hertz.
        QCOMPARE(last.value("synthesised_hz").toDouble(), (485.0 + 49.0 * 103) * 11059200.0 / 536870912.0);
        const QJsonObject fit = o.value("fit").toObject();
        const double c = fit.value("c_f").toDouble();
        // The limit of 0.05 % is far below the 0.7 % error of a fit at the nominal frequencies, so
        // the check tells the two apart. The usual 2 % of the other fit tests would not.
        QVERIFY2(std::abs(c / 10e-6 - 1) < 0.0005, qPrintable(QString::number(c)));
        QVERIFY2(std::abs(fit.value("r_ohm").toDouble() / 100 - 1) < 0.0005, qPrintable(r.out.right(300)));
    }

    // Where the fit goes for each output: never into a CSV or Touchstone
    // stream, which stay one table and a file of numbers.
    void fitInEachOutput_data()
    {
        // Each row's options begin with "--fit" and the model, because the test body reads the
        // model from options.at(1). A new row must keep that order.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");     // a file, or empty for standard output
        QTest::addColumn<QString>("fitOutput");  // --fit-output, or empty
        QTest::addColumn<QString>("fitIn");      // "error", "file", "member" or "nowhere"
        QTest::newRow("CSV on standard output: the fit on standard error")
            << QStringList{"--fit", "series-rlc"} << "" << "" << "error";
        QTest::newRow("CSV with --quiet: the fit said nowhere else")
            << QStringList{"--fit", "series-rlc", "--quiet"} << "" << "" << "nowhere";
        QTest::newRow("CSV with --fit-output: the fit in its own file")
            << QStringList{"--fit", "series-rlc"} << "" << "fit-csv.json" << "file";
        QTest::newRow("Touchstone file: a comment line, and standard error")
            << QStringList{"--fit", "series-rc"} << "fit.s1p" << "" << "error";
        QTest::newRow("Touchstone on standard output with --fit-output")
            << QStringList{"--fit", "series-rlc", "--format", "s1p"} << "" << "fit-s1p.json" << "file";
        QTest::newRow("JSON: the document's member only")
            << QStringList{"--fit", "series-rlc", "--format", "json"} << "" << "" << "member";
    }
    void fitInEachOutput()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QString, fitOutput);
        QFETCH(QString, fitIn);
        QStringList arguments{"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                              "--calibration", m_calibration};
        arguments << options;
        if (!output.isEmpty())
            arguments << "--output" << path(output);
        if (!fitOutput.isEmpty())
            arguments << "--fit-output" << path(fitOutput);
        const Result r = run(arguments);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // The data come from the file if the row names one and from standard output otherwise;
        // with a file, standard output must stay empty.
        const QByteArray data = output.isEmpty() ? r.out.toUtf8() : readAll(path(output));
        if (!output.isEmpty())
            QCOMPARE(r.out, QString());
        // Works out the expected format from the row in the order that matters here: an option
        // that names it, then the file's extension, then CSV. contains() on the list compares
        // whole arguments, so "s1p" matches the option's value and not a file name.
        const formats::DataFormat format =
            options.contains("json") ? formats::DataFormat::Json
            : (options.contains("s1p") || output.endsWith(".s1p")) ? formats::DataFormat::Touchstone
                                                                   : formats::DataFormat::Csv;

        // Carries the fit from wherever it is found to the common checks at the end. After this
        // block it is filled for JSON and for Touchstone's comment line, and empty for CSV, whose
        // table has no place for it.
        QJsonObject fit;
        QString problem;
        if (format == formats::DataFormat::Json) {
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(data, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, data.right(200).constData());
            QCOMPARE(o.value("points").toArray().size(), 104);
            fit = o.value("fit").toObject();
        } else if (format == formats::DataFormat::Touchstone) {
            QVERIFY2(touchstoneShapeProblem(data).isEmpty(), qPrintable(touchstoneShapeProblem(data)));
            // Readers skip comments; the fit is there for one who reads them.
            fit = touchstoneFit(data);
        } else {
            QVERIFY2(csvShapeProblem(data).isEmpty(), qPrintable(csvShapeProblem(data)));
            QCOMPARE(data.count('\n'), 105);
        }

        if (fitIn == "error") {
            const QJsonObject said = fitNote(r.err, &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // Skipped for CSV, where the data gave no fit to compare with. For a Touchstone file
            // the comment line and standard error must carry equal objects.
            if (!fit.isEmpty())
                QCOMPARE(said, fit);  // the comment line's object is the same
            fit = said;
        } else {
            // For the rows that put the fit into a file, into the JSON document or nowhere,
            // standard error must not repeat it.
            QVERIFY2(!r.err.contains("拟合："), qPrintable(r.err));
        }
        if (fitIn == "file") {
            const QByteArray file = readAll(path(fitOutput));
            // The file is one JSON object on one line with its line end, the same form that a
            // repeated run writes once per sweep, so both can be read line by line.
            QVERIFY2(file.endsWith("}\n") && file.count('\n') == 1, file.constData());
            const QJsonObject written = QJsonDocument::fromJson(file).object();
            if (!fit.isEmpty())
                QCOMPARE(written, fit);
            fit = written;
        }
        // Under --quiet without --fit-output the CSV run leaves no fit to look at, so the checks
        // of its contents below would fail on an empty object and the test ends here.
        if (fitIn == "nowhere") {
            QCOMPARE(r.err, QString());
            return;
        }
        QCOMPARE(fit.value("model").toString(), options.at(1));
        if (options.at(1) == "series-rc") {
            // A model without L: no l_h, f0_hz or q.
            QVERIFY(!fit.contains("l_h") && !fit.contains("f0_hz") && !fit.contains("q"));
        } else {
            QCOMPARE(fit.value("converged").toBool(), true);
            QVERIFY(std::abs(fit.value("l_h").toDouble() / 10e-3 - 1) < 0.02);
            QVERIFY(std::abs(fit.value("c_f").toDouble() / 22e-9 - 1) < 0.02);
        }
    }

    // A repeated run fits each sweep: JSON lines carry it as their member, a
    // --fit-output file one object per sweep with the sweep's number beside
    // the CSV's rows of that number.
    void repeatedRunFitsEachSweep()
    {
        // Both runs share the fit and the two sweeps and differ in their output: a JSON log that
        // carries the fits itself, then a CSV that needs a second file for them.
        const QStringList common{"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                                 "--calibration", m_calibration, "--fit", "series-rlc", "--repeat", "2"};
        Result r = run(common + QStringList{"--output", path("fit-log.json")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QString());
        QVERIFY2(!r.err.contains("拟合："), qPrintable(r.err));
        const QList<QByteArray> log = readAll(path("fit-log.json")).split('\n');
        // Two lines and the empty element after the last line end.
        QCOMPARE(log.size(), 3);
        for (int k = 0; k < 2; ++k) {
            const QJsonObject line = QJsonDocument::fromJson(log[k]).object();
            QCOMPARE(line.value("sweep").toInt(), k + 1);
            QCOMPARE(line.value("fit").toObject().value("converged").toBool(), true);
        }

        r = run(common + QStringList{"--output", path("fit-log.csv"), "--fit-output", path("fit-log-fits.json")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.err, QString());
        const QByteArray csv = readAll(path("fit-log.csv"));
        QVERIFY2(csvShapeProblem(csv).isEmpty(), qPrintable(csvShapeProblem(csv)));
        // One header for the whole file and 104 rows for each of the two sweeps, 209 lines. The
        // fits must not have added a line.
        QCOMPARE(csv.count('\n'), 1 + 2 * 104);
        const QList<QByteArray> fits = readAll(path("fit-log-fits.json")).split('\n');
        QCOMPARE(fits.size(), 3);
        for (int k = 0; k < 2; ++k) {
            const QJsonObject fit = QJsonDocument::fromJson(fits[k]).object();
            // The number is what joins a fit to its rows in the CSV, since the fits' file holds no
            // measured points.
            QCOMPARE(fit.value("sweep").toInt(), k + 1);
            QCOMPARE(fit.value("converged").toBool(), true);
        }
    }

    // The fit's file is refused as an output is: a folder that does not exist,
    // before anything is measured.
    void fitOutputIntoAMissingFolder()
    {
        const Result r = run({"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                              "--calibration", m_calibration, "--fit", "series-rlc", "--output",
                              path("unwritten-fit.csv"), "--fit-output", path("no-such-folder/fit.json")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("拟合结果文件“%1”所在的文件夹不存在。\n").arg(path("no-such-folder/fit.json")));
        // The CSV's own folder exists, so its absence shows that the check of the fit's path came
        // before any output was written.
        QVERIFY(!QFile::exists(path("unwritten-fit.csv")));
    }

    // The rows keep two judgements apart. Quality tells how well the model's curve follows the
    // points, converged whether its elements were determined. A plain resistor is followed well by
    // R+L+C, hence "good", and yet L and C stay undetermined, hence not converged.
    void failedFitStillExitsZero_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("output");
        QTest::newRow("a series resonance fitted as R||C: the model does not fit")
            << kSeriesRlc << "parallel-rc" << "poor" << "failed.csv";
        QTest::newRow("(50 ohm + 10 mH) || 5 nF fitted as R+L+C: the model does not fit")
            << "R=50,L=10m||C=5n" << "series-rlc" << "poor" << "failed.csv";
        QTest::newRow("a resistor fitted as R+L+C: explained, but L and C not determined")
            << "1k" << "series-rlc" << "good" << "failed.csv";
        QTest::newRow("a failed fit leaves a Touchstone file of numbers")
            << kSeriesRlc << "parallel-rc" << "poor" << "failed.s1p";
    }
    void failedFitStillExitsZero()
    {
        QFETCH(QString, load);
        QFETCH(QString, model);
        QFETCH(QString, quality);
        QFETCH(QString, output);
        const Result r = run({"measure", "--range", "1K", "--simulate", load, "--simulate-pace", "0", "--calibration",
                              m_calibration, "--output", path(output), "--fit", model});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QByteArray data = readAll(path(output));
        const QString shape = output.endsWith(".s1p") ? touchstoneShapeProblem(data) : csvShapeProblem(data);
        QVERIFY2(shape.isEmpty(), qPrintable(shape));
        if (output.endsWith(".csv"))
            QCOMPARE(data.count('\n'), 105);
        QString problem;
        const QJsonObject fit = fitNote(r.err, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (output.endsWith(".s1p"))
            QCOMPARE(touchstoneFit(data), fit);
        QCOMPARE(fit.value("model").toString(), model);
        // Needed beside the next check: toBool() returns false for a missing member, which would
        // look like a fit that reported its failure.
        QVERIFY(fit.contains("converged"));
        QCOMPARE(fit.value("converged").toBool(), false);
        // A fit that did not converge gives no element values, so a reader cannot take doubtful
        // numbers for results. The residual and the quality are still there to tell how far the
        // curve was off.
        QVERIFY(!fit.contains("r_ohm") && !fit.contains("c_f"));
        QVERIFY(fit.value("residual_percent").isDouble());
        QCOMPARE(fit.value("quality").toString(), quality);
        QCOMPARE(fit.value("points_used").toInt(), 104);
        // Null means that a fit was attempted. fitWithoutValidPointsSaysWhy() covers the other
        // case, where this member names the reason and the residual is null.
        QVERIFY(fit.value("not_fitted").isNull());
    }

    // scikit-rf (Debian's python3-scikit-rf, when installed) reads the
    // Touchstone file of a --fit run as the file's own data lines give it.
    void scikitRfReadsTheFittedTouchstoneFile_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("a fit that converges") << "series-rlc";
        QTest::newRow("a fit that fails") << "parallel-rc";
    }
    void scikitRfReadsTheFittedTouchstoneFile()
    {
        QFETCH(QString, model);
        const QString python = QStringLiteral("/usr/bin/python3");
        QProcess probe;
        probe.start(python, {"-c", "import skrf"});
        // A Python that cannot be started, one that takes too long and one without the module all
        // lead to the skip, so the test asks nothing of a machine that lacks the package.
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("scikit-rf is not installed (tools/deps.sh installs python3-scikit-rf)");
        const QString file = path("skrf-" + model + ".s1p");
        const Result r = run({"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                              "--calibration", m_calibration, "--output", file, "--fit", model});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(readAll(file).contains("\n! fit {"));

        QProcess reader;
        // The script prints five fields: the number of points, the first and last frequency, the
        // real part of the first S11 and the imaginary part of the last. Warnings are turned off
        // so that they do not fill standard error.
        reader.start(python, {"-W", "ignore", "-c",
                              "import sys, skrf\n"
                              "n = skrf.Network(sys.argv[1])\n"
                              "print(len(n.f), repr(n.f[0]), repr(n.f[-1]), repr(n.s[0, 0, 0].real), repr(n.s[-1, 0, 0].imag))\n",
                              file});
        QVERIFY(reader.waitForFinished(60000));
        const QString err = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0, qPrintable(err));
        // The last line: scikit-rf may say first that it found no matplotlib.
        const QStringList read =
            QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split('\n').last().split(' ');
        QCOMPARE(read.size(), 5);
        QCOMPARE(read[0], QStringLiteral("104"));
        QCOMPARE(read[1].toDouble(), 5000.0);
        QCOMPARE(read[2].toDouble(), 15300.0);
        // The values of the first and the last data line.
        QList<QByteArray> data;
        for (const QByteArray &line : readAll(file).split('\n'))
            if (!line.isEmpty() && !line.startsWith('!') && !line.startsWith('#'))
                data << line;
        QCOMPARE(data.size(), 104);
        // Field 1 of a data line is the real part and field 2 the imaginary part. Checking one of
        // each, at opposite ends of the file, would show a swapped pair as well as a shifted line.
        QCOMPARE(read[3].toDouble(), data.first().split(' ').at(1).toDouble());
        QCOMPARE(read[4].toDouble(), data.last().split(' ').at(2).toDouble());
    }

    // An open on the 1KΩ range has no point with a signal: no fit, and the
    // line says why.
    void fitWithoutValidPointsSaysWhy()
    {
        // The exit status stays 0, as for a fit that fails. Without usable points the line on
        // standard error still appears, with the reason in place of the results.
        const Result r = run({"measure", "--range", "1K", "--simulate", "open", "--simulate-pace", "0",
                              "--calibration", m_calibration, "--output", path("open.csv"), "--fit", "series-rlc"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QString problem;
        const QJsonObject fit = fitNote(r.err, &problem);  // beside the warnings of the points
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(fit.value("not_fitted").toString(), QStringLiteral("too_few_valid_points"));
        QCOMPARE(fit.value("points_used").toInt(), 0);
        // Points used and points left out add up to the sweep: 0 and 104 here, 104 and 0 for the
        // RLC on its proper range.
        QCOMPARE(fit.value("points_left_out").toInt(), 104);
        QVERIFY(fit.value("quality").isNull());
        QVERIFY(fit.value("residual_percent").isNull());
        QCOMPARE(fit.value("converged").toBool(), false);
        QVERIFY(!fit.contains("r_ohm"));
    }

    // Follows one file through four calibrations: a first slot, a second for another range, a
    // replacement of the first, and one that does not belong to the file's sweep.
    void calibrationFileTakesSlotsForItsOwnSweepOnly()
    {
        const QString cal = path("slots.json");
        // Captures cal by reference, so each call works on the same file. The load text may carry
        // a temperature, which serves below to tell the old 1K slot from its replacement.
        auto calibrate = [&](const QString &range, const QString &load, const QStringList &more = {}) {
            return run(QStringList{"calibrate", "--range", range, "--simulate", load, "--simulate-pace", "0",
                                   "--calibration", cal} + more);
        };
        Result r = calibrate("1K", "1k;temperature=20");
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        r = calibrate("10K", "10k");
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        r = calibrate("1K", "1k;temperature=33");  // replaces the 1K slot
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        formats::CalibrationReadResult read = formats::ReadCalibrationFile(cal);
        QVERIFY2(read, qPrintable(read.message));
        // Three calibrations but two slots: the third had the key of the first and took its place.
        // The 1K slot is still first in the list, now with 33 degrees instead of 20.
        QCOMPARE(read.set->slotList.size(), std::size_t(2));
        QCOMPARE(read.set->slotList[0].slot.range, engine::Range::R1K);
        QCOMPARE(*read.set->slotList[0].temperatureC, 33.0);
        QCOMPARE(read.set->slotList[1].slot.range, engine::Range::R10K);

        // A file made for other settling cycles is refused and left as it was.
        const QByteArray before = readAll(cal);
        r = calibrate("100K", "100k", {"--cycles", "20"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("建立周期 文件为 30，本次为 20")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("文件没有改动")), qPrintable(r.err));
        // Compared byte for byte, so even a rewrite with the same contents in another layout would
        // be noticed.
        QCOMPARE(readAll(cal), before);

        // A measurement may settle differently from its calibration.
        r = run({"measure", "--range", "1K", "--cycles", "40", "--simulate", "1k", "--simulate-pace", "0",
                 "--calibration", cal, "--quiet"});
        // The file was made with 30 settling cycles and is used with 40. For measure the cycles
        // may differ, while another start or step is refused, as refusals() shows.
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
    }

    // The window's check of the standard on the command line: a doubtful one
    // exits 6 and leaves the calibration file as it was, unless accepted.
    void doubtfulStandards_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("status");
        QTest::newRow("a saturating 10 Ω standard on the 1KΩ range") << "R=10" << false << 6;
        QTest::newRow("a 22 nF capacitor as standard") << "C=22n" << false << 6;
        QTest::newRow("nothing connected") << "open" << false << 6;
        QTest::newRow("a doubtful standard accepted") << "R=10" << true << 0;
        QTest::newRow("the right standard") << "1k" << false << 0;
    }
    void doubtfulStandards()
    {
        QFETCH(QString, load);
        QFETCH(bool, accept);
        QFETCH(int, status);
        // The name is derived from the row's title so that each row works on a file of its own; a
        // slot left by an accepted row would otherwise be present in the next one.
        const QString cal = path(QStringLiteral("doubtful-%1.json").arg(qHash(QString::fromUtf8(QTest::currentDataTag()))));
        // A 10KΩ slot already in the file stays, the file byte for byte when refused.
        Result r = run({"calibrate", "--range", "10K", "--simulate", "10k", "--simulate-pace", "0", "--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QByteArray before = readAll(cal);
        QStringList arguments{"calibrate", "--range", "1K", "--simulate", load, "--simulate-pace", "0", "--calibration", cal};
        // The only difference between the two rows with the 10 ohm standard: the same load exits
        // with 6 without this option and with 0 when it is given.
        if (accept)
            arguments << "--accept-doubtful";
        r = run(arguments);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
        if (status == 6) {
            QVERIFY2(r.err.startsWith(QStringLiteral("校准结果可疑，请检查标准电阻")), qPrintable(r.err));
            QVERIFY(r.out.isEmpty());
            QCOMPARE(readAll(cal), before);
        } else {
            QVERIFY2(r.out.startsWith(QStringLiteral("已校准 1KΩ")), qPrintable(describe(r)));
            const formats::CalibrationReadResult read = formats::ReadCalibrationFile(cal);
            QVERIFY2(read, qPrintable(read.message));
            // The 10K slot made beforehand and the new 1K slot. An accepted calibration adds to
            // the file and does not replace it as a whole.
            QCOMPARE(read.set->slotList.size(), std::size_t(2));
        }
    }

    // In these rows status 3 means that measure has no calibration for the requested sweep and
    // names the command that would make one; status 2 covers bad options, unusable files and
    // conflicts with an existing file. The texts in "said" are parts that must each occur in
    // standard error.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said");
        // "@" marks a name that the test body turns into a path in the temporary folder.
        // "@standard" is the shared calibration, whose real name is standard.json.
        const QString cal = QStringLiteral("@standard");
        const QStringList sim{"--simulate", "10k", "--simulate-pace", "0"};
        QTest::newRow("slot missing")
            << (QStringList{"measure", "--range", "10K", "--calibration", cal} + sim) << 3
            << QStringList{"没有 10KΩ 2Vp-p X5 的校准",
                           "network-analyser calibrate --range 10K --voltage 2 --gain 5 --start 5000 --step 100 "
                           "--cycles 30 --simulate 10k --calibration @standard"};
        QTest::newRow("no calibration file yet")
            << (QStringList{"measure", "--range", "1K", "--calibration", "@none.json"} + sim) << 3
            << QStringList{"不存在", "network-analyser calibrate --range 1K"};
        // The suggested command writes to a new file named after the old one with the start and
        // step added, standard.json becoming standard-6000-100.json, since the existing file
        // cannot take a slot of another sweep.
        QTest::newRow("measurement at another start")
            << (QStringList{"measure", "--range", "1K", "--start", "6000", "--calibration", cal} + sim) << 3
            << QStringList{"起始频率 文件为 5000 Hz，本次为 6000 Hz", "--start 6000", "standard-6000-100.json"};
        QTest::newRow("measurement at another step")
            << (QStringList{"measure", "--range", "1K", "--step", "50", "--calibration", cal} + sim) << 3
            << QStringList{"步进频率 文件为 100 Hz，本次为 50 Hz", "--step 50"};
        QTest::newRow("calibration at another step")
            << (QStringList{"calibrate", "--range", "1K", "--step", "200", "--calibration", cal} + sim) << 2
            << QStringList{"步进频率 文件为 100 Hz，本次为 200 Hz", "文件没有改动"};
        QTest::newRow("calibration at another start")
            << (QStringList{"calibrate", "--range", "10K", "--start", "7000", "--calibration", cal} + sim) << 2
            << QStringList{"起始频率 文件为 5000 Hz，本次为 7000 Hz"};
        QTest::newRow("cycles out of bounds")
            << (QStringList{"measure", "--cycles", "256", "--calibration", cal} + sim) << 2
            << QStringList{"--cycles", "1 到 255", "“256”"};
        // With the default step of 100 Hz the last point would be 395000 + 103 * 100 = 405300 Hz,
        // above the limit of 400000 that the message names. The start alone is below it, so the
        // check must include the step.
        QTest::newRow("end frequency out of bounds")
            << (QStringList{"calibrate", "--start", "395000", "--calibration", cal} + sim) << 2
            << QStringList{"--start", "--step", "400000"};
        QTest::newRow("unknown gain")
            << (QStringList{"measure", "--gain", "X2", "--calibration", cal} + sim) << 2
            << QStringList{"--gain", "1 或 5"};
        QTest::newRow("corrupt calibration file, measure")
            << (QStringList{"measure", "--calibration", "@corrupt.json"} + sim) << 2
            << QStringList{"无法读取校准文件", "corrupt.json", "截断"};
        QTest::newRow("corrupt calibration file, calibrate")
            << (QStringList{"calibrate", "--calibration", "@corrupt.json"} + sim) << 2
            << QStringList{"无法读取校准文件", "corrupt.json", "文件没有改动"};
        QTest::newRow("calibration file with a phase offset of 1000 degrees")
            << (QStringList{"measure", "--calibration", "@absurd.json"} + sim) << 2
            << QStringList{"无法读取校准文件", "absurd.json", "slots[0].phase_offset_deg[0] 应在 -180 到 180 之间"};
        QTest::newRow("foreign file as calibration")
            << (QStringList{"measure", "--calibration", "@foreign.json"} + sim) << 2
            << QStringList{"不是校准文件"};
        QTest::newRow("calibration file is a link to /dev/zero")
            << (QStringList{"measure", "--calibration", "@zero.json"} + sim) << 2
            << QStringList{"无法读取校准文件", "zero.json", "不是普通文件"};
        QTest::newRow("setup file is a FIFO nobody writes")
            << (QStringList{"measure", "--setup", "@fifo.json", "--calibration", cal} + sim) << 2
            << QStringList{"配置文件", "fifo.json", "不是普通文件"};
        QTest::newRow("log of other columns, --append")
            << (QStringList{"measure", "--range", "1K", "--calibration", cal, "--output", "@other.csv", "--append"} + sim)
            << 2 << QStringList{"输出文件“@other.csv”的列与本次记录的不同", "--append"};
        QTest::newRow("JSON file that is no log, --append")
            << (QStringList{"measure", "--range", "1K", "--calibration", cal, "--output", "@foreign.json", "--append"}
                + sim)
            << 2 << QStringList{"输出文件“@foreign.json”不是本程序的 JSON Lines 扫描记录"};
        QTest::newRow("--repeat onto a file with content")
            << (QStringList{"measure", "--range", "1K", "--calibration", cal, "--output", "@other.csv", "--repeat", "1"}
                + sim)
            << 2 << QStringList{"输出文件“@other.csv”已有内容", "--append", "--overwrite"};
        QTest::newRow("calibration file is a folder")
            << (QStringList{"calibrate", "--range", "1K", "--calibration", "@folder.json"} + sim) << 2
            << QStringList{"校准文件“@folder.json”是一个文件夹。"};
        QTest::newRow("output folder missing")
            << (QStringList{"measure", "--range", "1K", "--calibration", cal, "--output", "@nowhere/x.csv"} + sim) << 2
            << QStringList{"nowhere", "文件夹不存在"};
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        // "@name" stands for a file in the test folder.
        QFile corrupt(path("corrupt.json"));
        // The files are rewritten before each row, so no row depends on another having run. The
        // cut at 500 bytes has to stay shorter than the whole calibration for the JSON to end in
        // the middle.
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(readAll(m_calibration).left(500));
        corrupt.close();
        QFile foreign(path("foreign.json"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        // Valid JSON that is neither a calibration nor a sweep log; one row offers it as the
        // calibration file, another as a log to append to.
        foreign.write("{\"points\": []}\n");
        foreign.close();
        {
            QJsonObject root = QJsonDocument::fromJson(readAll(m_calibration)).object();
            QJsonArray slotArray = root.value("slots").toArray();
            QJsonObject first = slotArray.at(0).toObject();
            QJsonArray offsets = first.value("phase_offset_deg").toArray();
            // One number is changed in an otherwise good calibration, so neither the syntax nor
            // the structure can be the cause of the refusal, and the message has to name exactly
            // this element.
            offsets.replace(0, 1000);
            first.insert("phase_offset_deg", offsets);
            slotArray.replace(0, first);
            root.insert("slots", slotArray);
            QFile absurd(path("absurd.json"));
            QVERIFY(absurd.open(QIODevice::WriteOnly));
            absurd.write(QJsonDocument(root).toJson());
        }
        // Links and FIFOs cannot be made a second time under the same name, so they are kept from
        // the first row on. exists() follows the link, and its target is there.
        if (!QFileInfo::exists(path("zero.json")))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.json")));
        QFile other(path("other.csv"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("time,value\n2027-01-01T00:00:00Z,1\n");
        other.close();
        QVERIFY(QDir().mkpath(path("folder.json")));
        if (!QFileInfo::exists(path("fifo.json")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.json")).constData(), 0600), 0);
        // Whole arguments are replaced, so a row must give the path as an argument of its own.
        // QFETCH made a copy, and the table keeps its placeholders.
        for (QString &a : arguments) {
            if (a.startsWith('@'))
                a = a == "@standard" ? m_calibration : path(a.mid(1));
        }
        // The snapshots must come after the test files are made and before the program starts;
        // otherwise the comparison at the end would blame the program for changes made here.
        const QByteArray calibrationBefore = readAll(m_calibration);
        const QByteArray corruptBefore = readAll(path("corrupt.json"));
        const QByteArray otherBefore = readAll(path("other.csv"));
        const QByteArray foreignBefore = readAll(path("foreign.json"));
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

        const Result r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, QString());
        for (const QString &s : said) {
            // The expected texts contain placeholders inside a sentence, hence replace() and not a
            // comparison of the whole string. Three names are expanded because their messages
            // quote the full path; the others are expected as a bare file name.
            QString expected = QString(s).replace("@standard", m_calibration);
            for (const QString name : {"other.csv", "foreign.json", "folder.json"})
                expected.replace("@" + name, path(name));
            QVERIFY2(r.err.contains(expected), qPrintable(r.err + "\nlacks: " + expected));
        }
        // Nothing written: the files are as they were, and no new one.
        QCOMPARE(readAll(m_calibration), calibrationBefore);
        QCOMPARE(readAll(path("corrupt.json")), corruptBefore);
        QCOMPARE(readAll(path("other.csv")), otherBefore);
        QCOMPARE(readAll(path("foreign.json")), foreignBefore);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void interruptMidSweep_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    // The simulator stops after 50 points, which gives the signal a fixed moment in the middle of
    // a sweep instead of a race against its end.
    void interruptMidSweep()
    {
        QFETCH(int, signalNumber);
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad(kSeriesRlc));
        instrument.hold(50);  // the sweep stops half way until released
        QSignalSpy cancels(&instrument, &sim::PtyInstrument::cancelReceived);
        const QString out = path("interrupted.csv");
        // Both rows use this name. The removal comes before the listing so that a leftover file is
        // not counted as present beforehand.
        QFile::remove(out);
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

        const std::unique_ptr<QProcess> p = launch({"measure", "--device", instrument.devicePath(), "--range", "1K",
                                                    "--calibration", m_calibration, "--output", out});
        // The wait keeps the event loop running, and the simulator needs that loop to receive the
        // request and send its points.
        QTRY_VERIFY_WITH_TIMEOUT(instrument.isHeld(), 10000);
        QCOMPARE(instrument.pointsSent(), 50);
        ::kill(pid_t(p->processId()), signalNumber);
        const Result r = finish(*p);
        // A normal exit means that the program caught the signal and ended by itself, which it
        // must do to send the cancel byte. The status is 130 for SIGINT and SIGTERM alike.
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 130);
        // The cancel byte may still be on its way through the pseudo-terminal when the process is
        // gone, so it is waited for instead of being expected at once.
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, 5000);
        // A single sweep is written whole or not at all: no file, no temporary one.
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void interruptKeepsTheCompletedSweeps()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad(kSeriesRlc));
        QSignalSpy cancels(&instrument, &sim::PtyInstrument::cancelReceived);
        const QString out = path("repeated.csv");

        // --repeat 0 sets no end to the run; the signal below is what stops it. Contrast
        // interruptMidSweep(), where a single sweep leaves no file at all.
        const std::unique_ptr<QProcess> p = launch({"measure", "--device", instrument.devicePath(), "--range", "1K",
                                                    "--calibration", m_calibration, "--output", out, "--repeat",
                                                    "0", "--interval", "20"});
        // One complete sweep on disk, then the next one stops half way.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(out).count('\n') >= 105, 10000);
        // The hold is set while sweeps are already running, so one or several may be complete by
        // the time it takes effect. The checks below therefore ask for at least 104 rows and a
        // multiple of 104, not for a fixed number.
        instrument.hold(50);
        QTRY_VERIFY_WITH_TIMEOUT(instrument.isHeld(), 10000);
        ::kill(pid_t(p->processId()), SIGINT);
        const Result r = finish(*p);
        QCOMPARE(r.exitCode, 130);
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, 5000);
        QVERIFY2(r.err.contains(QStringLiteral("已中断")), qPrintable(r.err));

        QString header;
        const QList<QStringList> rows = csvRows(readAll(out), &header);
        QVERIFY(header.startsWith("sweep,time,"));
        QVERIFY(rows.size() >= 104);
        QCOMPARE(rows.size() % 104, 0);  // whole sweeps only
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].size(), 10);
            // Row i belongs to sweep i / 104 + 1 and point i % 104: rows 0 to 103 carry sweep 1,
            // row 104 carries sweep 2 and 5000 Hz again. A gap or a partly written sweep would
            // break the pattern.
            QCOMPARE(rows[i][0].toInt(), int(i / 104) + 1);
            QCOMPARE(rows[i][2].toInt(), 5000 + 100 * int(i % 104));
        }
    }

    void noInstrument_data()
    {
        QTest::addColumn<QStringList>("place");
        QTest::addColumn<QStringList>("said");
        // Discovery lists each port with its own reason, and the two reasons differ: COM1 opens
        // but nobody replies, COM2 cannot be opened. The rows that name one port get the opening
        // error instead.
        QTest::newRow("discovery: COM1 silent, COM2 missing")
            << QStringList{"--com1", "@silent", "--com2", "/nonexistent/ttyNA2"}
            << QStringList{engine::NoInstrumentText(), "COM1（@silent）：没有回答", "COM2（/nonexistent/ttyNA2）：无法打开"};
        // Why the port would not open is the error the sweep met.
        QTest::newRow("device missing")
            << QStringList{"--device", "/nonexistent/ttyNA1"}
            << QStringList{engine::OpenErrorText() + "\n/nonexistent/ttyNA1：串口不存在：/nonexistent/ttyNA1\n"};
        QTest::newRow("port slot missing")
            << QStringList{"--port", "COM2", "--com2", "/nonexistent/ttyNA2"}
            << QStringList{engine::OpenErrorText() + "\nCOM2（/nonexistent/ttyNA2）：串口不存在：/nonexistent/ttyNA2\n"};
    }
    void noInstrument()
    {
        QFETCH(QStringList, place);
        QFETCH(QStringList, said);
        // Exists in each row, though one row alone uses it. Its path is known only at run time, so
        // it replaces "@silent" in the arguments and later in the expected texts.
        sim::PtyInstrument silent;  // never answers the probe
        QVERIFY(silent.start());
        sim::Misbehaviour m;
        m.noAnswer = true;
        silent.setMisbehaviour(m);
        for (QString &a : place)
            a.replace("@silent", silent.devicePath());
        const Result r = run(QStringList{"measure", "--range", "1K", "--calibration", m_calibration, "--output",
                                         path("none.csv")} + place);
        QCOMPARE(r.exitCode, 1);
        for (QString s : said) {
            s.replace("@silent", silent.devicePath());
            QVERIFY2(r.err.contains(s), qPrintable(r.err + "\nlacks: " + s));
        }
        QVERIFY(!QFile::exists(path("none.csv")));
    }

    // COM1 points to a path that does not exist, so the search has to get past a port that cannot
    // be opened before it reaches the instrument on COM2.
    void discoveryFindsTheInstrumentOnCom2()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad(kSeriesRlc));
        const Result r = run({"measure", "--com1", "/nonexistent/ttyNA1", "--com2", instrument.devicePath(),
                              "--range", "1K", "--calibration", m_calibration, "--output", path("com2.csv")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // The notice goes to standard error, which keeps standard output free for the data; the
        // quiet run below reads a complete CSV from there.
        QVERIFY2(r.err.contains(QStringLiteral("在 COM2（%1）上找到仪器。").arg(instrument.devicePath())),
                 qPrintable(r.err));
        QCOMPARE(readAll(path("com2.csv")).count('\n'), 105);
        // --quiet keeps the discovery to itself.
        const Result quiet = run({"measure", "--com1", "/nonexistent/ttyNA1", "--com2", instrument.devicePath(),
                                  "--range", "1K", "--calibration", m_calibration, "--quiet"});
        QCOMPARE(quiet.exitCode, 0);
        QCOMPARE(quiet.err, QString());
        QCOMPARE(quiet.out.count('\n'), 105);
    }

    // One nibble inserted into point 51's R field on the line (the
    // simulator over a pseudo-terminal): the point is damaged in the file,
    // not read as a number; the sweep goes on, the other points read; one
    // warning a sweep (--quiet none), exit 0, 6 under --strict; a
    // calibration that recorded a damaged point is refused as doubtful.
    void damagedFieldOverAPseudoTerminal()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad("1k"));
        const QString cal = path("damaged-cal.json");
        Result r = run({"calibrate", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // Kept for the last check of this test, where a second calibration onto the same file is
        // refused and must leave these bytes alone.
        const QByteArray calibration = readAll(cal);

        sim::Misbehaviour m;
        // Counted from 0, so this is row 50 of each sweep. The calibration was made before the
        // fault is switched on, and the fault stays on for all the runs that follow.
        m.longFieldAt = 50;
        m.longFieldNibbles = 1;
        instrument.setMisbehaviour(m);
        QVERIFY(instrument.setLoad("470"));
        const QStringList measure{"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal};
        r = run(measure + QStringList{"--output", path("damaged.csv"), "--repeat", "2", "--interval", "10"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // Two sweeps, two identical lines: the warning is given per sweep and not summed up for
        // the run.
        QCOMPARE(r.err, QStringLiteral("警告：1 个点数据损坏\n警告：1 个点数据损坏\n"));
        QString header;
        const QList<QStringList> rows = csvRows(readAll(path("damaged.csv")), &header);
        QCOMPARE(rows.size(), 208);
        for (int k = 0; k < rows.size(); ++k) {
            const QStringList &f = rows[k];
            const int n = k % 104;
            const QString at = QStringLiteral("row %1: %2").arg(k).arg(f.join(','));
            // Field 7 is the valid flag because a repeated run puts the sweep and the time in
            // front. The points after the damaged one must be valid too, which shows that reading
            // resumes at the next point.
            QVERIFY2(f[7] == (n == 50 ? "0" : "1"), qPrintable(at));
            if (n != 50)
                QVERIFY2(std::abs(f[3].toDouble() / 470 - 1) < 0.01, qPrintable(at));
        }

        r = run(measure + QStringList{"--format", "json", "--strict"});
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(r.err, QStringLiteral("警告：1 个点数据损坏\n"));
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o.value("invalid_points").toInt(), 1);
        const QJsonArray points = o.value("points").toArray();
        QCOMPARE(points.at(50).toObject().value("problem").toString(), QStringLiteral("damaged"));
        // toBool(true) returns true when the member is missing, so the check fails unless an
        // explicit false is written.
        QCOMPARE(points.at(50).toObject().value("valid").toBool(true), false);
        QVERIFY(points.at(51).toObject().value("problem").isNull());

        r = run(measure + QStringList{"--quiet", "--output", path("quiet-damaged.csv")});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.err, QString());

        // The right standard is back on the terminals, so the damaged point is the one thing left
        // that can make this calibration doubtful.
        QVERIFY(instrument.setLoad("1k"));
        r = run({"calibrate", "--device", instrument.devicePath(), "--range", "1K", "--calibration", cal});
        QCOMPARE(r.exitCode, 6);
        QVERIFY2(r.err.startsWith(QStringLiteral("校准结果可疑，请检查标准电阻")), qPrintable(r.err));
        QCOMPARE(readAll(cal), calibration);
    }

    // The simulator sends 50 points and then falls silent with the line still open. The program
    // has to notice the silence by itself, cancel the sweep and exit with 1, within the 30 s that
    // finish() allows.
    void watchdogStopsATruncatedStream()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        sim::Misbehaviour m;
        m.truncateAfter = 50;
        instrument.setMisbehaviour(m);
        QSignalSpy cancels(&instrument, &sim::PtyInstrument::cancelReceived);
        const Result r = run({"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration",
                              m_calibration, "--output", path("truncated.csv")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, engine::NoResponseText() + '\n');
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, 5000);
        QVERIFY(!QFile::exists(path("truncated.csv")));
    }

    // The port opens, but no answer comes. Unlike in noInstrument(), the device is named directly,
    // so the silence is met by the request for the sweep and not by a search.
    void watchdogStopsACalibrationNobodyAnswers()
    {
        RawInstrument nobody;
        QVERIFY(nobody.isValid());
        const QString cal = path("unanswered.json");
        const Result r = run({"calibrate", "--device", nobody.devicePath(), "--range", "1K", "--calibration", cal});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, engine::NoResponseText() + '\n');
        // Shows that a request did go out, so the time-out was measured against a question that
        // was really asked.
        QVERIFY(nobody.received().startsWith("\xAA\x55"));
        QVERIFY(nobody.received().endsWith('C'));  // the cancel byte after the request
        QVERIFY(!QFile::exists(cal));
    }

    void slowSweepDoesNotTripTheWatchdog()
    {
        // Low start and long settling: the instrument may take 657 ms a point,
        // so a silence of 3 s, longer than the 2 s floor, is no fault.
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad("1k"));
        const QString cal = path("slow.json");
        // 255 settling cycles at 400 Hz alone last 255 / 400 = 0.64 s. With the default sweep,
        // where a point takes far less time, the same silence would be a fault.
        const QStringList sweep{"--device", instrument.devicePath(), "--range", "1K", "--start", "400", "--step", "10",
                                "--cycles", "255", "--calibration", cal};
        Result r = run(QStringList{"calibrate"} + sweep);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

        // Set after the calibration so that only the measurement is held up.
        instrument.hold(50);
        const std::unique_ptr<QProcess> p = launch(QStringList{"measure"} + sweep + QStringList{"--output", path("slow.csv")});
        QTRY_VERIFY_WITH_TIMEOUT(instrument.isHeld(), 10000);
        // qWait() keeps serving events, so the simulator stays alive and merely withholds its
        // points. A blocking sleep would stop all its other work as well.
        QTest::qWait(3000);
        QCOMPARE(p->state(), QProcess::Running);
        instrument.release();
        r = finish(*p);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.err, QString());
        // A full file shows that the sweep continued after the pause, with the points of both
        // halves.
        QCOMPARE(readAll(path("slow.csv")).count('\n'), 105);
    }

    // Here the line itself goes away after 50 points, where watchdogStopsATruncatedStream() leaves
    // it open and silent. The two must be told apart: this one is reported as a lost port.
    void lineClosedMidSweep()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        sim::Misbehaviour m;
        m.hangUpAfter = 50;
        instrument.setMisbehaviour(m);
        const Result r = run({"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration",
                              m_calibration, "--output", path("lost.csv")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, engine::PortLostText() + '\n');
        QVERIFY(!QFile::exists(path("lost.csv")));
    }

    void undecodableFieldEndsTheSweep()
    {
        // "S", then a real-part field with nine nibbles: more than a field can hold.
        QByteArray stream("S R");
        // Each nibble travels in a byte of its own. The text around them takes 3 + 3 bytes, so the
        // stream is 15 bytes long and the loop below adds five zero bytes to reach 20.
        stream += QByteArray(9, '\x0F');
        stream += "E I";
        while (stream.size() % 20)
            stream += '\0';
        RawInstrument faulty(stream);
        QVERIFY(faulty.isValid());
        const Result r = run({"measure", "--device", faulty.devicePath(), "--range", "1K", "--calibration",
                              m_calibration, "--output", path("garbled.csv")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, engine::CommErrorText() + '\n');
        // The program gives up on the stream but still has to tell the instrument to stop; the
        // byte may arrive a little after the exit.
        QTRY_VERIFY_WITH_TIMEOUT(faulty.received().endsWith('C'), 5000);
        QVERIFY(!QFile::exists(path("garbled.csv")));
    }

    // An output that is no regular file is written where it is: a FIFO's
    // reader gets the sweep, a device stays a device, /dev/stdout is
    // standard output; a folder is refused by name.
    void outputsThatAreNoRegularFile_data()
    {
        QTest::addColumn<QString>("output");  // "@name": in the test folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");    // on standard error
        QTest::addColumn<bool>("onStandardOutput");
        QTest::newRow("FIFO with a reader") << "@sweep.fifo" << 0 << QString() << false;
        QTest::newRow("/dev/null") << "/dev/null" << 0 << QString() << false;
        QTest::newRow("/dev/stdout is standard output") << "/dev/stdout" << 0 << QString() << true;
        QTest::newRow("/dev/full is a full disk") << "/dev/full" << 1 << QStringLiteral("无法写入“/dev/full”：磁盘空间不足")
                                                 << false;
        QTest::newRow("a folder") << "@folder.csv" << 2 << QStringLiteral("输出文件“@folder.csv”是一个文件夹。") << false;
    }
    void outputsThatAreNoRegularFile()
    {
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(bool, onStandardOutput);
        if (output.startsWith('@')) {
            // The order matters: the message is expanded while output still has its "@" form,
            // which is the text being searched for. After the next line there would be nothing
            // left to find.
            said.replace(output, path(output.mid(1)));
            output = path(output.mid(1));
        }
        if (output.endsWith(".fifo") && !QFileInfo::exists(output))
            QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        if (output.endsWith("folder.csv"))
            QVERIFY(QDir().mkpath(output));
        // Remembers what kind of thing the path is before the run. Comparing it afterwards shows
        // that the program wrote into the FIFO or device and did not put a regular file in its
        // place, as writing a temporary file and renaming it would.
        const auto before = testsupport::PathKind(output);
        QVERIFY(before.first != 0);
        std::future<QByteArray> reader;
        // The reader has to be started before the program: a FIFO cannot be opened for writing in
        // the ordinary way until somebody has opened it for reading.
        if (output.endsWith(".fifo"))
            reader = testsupport::ReadFifo(output);

        const Result r = run({"measure", "--range", "1K", "--simulate", "100", "--simulate-pace", "0",
                              "--calibration", m_calibration, "--format", "csv", "--output", output});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.err, said.isEmpty() ? QString() : said + '\n');
        QCOMPARE(testsupport::PathKind(output), before);
        // A default-constructed future is not valid, so this tells whether a reader was started.
        // It is stored first because get() leaves the future invalid.
        const bool fromFifo = reader.valid();
        const QByteArray sweep = fromFifo ? reader.get() : r.out.toUtf8();
        if (fromFifo || onStandardOutput) {
            QVERIFY(sweep.startsWith("frequency_hz,magnitude_ohm,"));
            QCOMPARE(sweep.count('\n'), 105);
        }
        if (!onStandardOutput)
            QCOMPARE(r.out, QString());
    }

    // calibrate writes its file the same way: a FIFO's reader gets the
    // calibration (there is no earlier one to add to), /dev/null stays a device.
    void calibrationOntoAFifoOrADevice()
    {
        const QString fifo = path("calibration.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The reader runs beside the program and is asked for its bytes only after the exit, when
        // the writing end is closed and the text is complete.
        std::future<QByteArray> reader = testsupport::ReadFifo(fifo);
        const QStringList calibrate{"calibrate", "--range", "1K", "--simulate", "1k", "--simulate-pace", "0",
                                    "--calibration"};
        Result r = run(calibrate + QStringList{fifo});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // The path must still be a FIFO after the run, so the calibration went through it and did
        // not replace it.
        QVERIFY(S_ISFIFO(testsupport::PathKind(fifo).first));
        const QJsonObject written = QJsonDocument::fromJson(reader.get()).object();
        QCOMPARE(written.value("slots").toArray().size(), 1);

        const auto device = testsupport::PathKind("/dev/null");
        r = run(calibrate + QStringList{"/dev/null"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(testsupport::PathKind("/dev/null"), device);
    }

    // The reader of the output leaves (`| head -c 100`): the instrument
    // hears the cancel byte, nothing is said, the status is 141, and what
    // was written are whole sweeps.
    void closedOutputEndsTheRunQuietly_data()
    {
        QTest::addColumn<bool>("toFifo");
        // Standard output is watched: its reader leaving stops the sweep
        // under way (held half way here).
        QTest::newRow("pipe on standard output, mid-sweep") << false;
        // A FIFO is heard of at the next sweep's write.
        QTest::newRow("FIFO output, at the next write") << true;
    }
    void closedOutputEndsTheRunQuietly()
    {
        QFETCH(bool, toFifo);
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(0);
        QVERIFY(instrument.setLoad(kSeriesRlc));
        QSignalSpy cancels(&instrument, &sim::PtyInstrument::cancelReceived);
        const QString fifo = path("closed.fifo");
        QStringList arguments{"measure", "--device", instrument.devicePath(), "--range", "1K", "--calibration",
                              m_calibration, "--repeat", "0", "--interval", "20", "--format", "csv"};
        std::future<QByteArray> reader;
        if (toFifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            // Reads 100 bytes and leaves, as `head -c 100` would; that is less than the header and
            // the first rows, so the reader is gone well before the first sweep is through.
            reader = testsupport::ReadFifo(fifo, 100);
            arguments << "--output" << fifo;
        }
        // Standard output on a pipe of the test's own, whose reading end it
        // closes (QProcess would only stop listening to its own).
        int pipeEnds[2] = {-1, -1};
        // O_CLOEXEC keeps the program from inheriting the two original descriptors. If it held the
        // reading end itself, closing the test's end would not break the pipe and the run would go
        // on.
        QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const int writeEnd = pipeEnds[1];
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setWorkingDirectory(m_dir.path());
        // Runs in the child between fork and exec. The copy that dup2() makes does not carry the
        // close-on-exec flag, so it survives as the program's standard output. Only a call that
        // may be made after a fork belongs here.
        p->setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        p->start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        ::close(writeEnd);
        // An empty pipe must make read() return at once. If it blocked, the event loop would stand
        // still, the simulator would send nothing, and both sides would wait for each other.
        QVERIFY(::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) == 0);
        // Adds whatever is in the pipe to the caller's buffer and returns its contents, so it can
        // be called again and again inside a QTRY condition without losing earlier bytes.
        auto readPipe = [&](QByteArray &into) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
                into.append(buffer, n);
            return into;
        };
        if (toFifo) {
            // Asked with a wait of zero inside a QTRY loop, so events are served between the
            // questions. Calling get() straight away would block the simulator that has to supply
            // the bytes.
            QTRY_VERIFY_WITH_TIMEOUT(reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 10000);
            QCOMPARE(reader.get().size(), 100);
        } else {
            // A whole sweep read, a later one held half way, then the pipe closes.
            QByteArray got;
            QTRY_VERIFY_WITH_TIMEOUT(readPipe(got).count('\n') >= 105, 10000);
            instrument.hold(50);
            QTRY_VERIFY_WITH_TIMEOUT(instrument.isHeld(), 10000);
            // Empties the pipe once more after the hold has taken effect, so the buffer has all
            // that was written before the pipe is closed.
            readPipe(got);
            QString header;
            const QList<QStringList> rows = csvRows(got, &header);
            QVERIFY(header.startsWith("sweep,time,"));
            // Whole sweeps, nothing of the one held half way.
            QVERIFY(rows.size() >= 104);
            QCOMPARE(rows.size() % 104, 0);
            for (qsizetype i = 0; i < rows.size(); ++i)
                QCOMPARE(rows[i].value(0).toInt(), int(i / 104) + 1);
        }
        ::close(pipeEnds[0]);
        const Result r = finish(*p);
        QCOMPARE(r.exitStatus, QProcess::NormalExit);
        // 141 is 128 + 13, the status a shell reports for a program ended by SIGPIPE. Here the
        // program exits with it by itself, which leaves it time to send the cancel byte.
        QVERIFY2(r.exitCode == 141, qPrintable(describe(r)));
        QCOMPARE(r.err, QString());
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, 5000);
        if (toFifo)
            QVERIFY(S_ISFIFO(testsupport::PathKind(fifo).first));
    }

    // A log goes on with --append (no second header, the sweep numbers after
    // the file's last); without it a --repeat run refuses a file that has
    // content, and --overwrite replaces it.
    void appendContinuesALog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "night.csv";
        QTest::newRow("JSON Lines") << "night.json";
    }
    void appendContinuesALog()
    {
        QFETCH(QString, name);
        const QString log = path(name);
        const bool json = name.endsWith(".json");
        const QStringList common{"measure", "--range", "1K", "--simulate", kSeriesRlc, "--simulate-pace", "0",
                                 "--calibration", m_calibration, "--output", log};
        // The sweep number of each record (a CSV row, a JSON line) and the header lines.
        auto numbers = [&](int *headers) {
            // A CSV row counts once per point and a JSON line once per sweep, so the list has 104
            // entries per sweep for the one and a single entry for the other. Header lines are
            // counted apart and not numbered.
            QList<int> found;
            *headers = 0;
            for (const QByteArray &line : readAll(log).split('\n')) {
                if (line.isEmpty())
                    continue;
                if (line.startsWith("sweep,time,"))
                    ++*headers;
                else
                    found << (json ? QJsonDocument::fromJson(line).object().value("sweep").toInt()
                                   : line.left(line.indexOf(',')).toInt());
            }
            return found;
        };
        // Joins equal neighbours: 104 ones followed by 104 twos become 1, 2. A number that came
        // back later would appear again, so a log that restarted its count at 1 would not pass.
        auto sweeps = [](const QList<int> &list) {
            QList<int> distinct;
            for (int n : list)
                if (distinct.isEmpty() || distinct.last() != n)
                    distinct << n;
            return distinct;
        };
        Result r = run(common + QStringList{"--repeat", "2"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QByteArray lastNight = readAll(log);

        // The same command as before, now meeting a file with content. It must stop with status 2,
        // name both ways out and leave the file untouched.
        r = run(common + QStringList{"--repeat", "2"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(log) && r.err.contains("--append") && r.err.contains("--overwrite"), qPrintable(r.err));
        QCOMPARE(readAll(log), lastNight);

        r = run(common + QStringList{"--repeat", "2", "--append"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // What was in the file must still be there byte for byte, with the new sweeps behind it;
        // an append that rewrote the log would be noticed.
        QVERIFY(readAll(log).startsWith(lastNight));
        int headers = 0;
        QCOMPARE(sweeps(numbers(&headers)), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(headers, json ? 0 : 1);
        // A single sweep appended is the log's next sweep.
        r = run(common + QStringList{"--append"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(sweeps(numbers(&headers)), (QList<int>{1, 2, 3, 4, 5}));
        // The new sweep arrived whole: five JSON lines, or 5 * 104 = 520 CSV rows.
        QCOMPARE(numbers(&headers).size(), json ? 5 : 5 * 104);

        r = run(common + QStringList{"--repeat", "1", "--overwrite"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        // After --overwrite the count starts at 1 again, and the CSV has a header of its own
        // because nothing of the old log is left.
        QCOMPARE(sweeps(numbers(&headers)), (QList<int>{1}));
        QCOMPARE(headers, json ? 0 : 1);
    }

    // The environment offers no display, so printing the help must not depend on a connection to
    // one, even for the general help that also lists the window's options.
    void helpWithoutAWindowSystem()
    {
        Result r = run({"--help"});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(r.out.contains("network-analyser calibrate [选项] --calibration <文件>"));
        QVERIFY(r.out.contains("network-analyser measure [选项] --calibration <文件>"));
        QVERIFY(r.out.contains("--com1"));  // and the window's own options after them
        QVERIFY(r.out.indexOf("measure") < r.out.indexOf("--com1"));

        r = run({"measure", "--help"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("用法：network-analyser measure")));
        QVERIFY(r.out.contains("--repeat"));
        QCOMPARE(r.err, QString());
    }
};

// The guiless main creates a QCoreApplication, enough for the processes, timers and notifiers used
// here and in keeping with a test that needs no display. The moc output is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
