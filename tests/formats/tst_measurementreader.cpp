// Reading measurements back as traces: this program's own files of a sweep
// (every format, and the logs of several sweeps), Touchstone files of other
// tools in every unit, parameter and format with worked values, one that
// scikit-rf wrote, and damaged files, each refused with the file, the line and
// the fault.

#include "formats/measurementreader.h"

#include "engine/sweeppoint.h"
#include "formats/sweepfile.h"
#include "platform/filereader.h"

#include "sweepfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace na;
using formats::MeasurementFileError;
using Fault = formats::MeasurementFileError::Kind;

// Lets the fault kind pass through a data column as a QVariant. The macro has to stand outside any
// namespace, and since Fault is only an alias of the same type, the rows may use either name.
Q_DECLARE_METATYPE(formats::MeasurementFileError::Kind)
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

// Nothing opens this path; it is handed over with bytes held in memory. The non-ASCII folder and
// the space check that a trace takes only "零件 A" from it, while an error message quotes the path
// whole.
const QString kFileName = QStringLiteral("/测量/零件 A.s1p");

// Parses bytes that should hold exactly one sweep. On an error, or with no trace or several, it
// returns a default trace, so a caller has to check the size before it indexes a point. The QtTest
// checks return from a void function and can't be used in a helper with a result, so the reader's
// message goes out as a warning instead.
formats::MeasurementTrace ReadOne(const QByteArray &bytes, const QString &name = kFileName)
{
    const formats::MeasurementFileResult read = formats::ParseMeasurementFile(bytes, name);
    if (read.error)
        qWarning("%s", qPrintable(read.error->message));
    return read.traces.size() == 1 ? read.traces.front() : formats::MeasurementTrace{};
}

// The bound scales with b, so b has to be the expected value and a the one read. For b = 50 + j50,
// |b| is about 70.7 and a relative 1e-12 allows about 7e-11 ohm. With b = 0 only an exact zero
// passes.
bool Near(std::complex<double> a, std::complex<double> b, double relative)
{
    return std::abs(a - b) <= relative * std::abs(b);
}

// A negative imaginary part brings its own sign, so a plus is put in only for the others: 75 + j75
// gives "75+75j" and 0.5 - j0.5 gives "0.5-0.5j".
QString ZText(std::complex<double> z)
{
    // Twelve significant digits show a miss of the 1e-9 comparisons; one near the 1e-12 bound may
    // print just like the expected value.
    return QStringLiteral("%1%2%3j").arg(z.real(), 0, 'g', 12).arg(z.imag() < 0 ? "" : "+").arg(z.imag(), 0, 'g', 12);
}

// The fixture's point n as the file gives it back: the point's own Z.
std::complex<double> FixtureZ(const engine::MeasuredSweep &sweep, int n)
{
    // Goes through the engine's own conversion from magnitude and phase, so the tests compare the
    // reader with the value the program itself works with.
    return engine::ImpedanceOf(sweep.magnitudeOhm[std::size_t(n)], sweep.phaseDeg[std::size_t(n)]);
}

// The fixture with the magnitude of each point set to 2000 ohm and the time 5 s later. Both
// differences are needed: logsGiveEverySweep tells the two sweeps of a log apart by their
// impedance and by their time. Phases and point qualities stay those of the fixture.
engine::MeasuredSweep SecondSweep()
{
    engine::MeasuredSweep s = fixture::Sweep();
    for (double &m : s.magnitudeOhm)
        m = 2000;
    s.time = s.time.addSecs(5);
    return s;
}

}  // namespace

// QtTest runs each slot once per row of the table its "_data" partner fills. Most slots hand bytes
// to ParseMeasurementFile; scikitRfFiles and unreadableFiles go through ReadMeasurementFile,
// because there the file on disk is part of what is tested.
class TestMeasurementReader : public QObject {
    Q_OBJECT
private slots:
    void programFilesReadBack_data();
    void programFilesReadBack();
    void logsGiveEverySweep_data();
    void logsGiveEverySweep();
    void touchstoneOfOtherTools_data();
    void touchstoneOfOtherTools();
    void scikitRfFiles_data();
    void scikitRfFiles();
    void damagedFiles_data();
    void damagedFiles();
    void unreadableFiles();
};

