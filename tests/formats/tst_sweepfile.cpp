/*
 * Checks how a measured sweep becomes CSV, Touchstone and JSON bytes, and how format names,
 * numbers, frequencies and times are read or written along the way. Qt Test calls the private
 * slots in order of declaration, and a slot with a _data partner runs once per row of that table.
 * The writers are mainly fed from fixture::Sweep(), whose 104 points include three invalid ones; a
 * test changes its own copy where it needs another case, then compares text lines or parsed JSON.
 * The expected texts depend on the fixture's values, so a change there moves many of them
 * together.
 */
#include "formats/sweepfile.h"

#include "engine/sweeppoint.h"

#include "sweepfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>

using namespace na::formats;
using na::engine::MeasuredSweep;

// Makes the optional known to Qt's metatype system, through which addColumn, newRow and QFETCH
// pass the expected format.
Q_DECLARE_METATYPE(std::optional<DataFormat>)

namespace {

// Non-finite inputs for the number tests; the infinite and undefined values inside a sweep come
// from the fixture instead.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Splits a document into lines without their newlines. "a\nb\n" splits into "a", "b" and "", and
// the last one is dropped, so the size equals the number of lines written.
QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // Only one empty entry goes, so an extra blank line at the end of a document still counts and
    // upsets the size checks. A missing final newline gives the same list, which is why the
    // document tests check the ending on their own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // after the final "\n"
    return lines;
}

// The data lines of a Touchstone file: everything after the option line.
QList<QByteArray> TouchstoneData(const QByteArray &bytes)
{
    const QList<QByteArray> lines = Lines(bytes);
    // The option line must match in full: Hz, S-parameters, real and imaginary parts, 50 ohm
    // reference. Any other wording yields -1 and so an empty list, not a list with header lines in
    // it.
    const qsizetype option = lines.indexOf("# Hz S RI R 50");
    return option < 0 ? QList<QByteArray>{} : lines.mid(option + 1);
}

}  // namespace