// Writes the same sweep in three formats. The flags record how much of it each format can give
// back, so that one test body serves all rows and skips what a format has no place for.
void TestMeasurementReader::programFilesReadBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("tolerance");  // relative, of Z
    // True where the file tells why a point is invalid. The CSV has only a valid column of 1 or 0,
    // so the reason is lost there.
    QTest::addColumn<bool>("namesProblems");
    QTest::addColumn<bool>("hasSettings");
    QTest::addColumn<bool>("hasGeometry");
    const engine::MeasuredSweep sweep = fixture::Sweep();
    // The CSV carries its points and nothing of the sweep.
    QTest::newRow("csv") << formats::CsvDocument(sweep) << 1e-9 << false << false << false;
    QTest::newRow("json") << formats::SweepJsonDocument(sweep, formats::MeasurementJsonMembers(sweep)) << 1e-9
                          << true << true << true;
    // Touchstone gives back range, voltage, gain, cycles, temperature and time, but the start,
    // step, averages and compensation are not expected of it; hence the last flag is false.
    QTest::newRow("touchstone")
        << formats::TouchstoneDocument(sweep, {QStringLiteral("network-analyser"), QStringLiteral("1.1"), {}}) << 1e-9
        << true << true << false;
}

// Reads a document back and compares it point by point with a fresh fixture sweep, then the
// settings as far as the row's flags allow.
void TestMeasurementReader::programFilesReadBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, tolerance);
    QFETCH(bool, namesProblems);
    QFETCH(bool, hasSettings);
    QFETCH(bool, hasGeometry);
    const engine::MeasuredSweep sweep = fixture::Sweep();
    const formats::MeasurementTrace t = ReadOne(bytes);
    // The CSV and JSON rows come in under the same .s1p name, so this test also holds the reader
    // to finding the format from the bytes rather than from the suffix.
    QCOMPARE(t.name, QStringLiteral("零件 A"));
    QCOMPARE(t.trace.size(), std::size_t(engine::kSweepPointCount));
    QCOMPARE(t.quality.size(), std::size_t(engine::kSweepPointCount));
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        // QCOMPARE on doubles is a fuzzy comparison of about one part in 10^12, so a frequency may
        // pass through decimal text and still match.
        QCOMPARE(t.trace.frequencyHz[std::size_t(n)], sweep.request.frequencyHz(n));
        const std::complex<double> z = FixtureZ(sweep, n);
        const std::complex<double> back = t.trace.impedanceOhm[std::size_t(n)];
        // A relative bound says nothing about an infinite impedance and would demand exactness at
        // zero, so such points and those from 1e9 ohm up are left out here. The short at point 1
        // has its own check after the loop.
        if (std::isfinite(std::abs(z)) && std::abs(z) < 1e9 && std::abs(z) > 0)
            QVERIFY2(Near(back, z, tolerance), qPrintable(QStringLiteral("point %1: %2, expected %3")
                                                             .arg(n).arg(ZText(back), ZText(z))));
        const formats::FilePointQuality &q = t.quality[std::size_t(n)];
        QCOMPARE(q.valid, sweep.quality[std::size_t(n)].valid());
        // The reason is compared only for invalid points; what the reader puts there for a valid
        // one is not pinned down.
        if (namesProblems && !q.valid)
            QCOMPARE(q.problem, std::optional(sweep.quality[std::size_t(n)].validity));
    }
    QVERIFY(std::abs(t.trace.impedanceOhm[1]) == 0);  // the short stays a short
    const formats::FileSweepSettings &s = t.settings;
    // Settings the file doesn't carry have to come back empty, not as defaults that would look
    // measured. The return ends the CSV row here, as the comparisons below expect values.
    if (!hasSettings) {
        QVERIFY(!s.range && !s.cycles && !s.temperatureC && !s.time.isValid());
        return;
    }
    QCOMPARE(s.range, std::optional(sweep.request.range));
    QCOMPARE(s.voltage, std::optional(sweep.request.voltage));
    QCOMPARE(s.gain, std::optional(sweep.request.gain));
    QCOMPARE(s.cycles, std::optional(sweep.request.cycles));
    QCOMPARE(s.temperatureC, sweep.temperatureC);
    QCOMPARE(s.time, sweep.time);
    if (hasGeometry) {
        QCOMPARE(s.startHz, std::optional(sweep.request.startHz));
        QCOMPARE(s.stepHz, std::optional(sweep.request.stepHz));
        QCOMPARE(s.averages, std::optional(sweep.averages));
        // An optional holding false is not the same as an empty one: the file has to say that the
        // sweep was not compensated, not merely leave it open.
        QCOMPARE(s.openCompensated, std::optional(false));
    }
}

// Builds two logs of the same two sweeps. The numbers begin at 7 so that the trace names have to
// come from the file; a reader that counted traces from 1 would fail.
void TestMeasurementReader::logsGiveEverySweep_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const engine::MeasuredSweep first = fixture::Sweep();
    const engine::MeasuredSweep second = SecondSweep();
    // The header is written once and the rows of both sweeps follow it directly, so only the sweep
    // number in the rows marks where one trace ends and the next begins.
    QTest::newRow("csv log") << formats::CsvHeader(true) + formats::CsvRows(first, 7) + formats::CsvRows(second, 8);
    QTest::newRow("json lines log")
        << formats::SweepJsonLine(first, {{QStringLiteral("sweep"), 7}})
               + formats::SweepJsonLine(second, {{QStringLiteral("sweep"), 8}});
}

// Both logs are parsed under the name log.csv, the JSON lines one too, so again the content
// decides the format. Each trace is called after the file with its sweep number added.
void TestMeasurementReader::logsGiveEverySweep()
{
    QFETCH(QByteArray, bytes);
    const formats::MeasurementFileResult read = formats::ParseMeasurementFile(bytes, QStringLiteral("/tmp/log.csv"));
    // The ternary keeps the message from dereferencing an empty optional when there is no error.
    QVERIFY2(!read.error, qPrintable(read.error ? read.error->message : QString()));
    QCOMPARE(read.traces.size(), std::size_t(2));
    QCOMPARE(read.traces[0].name, QStringLiteral("log #7"));
    QCOMPARE(read.traces[1].name, QStringLiteral("log #8"));
    // Rows of a CSV log carry the time of their sweep, unlike the single-sweep CSV above, for
    // which no valid time is expected.
    QCOMPARE(read.traces[0].settings.time, fixture::Sweep().time);
    QCOMPARE(read.traces[1].settings.time, SecondSweep().time);
    for (const formats::MeasurementTrace &t : read.traces)
        QCOMPARE(t.trace.size(), std::size_t(engine::kSweepPointCount));
    // One point of each trace is enough to show that the rows were not mixed, since the second
    // sweep has 2000 ohm throughout.
    QVERIFY(Near(read.traces[0].trace.impedanceOhm[20], FixtureZ(fixture::Sweep(), 20), 1e-9));
    QVERIFY(Near(read.traces[1].trace.impedanceOhm[20], FixtureZ(SecondSweep(), 20), 1e-9));
}