// Qt Test finds the slots through the meta-object, so a test added outside the private slots
// section would not run. The locale set in initTestCase stays the default for the tests that
// follow.
class TestSweepFile : public QObject {
    Q_OBJECT
private slots:
    // A German default locale would write "1234,567891" if a writer used it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The rows fix three rules: names and extensions match in either case, blanks around a name
    // are ignored, and an unrecognised text gives an empty optional. Names are the extensions
    // themselves, so "s1p" is known but "touchstone" is not.
    void formatFromNameAndPath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPath");
        QTest::addColumn<std::optional<DataFormat>>("format");
        QTest::newRow("name csv") << "csv" << false << std::optional(DataFormat::Csv);
        QTest::newRow("name s1p") << "s1p" << false << std::optional(DataFormat::Touchstone);
        QTest::newRow("name json in capitals") << "JSON" << false << std::optional(DataFormat::Json);
        QTest::newRow("name with blanks") << " csv " << false << std::optional(DataFormat::Csv);
        QTest::newRow("unknown name") << "xlsx" << false << std::optional<DataFormat>();
        QTest::newRow("touchstone is not a name") << "touchstone" << false << std::optional<DataFormat>();
        // The point in the directory "run.1" must not be taken for the start of the extension.
        QTest::newRow("path csv") << "/tmp/run.1/data.csv" << true << std::optional(DataFormat::Csv);
        QTest::newRow("path S1P in capitals") << "C:/messungen/LAST.S1P" << true
                                              << std::optional(DataFormat::Touchstone);
        QTest::newRow("path with two extensions") << "log.old.json" << true << std::optional(DataFormat::Json);
        // The last path component equals a known name but has no point, so it must not count as an
        // extension.
        QTest::newRow("path without extension") << "/tmp/csv" << true << std::optional<DataFormat>();
        QTest::newRow("path of other extension") << "data.txt" << true << std::optional<DataFormat>();
        QTest::newRow("path ending in a point") << "data." << true << std::optional<DataFormat>();
    }
    void formatFromNameAndPath()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPath);
        QFETCH(std::optional<DataFormat>, format);
        // One table serves both functions; isPath picks the one that reads the text.
        QCOMPARE(isPath ? DataFormatFromPath(text) : DataFormatFromName(text), format);
    }

    // Ties the two directions together: a file named with the extension of a format must be
    // recognised as that format. A new format belongs in this list too.
    void extensionNamesTheFormatAgain()
    {
        for (DataFormat f : {DataFormat::Csv, DataFormat::Touchstone, DataFormat::Json})
            QCOMPARE(DataFormatFromPath(QStringLiteral("x.") + DataFormatExtension(f)), std::optional(f));
        QCOMPARE(DataFormatExtension(DataFormat::Touchstone), QStringLiteral("s1p"));
    }

    // The texts have at most ten significant digits, with trailing zeros dropped. For
    // 1234.567891234 that leaves four digits before the point and six after it, 1234.567891.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("integer keeps no point") << 1000.0 << QByteArray("1000");
        QTest::newRow("point not comma") << 25.5 << QByteArray("25.5");
        QTest::newRow("ten significant digits") << 1234.567891234 << QByteArray("1234.567891");
        // The first ten digits are 1234567890 and the rest, 51, is over half, so the last digit
        // goes up to 1.
        QTest::newRow("rounded at the tenth digit") << 0.123456789051 << QByteArray("0.1234567891");
        QTest::newRow("trailing zeros dropped") << 2.50000000001 << QByteArray("2.5");
        QTest::newRow("no grouping") << 9876543.21 << QByteArray("9876543.21");
        // The exponent 12 does not fit into ten digits, so the exponent form is used; 1234567890
        // has the exponent 9 and stays plain. At the small end 0.0001234, with the exponent -4, is
        // still plain and e-06 is not.
        QTest::newRow("large in exponent form") << 1.5e12 << QByteArray("1.5e+12");
        QTest::newRow("ten digits still plain") << 1234567890.0 << QByteArray("1234567890");
        QTest::newRow("small in exponent form") << -6.535897931e-06 << QByteArray("-6.535897931e-06");
        QTest::newRow("small still plain") << 0.0001234 << QByteArray("0.0001234");
        // The sign of a zero is dropped, so that a result of -0.0 does not show up as "-0".
        QTest::newRow("negative zero") << -0.0 << QByteArray("0");
        QTest::newRow("infinity") << kInf << QByteArray("inf");
        QTest::newRow("minus infinity") << -kInf << QByteArray("-inf");
        QTest::newRow("not a number") << kNaN << QByteArray("nan");
        // The C library may print a NaN with its sign bit set as "-nan"; the text has to be the
        // same for both.
        QTest::newRow("not a number with sign bit") << -kNaN << QByteArray("nan");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(DataNumberText(value), text);
    }

    // Frequencies are written as whole hertz, and a tie goes to the even neighbour: 5000.5 lies
    // between 5000 and 5001 and gives 5000, while 5001.5 gives 5002.
    void frequencyText_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("integer") << 5000.0 << QByteArray("5000");
        QTest::newRow("below half rounds down") << 5000.49 << QByteArray("5000");
        QTest::newRow("above half rounds up") << 5000.51 << QByteArray("5001");
        QTest::newRow("half to even below") << 5000.5 << QByteArray("5000");
        QTest::newRow("half to even above") << 5001.5 << QByteArray("5002");
        QTest::newRow("large stays an integer") << 40000000.0 << QByteArray("40000000");
        // A value this large falls back to the exponent form instead of a row of 21 digits.
        QTest::newRow("beyond exact integers") << 1e20 << QByteArray("1e+20");
        QTest::newRow("not a number") << kNaN << QByteArray("nan");
    }
    void frequencyText()
    {
        QFETCH(double, hz);
        QFETCH(QByteArray, text);
        QCOMPARE(FrequencyText(hz), text);
    }

    // The text is in UTC with whole seconds: 18:40:40 at eight hours east becomes 10:40:40Z. An
    // invalid time gives an empty text, which each file format then shows in its own way.
    void timeText_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("utc") << QDateTime(QDate(2026, 12, 22), QTime(10, 40, 40), QTimeZone::utc())
                             << "2026-12-22T10:40:40Z";
        QTest::newRow("offset converted to utc")
            << QDateTime(QDate(2026, 12, 22), QTime(18, 40, 40), QTimeZone(8 * 3600)) << "2026-12-22T10:40:40Z";
        // With 999 ms the second stays 40; rounding would move the time to 10:40:41.
        QTest::newRow("milliseconds dropped, not rounded")
            << QDateTime(QDate(2026, 12, 22), QTime(10, 40, 40, 999), QTimeZone::utc()) << "2026-12-22T10:40:40Z";
        QTest::newRow("invalid is empty") << QDateTime() << "";
    }
    void timeText()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(UtcTimeText(time), text);
    }

    // The flag puts the columns sweep and time in front of the other eight. CsvRows must add the
    // same two fields when it is given a sweep number, or values and titles no longer line up.
    void csvHeader()
    {
        QCOMPARE(CsvHeader(false), QByteArray("frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,"
                                              "valid,uncertainty_percent,synthesised_hz\n"));
        QCOMPARE(CsvHeader(true), QByteArray("sweep,time,frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,"
                                             "reactance_ohm,valid,uncertainty_percent,synthesised_hz\n"));
    }

    // Each row names a point of the fixture by its index from 0, and the whole line is compared,
    // so the order of the columns is checked as well.
    void csvRows_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QByteArray>("line");
        // After the five first columns: valid, uncertainty_percent and the
        // synthesised frequency (start word + n × step word) × 11059200 / 2^29
        // with the fewest digits that read back exactly.
        QTest::newRow("matched load") << 0 << QByteArray("5000,50,0,50,0,1,0.0125,5000.001525878906");
        // The unit of a word is 11059200 / 2^29 = 0.020599365234375 Hz. 5000 Hz rounds to the word
        // 242726 and 100 Hz to 4855, that is 100.00991821 Hz per step. Point 1 is therefore
        // 5000.00152588 + 100.00991821 = 5100.01144409 Hz.
        QTest::newRow("short") << 1 << QByteArray("5100,0,0,0,0,1,0.0125,5100.011444091797");
        QTest::newRow("synthesised frequency needs 17 digits")
            << 2 << QByteArray("5200,100,0,100,0,1,0.0125,5200.0213623046875");
        // The resistance is 50 × cos(3.141592 / 2) = 1.633974483e-05. With a full-precision pi it
        // would be near 3e-15, so this row fails if the conversion takes another pi.
        QTest::newRow("quarter turn: R and X from the readout's pi")
            << 3 << QByteArray("5300,50,90,1.633974483e-05,50,1,0.0125,5300.031280517578");
        QTest::newRow("ten significant digits")
            << 4 << QByteArray("5400,1234.567891,-45.5,865.3202179,-880.55596,1,0.0125,5400.041198730469");
        // The resistance is inf × cos 0 = inf, but inf × 0 is undefined, hence nan for the
        // reactance. The line is still written, with valid 0.
        QTest::newRow("infinite magnitude: inf times sin 0 is nan; saturated")
            << 5 << QByteArray("5500,inf,0,inf,nan,0,0.0125,5500.051116943359");
        QTest::newRow("magnitude not a number; no signal, uncertainty infinite")
            << 6 << QByteArray("5600,nan,12,nan,nan,0,inf,5600.06103515625");
        // The reactance is 10 × sin(3.141592) = 6.535897931e-06, not zero, for the same reason as
        // in the quarter-turn row.
        QTest::newRow("negative resistance")
            << 7 << QByteArray("5700,10,180,-10,6.535897931e-06,1,0.0125,5700.070953369141");
        QTest::newRow("exponent form") << 8 << QByteArray("5800,1.5e+12,0,1.5e+12,0,1,0.0125,5800.080871582031");
        QTest::newRow("weak: the uncertainty with ten digits")
            << 9 << QByteArray("5900,1000,-10,984.8077593,-173.6481419,0,7.123456789,5900.090789794922");
        QTest::newRow("last point 103")
            << 103 << QByteArray("15300,1000,-10,984.8077593,-173.6481419,1,0.0125,15301.02310180664");
    }
    // The size is checked before the line is picked, so a missing or additional point fails here
    // even if the chosen line is right.
    void csvRows()
    {
        QFETCH(int, point);
        QFETCH(QByteArray, line);
        const QList<QByteArray> lines = Lines(CsvRows(fixture::Sweep()));
        QCOMPARE(lines.size(), 104);
        QCOMPARE(lines.at(point), line);
    }

    // A sweep number adds itself and the time to the front of every row, so that rows of several
    // sweeps can share one table. First and last line are checked because the prefix has to be
    // repeated on each.
    void csvRowsWithSweepNumber()
    {
        const QByteArray rows = CsvRows(fixture::Sweep(), 7);
        const QList<QByteArray> lines = Lines(rows);
        QCOMPARE(lines.size(), 104);
        QCOMPARE(lines.first(), QByteArray("7,2026-12-22T10:40:40Z,5000,50,0,50,0,1,0.0125,5000.001525878906"));
        QCOMPARE(lines.last(), QByteArray("7,2026-12-22T10:40:40Z,15300,1000,-10,984.8077593,-173.6481419,1,0.0125,"
                                          "15301.02310180664"));

        // Without a valid time the field is empty but its comma stays, which keeps the later
        // columns in place.
        MeasuredSweep untimed = fixture::Sweep();
        untimed.time = QDateTime();
        QCOMPARE(Lines(CsvRows(untimed, 1)).first(), QByteArray("1,,5000,50,0,50,0,1,0.0125,5000.001525878906"));
    }

    // The 105 newlines are one for the header and 104 for the points. With a sweep number the
    // document has to be exactly the long header followed by the numbered rows.
    void csvDocumentIsPlainUtf8WithNewlines()
    {
        const QByteArray doc = CsvDocument(fixture::Sweep());
        QVERIFY(doc.startsWith("frequency_hz,"));  // no byte order mark
        QVERIFY(!doc.contains('\r'));
        QVERIFY(doc.endsWith("-173.6481419,1,0.0125,15301.02310180664\n"));
        QCOMPARE(doc.count('\n'), 105);
        QCOMPARE(CsvDocument(fixture::Sweep(), 2), CsvHeader(true) + CsvRows(fixture::Sweep(), 2));
    }

    // The first column comes from the requested start and step, not from the synthesised
    // frequency. Steps of 0.25 Hz are exact in binary, so the ties here are true ties.
    void csvFrequencyRoundsHalvesToEven()
    {
        MeasuredSweep s = fixture::Sweep();
        s.request.startHz = 5000.5;
        s.request.stepHz = 0.25;
        const QList<QByteArray> lines = Lines(CsvRows(s));
        // 5000.5 -> 5000, 5000.75 -> 5001, 5001.0, 5001.25 -> 5001, 5001.5 -> 5002
        const QList<QByteArray> expected{"5000", "5001", "5001", "5001", "5002"};
        // Only the text before the first comma is compared, since the other columns do not matter
        // here.
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(lines.at(n).left(lines.at(n).indexOf(',')), expected.at(n));
    }

    void touchstoneHeader()
    {
        const TouchstoneHeader header{QStringLiteral("network-analyser"), QStringLiteral("1.1"),
                                      {QStringLiteral("fit: L=10µH, R=3.3Ω, 20°"),
                                       QStringLiteral("first\nsecond"), QStringLiteral("校准 ok")}};
        const QList<QByteArray> lines = Lines(TouchstoneDocument(fixture::Sweep(), header));
        const QList<QByteArray> expected{
            "! network-analyser 1.1",
            "! time: 2026-12-22T10:40:40Z",
            "! range: 10K ohm",
            "! voltage: 0.4Vp-p",
            "! gain: X5",
            "! cycles: 30",
            "! chip temperature: 25.5 C",
            "! fit: L=10uH, R=3.3 ohm, 20deg",
            "! first",
            "! second",
            "! ?? ok",
            "! synthesised frequencies within 1.023101807 Hz of the listed ones",
            "! point 6 saturated",
            "! point 7 no_signal",
            "! point 10 weak",
            "# Hz S RI R 50",
        };
        // The order is compared too, up to the option line. Points are counted from 1 in these
        // comments, so the fixture's indexes 5, 6 and 9 appear as 6, 7 and 10.
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // 16 header lines and 104 data lines, with nothing after them.
        QCOMPARE(lines.size(), expected.size() + 104);
    }

    // The comment lines stay when a value is absent and say "unknown", where CSV leaves the time
    // empty and JSON writes null.
    void touchstoneUnknownTemperatureAndTime()
    {
        MeasuredSweep s = fixture::Sweep();
        s.temperatureC.reset();
        s.time = QDateTime();
        const QList<QByteArray> lines = Lines(TouchstoneDocument(s, {}));
        QVERIFY(lines.contains("! chip temperature: unknown"));
        QVERIFY(lines.contains("! time: unknown"));
    }

    void touchstoneIsAscii()
    {
        const QByteArray doc = TouchstoneDocument(fixture::Sweep(), {QStringLiteral("网络分析仪"), "1.1", {"Ω"}});
        // Where char is signed, a UTF-8 byte from 0x80 up is negative and fails the lower bound;
        // where it is unsigned, it fails the upper one.
        for (const char c : doc)
            QVERIFY2(c == '\n' || (c >= 0x20 && c < 0x7f), "a byte outside printable ASCII");
        QVERIFY(!doc.contains('\r'));
    }

    // The expected values are S = (Z - 50) / (Z + 50). Z = 100 gives 50 / 150 = 1/3, and Z = -10
    // gives -60 / 40 = -1.5, so a negative resistance may reflect more than 1 and must not be
    // clamped.
    void touchstoneReflection_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::newRow("Z = 50 is matched") << 0 << 0.0 << 0.0;
        QTest::newRow("Z = 0 reflects -1") << 1 << -1.0 << 0.0;
        QTest::newRow("Z = 100 reflects 1/3") << 2 << 1.0 / 3 << 0.0;
        // cos(90 deg) is not quite 0 with the readout's pi: Im = 0.99999967.
        QTest::newRow("Z = j50 reflects j") << 3 << 0.0 << 1.0;
        QTest::newRow("Z = -10 reflects -1.5") << 7 << -1.5 << 0.0;
    }
    void touchstoneReflection()
    {
        QFETCH(int, point);
        QFETCH(double, re);
        QFETCH(double, im);
        const QList<QByteArray> fields = TouchstoneData(TouchstoneDocument(fixture::Sweep(), {})).at(point).split(' ');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0), QByteArray::number(5000 + 100 * point));
        // The tolerance of 1e-6 leaves room for the 3.3e-7 by which the quarter-turn point misses
        // 1.
        QVERIFY2(std::fabs(fields.at(1).toDouble() - re) < 1e-6, fields.at(1));
        QVERIFY2(std::fabs(fields.at(2).toDouble() - im) < 1e-6, fields.at(2));
    }

    // Pins the exact text: up to 15 significant digits, one blank between the fields, and a plain
    // "0" for zero.
    void touchstoneDataLines()
    {
        const QList<QByteArray> data = TouchstoneData(TouchstoneDocument(fixture::Sweep(), {}));
        QCOMPARE(data.size(), 104);
        QCOMPARE(data.at(0), QByteArray("5000 0 0"));
        QCOMPARE(data.at(1), QByteArray("5100 -1 0"));
        QCOMPARE(data.at(2), QByteArray("5200 0.333333333333333 0"));
        QCOMPARE(data.at(4), QByteArray("5400 0.94326023130093 -0.0545847677358436"));
        QCOMPARE(data.at(5), QByteArray("5500 nan nan"));  // an invalid point keeps its line
        QCOMPARE(data.at(103), QByteArray("15300 0.906010369850307 -0.0157721320575347"));
    }

    // The list follows the quality entries alone. After the reset the fixture's infinite and
    // undefined magnitudes are still there, yet no point may be listed.
    void touchstoneListsEveryInvalidPoint()
    {
        MeasuredSweep s = fixture::Sweep();
        for (auto &q : s.quality)
            q = {na::engine::PointValidity::Valid, 0.01};
        QList<QByteArray> lines = Lines(TouchstoneDocument(s, {}));
        QVERIFY(!lines.contains("! point 6 saturated"));
        for (const QByteArray &line : lines)
            QVERIFY2(!line.startsWith("! point "), line);

        s.quality[0].validity = na::engine::PointValidity::Saturated;    // the first is point 1
        s.quality[103].validity = na::engine::PointValidity::NoSignal;   // the last point 104
        s.quality[50].validity = na::engine::PointValidity::Missing;
        lines = Lines(TouchstoneDocument(s, {}));
        // The three lines must stand directly after one another in the order of the sweep,
        // although the qualities were set in another order. The indexes 0, 50 and 103 become 1, 51
        // and 104.
        const qsizetype first = lines.indexOf("! point 1 saturated");
        QVERIFY(first > 0);
        QCOMPARE(lines.mid(first, 3), (QList<QByteArray>{"! point 1 saturated", "! point 51 missing",
                                                          "! point 104 no_signal"}));
    }

    // The synthesiser's largest distance from the nominal frequencies, which
    // grows with the point number: on the default sweep the last point's.
    void touchstoneSynthesisOffset_data()
    {
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stepHz");
        QTest::addColumn<QByteArray>("line");
        // The start is 0.00152588 Hz high and each step 0.00991821 Hz, so point 103 is off by
        // 0.00152588 + 103 × 0.00991821 = 1.0231018 Hz.
        QTest::newRow("default sweep: point 103 is 1.02 Hz high")
            << 5000.0 << 100.0 << QByteArray("! synthesised frequencies within 1.023101807 Hz of the listed ones");
        // 10 Hz becomes the word 485, 0.00930786 Hz low, and 1 Hz the word 49, 0.00936890 Hz high.
        // At point 103 that is 103 × 0.00936890 - 0.00930786 = 0.9556885 Hz.
        QTest::newRow("10 Hz in steps of 1 Hz: 0.96 Hz")
            << 10.0 << 1.0 << QByteArray("! synthesised frequencies within 0.9556884766 Hz of the listed ones");
        // 675 Hz is exactly 32768 units of the word, so every point is hit.
        QTest::newRow("exact words: no offset")
            << 0.0 << 675.0 << QByteArray("! synthesised frequencies within 0 Hz of the listed ones");
        // The word would be about 4.85e10, beyond 2^32.
        QTest::newRow("a start no word holds: unknown, not 0")
            << 1e9 << 100.0 << QByteArray("! synthesised frequencies unknown");
    }
    void touchstoneSynthesisOffset()
    {
        QFETCH(double, startHz);
        QFETCH(double, stepHz);
        QFETCH(QByteArray, line);
        MeasuredSweep s = fixture::Sweep();
        s.request.startHz = startHz;
        s.request.stepHz = stepHz;
        QVERIFY(Lines(TouchstoneDocument(s, {})).contains(line));
    }

    // Z read back from the S values as an RF tool reads it: 15 digits keep
    // it to 1e-9 of the value up to 30 MOhm, where 10 digits lost 1.4e-5.
    void touchstoneKeepsHighImpedances_data()
    {
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::newRow("50 ohm, the reference") << 50.0 << 0.0;
        QTest::newRow("4.7 Mohm resistor") << 4.7e6 << -0.5;
        QTest::newRow("30 Mohm resistor") << 30e6 << -1.0;
        QTest::newRow("30 Mohm capacitive") << 30e6 << -89.0;
        QTest::newRow("1 mohm short") << 1e-3 << 10.0;
    }
    void touchstoneKeepsHighImpedances()
    {
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        MeasuredSweep s = fixture::Sweep();
        // Only magnitude and phase of point 20 are replaced; the writer has to derive S from them.
        // The same index is then read from the data lines.
        s.magnitudeOhm[20] = magnitude;
        s.phaseDeg[20] = phase;
        const QList<QByteArray> fields = TouchstoneData(TouchstoneDocument(s, {})).at(20).split(' ');
        const std::complex<double> s11(fields.at(1).toDouble(), fields.at(2).toDouble());
        // Inverts S = (Z - 50) / (Z + 50). At 30 Mohm, 1 - S is only about 3.3e-6, so an error of
        // 5e-16 in S grows to about 1.5e-10 of Z, within the limit of 1e-9.
        const std::complex<double> back = 50.0 * (1.0 + s11) / (1.0 - s11);
        const std::complex<double> z = na::engine::ImpedanceOf(magnitude, phase);
        QVERIFY2(std::abs(back - z) / std::abs(z) < 1e-9, fields.at(1) + ' ' + fields.at(2));
    }

    // The range keeps its Ω here, unlike in the Touchstone header. The size of 10 counts the nine
    // members above plus "points", so a new member has to be entered here as well.
    void jsonMembers()
    {
        const QJsonObject o = SweepJsonObject(fixture::Sweep());
        QCOMPARE(o.value("start_hz").toDouble(), 5000.0);
        QCOMPARE(o.value("step_hz").toDouble(), 100.0);
        QCOMPARE(o.value("cycles").toInt(), 30);
        QCOMPARE(o.value("range").toString(), QStringLiteral("10KΩ"));
        QCOMPARE(o.value("voltage").toString(), QStringLiteral("0.4Vp-p"));
        QCOMPARE(o.value("gain").toString(), QStringLiteral("X5"));
        QCOMPARE(o.value("temperature_c").toDouble(), 25.5);
        QCOMPARE(o.value("time").toString(), QStringLiteral("2026-12-22T10:40:40Z"));
        QCOMPARE(o.value("invalid_points").toInteger(), 3);
        QCOMPARE(o.size(), 10);

        const QJsonArray points = o.value("points").toArray();
        QCOMPARE(points.size(), 104);
        const QJsonObject p4 = points.at(4).toObject();
        // QJsonObject returns its keys sorted, so the list is alphabetical and says nothing about
        // the order of writing.
        QCOMPARE(p4.keys(), (QStringList{"frequency_hz", "magnitude_ohm", "phase_deg", "problem", "reactance_ohm",
                                         "resistance_ohm", "synthesised_hz", "uncertainty_percent", "valid"}));
        QCOMPARE(p4.value("frequency_hz").toInteger(), 5400);
        // the CSV's ten digits, not the sweep's 1234.567891234
        QCOMPARE(p4.value("magnitude_ohm").toDouble(), 1234.567891);
        QCOMPARE(p4.value("phase_deg").toDouble(), -45.5);
        QCOMPARE(p4.value("resistance_ohm").toDouble(), 865.3202179);
        QCOMPARE(p4.value("reactance_ohm").toDouble(), -880.55596);
    }

    // JSON has no infinity, so that uncertainty becomes null. An absent member would read as
    // undefined, which differs from null, so the null rows also prove that the member is written.
    void jsonPointQuality_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QJsonValue>("problem");
        QTest::addColumn<QJsonValue>("uncertainty");
        QTest::newRow("valid has no problem") << 4 << true << QJsonValue(QJsonValue::Null) << QJsonValue(0.0125);
        QTest::newRow("saturated") << 5 << false << QJsonValue("saturated") << QJsonValue(0.0125);
        QTest::newRow("no signal: infinite uncertainty is null")
            << 6 << false << QJsonValue("no_signal") << QJsonValue(QJsonValue::Null);
        QTest::newRow("weak: the CSV's ten digits") << 9 << false << QJsonValue("weak") << QJsonValue(7.123456789);
    }
    void jsonPointQuality()
    {
        QFETCH(int, point);
        QFETCH(bool, valid);
        QFETCH(QJsonValue, problem);
        QFETCH(QJsonValue, uncertainty);
        const QJsonObject p = SweepJsonObject(fixture::Sweep()).value("points").toArray().at(point).toObject();
        QCOMPARE(p.value("valid"), QJsonValue(valid));
        QCOMPARE(p.value("problem"), problem);
        QCOMPARE(p.value("uncertainty_percent"), uncertainty);
    }

    // These names appear in both the Touchstone comments and the JSON "problem" member, so
    // renaming one changes both formats. Valid has the empty name.
    void problemNames()
    {
        using na::engine::PointValidity;
        QCOMPARE(PointProblemName(PointValidity::Valid), QString());
        QCOMPARE(PointProblemName(PointValidity::Saturated), QStringLiteral("saturated"));
        QCOMPARE(PointProblemName(PointValidity::NoSignal), QStringLiteral("no_signal"));
        QCOMPARE(PointProblemName(PointValidity::Weak), QStringLiteral("weak"));
        QCOMPARE(PointProblemName(PointValidity::Damaged), QStringLiteral("damaged"));
        QCOMPARE(PointProblemName(PointValidity::Missing), QStringLiteral("missing"));
        // A sweep nobody measured: every point missing, none passed as valid.
        QCOMPARE(SweepJsonObject(MeasuredSweep{}).value("invalid_points").toInteger(), 104);
    }

    // The same exact value as the CSV, read back without loss.
    void jsonSynthesisedFrequencyIsExact()
    {
        const MeasuredSweep s = fixture::Sweep();
        const QByteArray line = SweepJsonLine(s);
        // QCOMPARE allows doubles a small relative difference, so this look at the text is what
        // pins all 17 digits.
        QVERIFY2(line.contains("\"synthesised_hz\":5200.0213623046875"), line.left(400));
        const QJsonArray points = QJsonDocument::fromJson(line).object().value("points").toArray();
        const QList<QByteArray> rows = Lines(CsvRows(s));
        for (int n = 0; n < 104; ++n) {
            const double hz = points.at(n).toObject().value("synthesised_hz").toDouble();
            QCOMPARE(hz, s.request.synthesisedHz(n));
            QCOMPARE(rows.at(n).split(',').last().toDouble(), hz);
        }
    }

    // Both non-finite kinds turn into null: point 5 has an infinite magnitude and an undefined
    // reactance, point 6 an undefined magnitude. The finite members of these points, such as the
    // phase, keep their values.
    void jsonNulls()
    {
        MeasuredSweep s = fixture::Sweep();
        s.temperatureC.reset();
        s.time = QDateTime();
        const QJsonObject o = SweepJsonObject(s);
        QVERIFY(o.value("temperature_c").isNull());
        QVERIFY(o.value("time").isNull());
        const QJsonArray points = o.value("points").toArray();
        const QJsonObject inf = points.at(5).toObject();
        QVERIFY(inf.value("magnitude_ohm").isNull());
        QVERIFY(inf.value("resistance_ohm").isNull());
        QVERIFY(inf.value("reactance_ohm").isNull());
        QCOMPARE(inf.value("phase_deg").toDouble(), 0.0);
        QCOMPARE(inf.value("frequency_hz").toInteger(), 5500);
        QVERIFY(points.at(6).toObject().value("magnitude_ohm").isNull());
        QCOMPARE(points.at(6).toObject().value("phase_deg").toDouble(), 12.0);
    }

    // Works on the text, since a parsed number no longer shows how it was written. The comma after
    // 5000 rules out "5000.5", while start_hz keeps its fraction.
    void jsonFrequencyIsAnInteger()
    {
        MeasuredSweep s = fixture::Sweep();
        s.request.startHz = 5000.5;
        s.request.stepHz = 1;
        const QByteArray line = SweepJsonLine(s);
        QVERIFY2(line.contains("\"frequency_hz\":5000,"), line.left(200));
        QVERIFY(line.contains("\"frequency_hz\":5002,"));  // 5001.5 to even
        QVERIFY(line.contains("\"start_hz\":5000.5"));
    }

    // Extra members are added last and win over a member of the same name, as "time" shows. A
    // caller must therefore avoid the built-in names unless it means to replace them.
    void jsonExtraMembers()
    {
        const QJsonObject extra{{"sweep", 3}, {"fit", QJsonObject{{"L_h", 1e-5}}}, {"time", "replaced"}};
        const QJsonObject o = SweepJsonObject(fixture::Sweep(), extra);
        QCOMPARE(o.value("sweep").toInt(), 3);
        QCOMPARE(o.value("fit").toObject().value("L_h").toDouble(), 1e-5);
        QCOMPARE(o.value("time").toString(), QStringLiteral("replaced"));
        QCOMPARE(o.value("points").toArray().size(), 104);
    }

    // These two members are not part of SweepJsonObject, whose size is fixed at 10 above; a caller
    // that wants them has to add them. Without compensation the member is null, not absent.
    void measurementMembers()
    {
        MeasuredSweep s = fixture::Sweep();
        QJsonObject m = MeasurementJsonMembers(s);
        QCOMPARE(m.keys(), (QStringList{"averages", "compensation"}));
        QCOMPARE(m.value("averages").toInteger(), 1);
        QVERIFY(m.value("compensation").isNull());
        s.averages = 8;
        s.openCompensated = true;
        m = MeasurementJsonMembers(s);
        QCOMPARE(m.value("averages").toInteger(), 8);
        QCOMPARE(m.value("compensation").toString(), QStringLiteral("open"));
    }

    // Both forms carry the same object and differ only in layout. The single newline at the end of
    // the compact form lets sweeps be written one per line.
    void jsonDocumentAndLine()
    {
        const QJsonObject extra{{"sweep", 1}};
        const QByteArray doc = SweepJsonDocument(fixture::Sweep(), extra);
        const QByteArray line = SweepJsonLine(fixture::Sweep(), extra);
        QVERIFY(doc.startsWith("{\n    \""));  // indented
        QVERIFY(doc.endsWith("}\n"));
        QVERIFY(line.endsWith("}\n"));
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(!line.contains(' '));  // compact: the fixture has no blank in a text
        QJsonParseError error;
        const QJsonObject fromDoc = QJsonDocument::fromJson(doc, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(QJsonDocument::fromJson(line).object(), fromDoc);
        // Holds only if the numbers survive being written and parsed again, so the object itself
        // must contain the rounded values.
        QCOMPARE(fromDoc, SweepJsonObject(fixture::Sweep(), extra));
        QVERIFY(doc.contains("\"range\": \"10KΩ\""));  // UTF-8, not escaped
    }

    // Both option parts are filled in for all three calls, so this also shows that each format
    // takes its own part and that CSV needs neither.
    void fileBytesFollowTheFormat()
    {
        const MeasuredSweep s = fixture::Sweep();
        SweepFileOptions options;
        options.touchstone = {"network-analyser", "1.1", {}};
        options.jsonExtra = {{"sweep", 9}};
        QCOMPARE(SweepFileBytes(DataFormat::Csv, s, options), CsvDocument(s));
        QCOMPARE(SweepFileBytes(DataFormat::Touchstone, s, options), TouchstoneDocument(s, options.touchstone));
        QCOMPARE(SweepFileBytes(DataFormat::Json, s, options), SweepJsonDocument(s, options.jsonExtra));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSweepFile)
#include "tst_sweepfile.moc"