void TestMeasurementReader::touchstoneOfOtherTools_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("frequencyHz");  // of the first point
    QTest::addColumn<std::complex<double>>("z");
    // Z = 50 + j50 Ω against 50 Ω: S = 0.2 + j0.4 = 0.4472135955 ∠ 63.43494882°
    // = −6.989700043 dB; z = Z/R = 1 + j; y = R/Z = 0.5 − j0.5. Against 75 Ω
    // the same S is Z = 75 + j75.
    const std::complex<double> z(50, 50);
    QTest::newRow("hz s ri") << QByteArray("# Hz S RI R 50\n1000 0.2 0.4\n") << 1000.0 << z;
    // The unit scales the frequency only: 2.5 kHz has to come back as 2500 Hz.
    QTest::newRow("khz s ma") << QByteArray("# kHz S MA R 50\n2.5 0.4472135954999579 63.43494882292201\n") << 2500.0
                              << z;
    // The decibels are of amplitude: 10^(-6.9897/20) = 0.4472, the same magnitude as in the row
    // before.
    QTest::newRow("mhz s db") << QByteArray("# MHz S DB R 50\n0.01 -6.989700043360188 63.43494882292201\n") << 1e4
                              << z;
    // Without an option line the format's defaults hold, so 0.000001 is in GHz and means 1000 Hz.
    QTest::newRow("no option line: ghz s ma r 50")
        << QByteArray("0.000001 0.4472135954999579 63.43494882292201\n") << 1000.0 << z;
    QTest::newRow("reference 75 ohm") << QByteArray("# Hz S RI R 75\n1000 0.2 0.4\n") << 1000.0
                                      << std::complex<double>(75, 75);
    // The values are multiples of R: (1 + j1) × 50 = 50 + j50 ohm.
    QTest::newRow("z normalised to r") << QByteArray("# Hz Z RI R 50\n1000 1 1\n") << 1000.0 << z;
    // Admittances are multiples of 1/R, so Z = 50 / (0.5 - j0.5) = 50 + j50 ohm.
    QTest::newRow("y normalised to r") << QByteArray("# Hz Y RI R 50\n1000 0.5 -0.5\n") << 1000.0 << z;
    // The R stands in the middle of the options, so the word after it has to be taken as its value
    // wherever the pair occurs. The numbers try a leading plus, an exponent and a missing zero
    // before the point.
    QTest::newRow("any order and case, tabs, crlf, plus signs, comments")
        << QByteArray("! from a VNA\r\n#\tri r 50 s hz ! trailing\r\n! freq re im\r\n+1.0E+03\t+2E-1  .4 ! a point\r\n")
        << 1000.0 << z;
    // Were the second line obeyed, the point would lie at 1000 GHz and be read as an impedance, so
    // both comparisons would fail.
    QTest::newRow("a second option line is passed over")
        << QByteArray("# Hz S RI R 50\n# GHz Z MA R 1\n1000 0.2 0.4\n") << 1000.0 << z;
    // The three bytes stand before the "#" and have to be dropped first, or the option line would
    // not be recognised as one.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF# Hz S RI R 50\n1000 0.2 0.4\n") << 1000.0 << z;
}

void TestMeasurementReader::touchstoneOfOtherTools()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, frequencyHz);
    QFETCH(std::complex<double>, z);
    const formats::MeasurementTrace t = ReadOne(bytes);
    QCOMPARE(t.trace.size(), std::size_t(1));
    // The fuzzy comparison matters for the scaled rows, where a product such as 0.000001 × 1e9 may
    // miss 1000 in the last bit.
    QCOMPARE(t.trace.frequencyHz[0], frequencyHz);
    QVERIFY2(Near(t.trace.impedanceOhm[0], z, 1e-12), qPrintable(ZText(t.trace.impedanceOhm[0])));
    QVERIFY(t.quality.empty());  // another tool's file says nothing of its points
    QVERIFY(!t.settings.range);
}

void TestMeasurementReader::scikitRfFiles_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("ri") << "ri";
    QTest::newRow("ma") << "ma";
    QTest::newRow("db") << "db";
}

// Has scikit-rf write a network known in closed form, reads the file from disk and compares it
// with the formula worked out again here, so neither side depends on this program's own writers.
void TestMeasurementReader::scikitRfFiles()
{
    QFETCH(QString, form);
    // Debian's python3-scikit-rf lives beside Debian's own python.
    QString python;
    // Takes the first interpreter that can import skrf. One that does not exist fails to start, so
    // waitForFinished returns false and the next is tried. The search is repeated for each row.
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import skrf")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        QSKIP("python3 with scikit-rf (python3-scikit-rf) is not installed");
    // A series RLC (10 Ω, 1 mH, 100 nF) at 401 points of 1..100 kHz against
    // 75 Ω, written by scikit-rf.
    QTemporaryDir dir;
    // The library is given the path "rlc" and adds the suffix itself, hence rlc.s1p below. The
    // reshape turns the list of values into one 1×1 matrix per frequency, the shape of a one-port.
    // An exception in the script gives a nonzero exit code and fails the test with its stderr.
    const QString script = QStringLiteral(
        "import sys, numpy as np, skrf\n"
        "f = skrf.Frequency(1, 100, 401, unit='khz')\n"
        "w = 2 * np.pi * f.f\n"
        "z = 10 + 1j * (w * 1e-3 - 1 / (w * 100e-9))\n"
        "s = (z - 75) / (z + 75)\n"
        "n = skrf.Network(frequency=f, s=s.reshape(-1, 1, 1), z0=75, name='rlc')\n"
        "n.write_touchstone(sys.argv[1], form=sys.argv[2])\n");
    QProcess writer;
    writer.start(python, {QStringLiteral("-c"), script, dir.filePath(QStringLiteral("rlc")), form});
    QVERIFY(writer.waitForFinished(60000));
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    const QString path = dir.filePath(QStringLiteral("rlc.s1p"));
    const formats::MeasurementFileResult read = formats::ReadMeasurementFile(path);
    QVERIFY2(!read.error, qPrintable(read.error ? read.error->message : QString()));
    QCOMPARE(read.traces.size(), std::size_t(1));
    const analysis::ImpedanceTrace &t = read.traces[0].trace;
    QCOMPARE(read.traces[0].name, QStringLiteral("rlc"));
    QCOMPARE(t.size(), std::size_t(401));
    // Steps of 40 over 401 points check 11 of them, the first and the last included.
    for (std::size_t i = 0; i < t.size(); i += 40) {
        // The grid is linear with 400 intervals of 247.5 Hz, so i = 40 lies at 1000 + 9900 = 10900
        // Hz.
        const double hz = 1000 + 99000.0 * double(i) / 400;
        QVERIFY(std::abs(t.frequencyHz[i] - hz) <= 1e-9 * hz);
        const double w = 2 * std::numbers::pi * hz;
        // At 1 kHz the inductor gives about +6.28 ohm and the capacitor about -1591.5 ohm, so Z
        // starts near 10 - j1585.3 ohm.
        const std::complex<double> z(10, w * 1e-3 - 1 / (w * 100e-9));
        QVERIFY2(Near(t.impedanceOhm[i], z, 1e-9), qPrintable(QStringLiteral("%1 Hz: %2, expected %3")
                                                                  .arg(hz).arg(ZText(t.impedanceOhm[i]), ZText(z))));
    }
}

// Each row is one damaged file with the kind, the line and a part of the fault's text the reader
// has to give.
void TestMeasurementReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Fault>("kind");
    // Counted from 1; 0 stands for a fault that is not tied to a line, and the message then names
    // none.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("fault");
    const QByteArray csvHeader = "frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,valid\n";
    QTest::newRow("empty") << QByteArray() << Fault::Empty << 0 << "文件是空的";
    QTest::newRow("blanks only") << QByteArray(" \n\t\r\n") << Fault::Empty << 0 << "文件是空的";
    QTest::newRow("neither csv, json nor touchstone") << QByteArray("hello\n") << Fault::UnknownFormat << 0
                                                     << "不是 CSV、JSON 或 Touchstone 测量文件";
    QTest::newRow("csv without the columns of a point")
        << QByteArray("frequency_hz,magnitude_ohm\n5000,1\n") << Fault::BadHeader << 1 << "表头应有 frequency_hz 列";
    QTest::newRow("csv row short of a field")
        << csvHeader + "5000,1,0,1,0,1\n5100,1,0,1,0\n" << Fault::WrongFieldCount << 3 << "应有 6 个字段，实有 5 个";
    QTest::newRow("csv field that is no number")
        << csvHeader + "5000,abc,0,1,0,1\n" << Fault::BadNumber << 2 << "magnitude_ohm 列的 \"abc\" 不是数";
    // 2 is a number, yet the column takes only 1 or 0, so it counts as a bad number too.
    QTest::newRow("csv valid neither 1 nor 0")
        << csvHeader + "5000,1,0,1,0,2\n" << Fault::BadNumber << 2 << "valid 列应为 1 或 0";
    QTest::newRow("csv frequency falling")
        << csvHeader + "5000,1,0,1,0,1\n4900,1,0,1,0,1\n" << Fault::FrequencyNotRising << 3
        << "频率 4900 Hz 不高于上一点的 5000 Hz";
    QTest::newRow("csv header alone") << csvHeader << Fault::NoPoints << 1 << "表头之后没有测量点";
    QTest::newRow("touchstone option word unknown")
        << QByteArray("! x\n# Hz S XX R 50\n1 0 0\n") << Fault::BadOptionLine << 2 << "选项行中的 \"XX\" 无法识别";
    // H is a letter the format knows, but it describes a two-port, so the option line is refused
    // on its own before any data is looked at.
    QTest::newRow("touchstone two-port parameter")
        << QByteArray("# Hz H RI R 50\n") << Fault::BadOptionLine << 1 << "只用于双端口文件";
    QTest::newRow("touchstone reference without ohms")
        << QByteArray("# Hz S RI R\n") << Fault::BadOptionLine << 1 << "R 后应为大于 0 的参考阻抗";
    QTest::newRow("touchstone reference of 0 ohm")
        << QByteArray("# Hz S RI R 0\n") << Fault::BadOptionLine << 1 << "R 后应为大于 0 的参考阻抗";
    // Nine numbers are a frequency and four pairs; a one-port line has exactly three numbers.
    QTest::newRow("touchstone two-port data")
        << QByteArray("# Hz S RI R 50\n1000 0 0 0 0 0 0 0 0\n") << Fault::NotOnePort << 2 << "实有 9 个";
    QTest::newRow("touchstone pair cut short")
        << QByteArray("# Hz S RI R 50\n1000 0 0\n1100 0\n") << Fault::NotOnePort << 3 << "实有 2 个";
    // C's strtod would accept 0x1 as hexadecimal, so this row holds the reader to plain decimal
    // numbers.
    QTest::newRow("touchstone value no number")
        << QByteArray("# Hz S RI R 50\n1000 0 0x1\n") << Fault::BadNumber << 2 << "\"0x1\" 不是数";
    QTest::newRow("touchstone negative frequency")
        << QByteArray("# Hz S RI R 50\n-1 0 0\n") << Fault::BadNumber << 2 << "频率 \"-1\" 不是不小于 0 的有限数";
    // "inf" can be read as a number, so a check of finiteness is needed besides the parsing.
    QTest::newRow("touchstone infinite frequency")
        << QByteArray("# Hz S RI R 50\ninf 0 0\n") << Fault::BadNumber << 2 << "不是不小于 0 的有限数";
    // Frequencies have to rise strictly; an equal one is refused like a falling one.
    QTest::newRow("touchstone frequency repeated")
        << QByteArray("# Hz S RI R 50\n1000 0 0\n1000 0 0\n") << Fault::FrequencyNotRising << 3 << "不高于上一点";
    QTest::newRow("touchstone without data")
        << QByteArray("! only comments\n# Hz S RI R 50\n") << Fault::NoPoints << 0 << "没有测量点";
    QTest::newRow("json cut off") << QByteArray("{\n  \"points\": [\n    {\"frequency_hz\": 5000,")
                                  << Fault::BadJson << 3 << "JSON 不完整";
    QTest::newRow("json without points") << QByteArray("{\"start_hz\": 5000}") << Fault::BadMember << 0
                                         << "缺少成员 points";
    QTest::newRow("json points not an array") << QByteArray("{\"points\": 3}") << Fault::BadMember << 0
                                              << "points 应为数组";
    // A wrong member is located by its path, counted from 0, and not by a line. The second point
    // lacks its other members too, but the frequency is what gets reported.
    QTest::newRow("json frequency as text")
        << QByteArray("{\"points\": [{\"frequency_hz\": 5000, \"magnitude_ohm\": 1, \"phase_deg\": 0},"
                      " {\"frequency_hz\": \"5100\"}]}")
        << Fault::BadMember << 0 << "points[1].frequency_hz 应为数字";
    QTest::newRow("json magnitude as text")
        << QByteArray("{\"points\": [{\"frequency_hz\": 5000, \"magnitude_ohm\": \"1\", \"phase_deg\": 0}]}")
        << Fault::BadMember << 0 << "points[0].magnitude_ohm 应为数字";
    QTest::newRow("json without a point") << QByteArray("{\"points\": []}") << Fault::NoPoints << 0
                                          << "points 中没有测量点";
    const QByteArray record = formats::SweepJsonLine(fixture::Sweep());
    QTest::newRow("json lines record broken") << record + record + "{\"points\": [\n" << Fault::BadJson << 3
                                              << "JSON 不完整";
    // In JSON lines a wrong member does get a line, that of its record, unlike in a single
    // document.
    QTest::newRow("json lines record without points")
        << record + "{\"sweep\": 2}\n" << Fault::BadMember << 2 << "缺少成员 points";
}

// Checks that a damaged file gives an error and no traces at all, not even the sound sweeps ahead
// of the fault as in the JSON lines rows.
void TestMeasurementReader::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Fault, kind);
    QFETCH(int, line);
    QFETCH(QString, fault);
    const formats::MeasurementFileResult read = formats::ParseMeasurementFile(bytes, kFileName);
    QVERIFY(read.traces.empty());
    QVERIFY(read.error);
    const MeasurementFileError &e = *read.error;
    // The text is checked ahead of the kind and the line, so a row that fails here prints what the
    // reader actually said.
    QVERIFY2(e.fault.contains(fault), qPrintable(e.fault));
    QCOMPARE(e.kind, kind);
    QCOMPARE(e.line, line);
    // The message has to be exactly this prefix followed by the fault, with the line named only
    // when it is above 0.
    const QString where = line > 0 ? QStringLiteral("测量文件 %1 第 %2 行：").arg(kFileName).arg(line)
                                   : QStringLiteral("测量文件 %1：").arg(kFileName);
    QCOMPARE(e.message, where + e.fault);
}

// Three paths that can't be read as a file. They share one error kind, so the message is what
// tells them apart.
void TestMeasurementReader::unreadableFiles()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道.s1p"));
    // Nobody writes to this pipe, so a reader that opened it in blocking mode would hang the test
    // instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.s1p"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit of 64 × 1024 × 1024 = 67108864. The message below spells out
        // both numbers, so changing the constant means changing that text too.
        QVERIFY(file.resize(platform::kMaxReadFileBytes + 1));  // sparse: no disk taken
    }
    const QString missing = dir.filePath(QStringLiteral("没有.csv"));
    // Only the start of each message is compared; the one for the missing file stops at the
    // bracket, after which the reason for the failure follows.
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {fifo, QStringLiteral("测量文件 %1：不是普通文件").arg(fifo)},
        {huge, QStringLiteral("测量文件 %1：文件太大（67108865 字节，最多 67108864 字节）").arg(huge)},
        {missing, QStringLiteral("测量文件 %1：无法打开（").arg(missing)},
    };
    for (const auto &c : cases) {
        const formats::MeasurementFileResult read = formats::ReadMeasurementFile(c.path);
        QVERIFY(read.error);
        QCOMPARE(read.error->kind, Fault::Unreadable);
        QVERIFY2(read.error->message.startsWith(c.message), qPrintable(read.error->message));
    }
}

// No application object is made. The processes above are awaited with blocking calls, which need
// no event loop.
QTEST_APPLESS_MAIN(TestMeasurementReader)
#include "tst_measurementreader.moc"
