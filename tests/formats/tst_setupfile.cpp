/*
 * Checks how measurement setup files are parsed, written and reported, using Qt Test. The parsing
 * tests hand JSON bytes from memory to ParseSetup and then look at either the setup or the error,
 * which carries a kind, the path of the member at fault and an exact Chinese message. The writing
 * tests compare SetupBytes with literal bytes, or send a file through WriteSetupFile and
 * ReadSetupFile inside a temporary folder of their own. The last test turns verdicts into JSON
 * against the limits of the shared example text, so editing that text also changes what its rows
 * must expect. No test depends on another having run before it.
 */
#include "formats/setupfile.h"
#include "support/filesizelimit.h"

#include <QJsonDocument>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <cmath>

using namespace na;
using analysis::Bins;
using analysis::Limit;
using analysis::Quantity;
using formats::SetupError;
using Kind = formats::SetupError::Kind;

// Both types are used as columns of test tables, and QTest stores such values in QVariant. The
// declarations have to stand at global scope and ahead of the first addColumn or QFETCH that names
// the types.
Q_DECLARE_METATYPE(formats::SetupError::Kind)
Q_DECLARE_METATYPE(analysis::Verdict)

namespace {

// A setup file with the format and version and then `members`.
QByteArray setupWith(const QByteArray &members)
{
    // The closing brace is left off here and added at the end, so the text becomes valid JSON only
    // on return. Callers pass members without a leading comma: `"limits": []` gives `{"format":
    // ..., "version": 1, "limits": []}`, and empty input gives the smallest setup the reader
    // accepts.
    QByteArray text = R"({"format": "network-analyser-setup", "version": 1)";
    if (!members.isEmpty())
        text += ", " + members;
    return text + "}";
}

// The example of the user documentation: a 22 nF capacitor at 10 kHz.
const QByteArray kExample = R"({ "format": "network-analyser-setup", "version": 1,
  "sweep": { "start_hz": 5000, "step_hz": 100, "cycles": 30,
             "range": "10KΩ", "voltage": "2Vp-p", "gain": "X5" },
  "calibration": "cal.json",
  "limits": [ { "quantity": "magnitude_ohm", "at_hz": 10000, "min": 900, "max": 1100 },
              { "quantity": "phase_deg", "from_hz": 5000, "to_hz": 15300, "min": -10, "max": 10 },
              { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerance_percent": 5 } ],
  "bins": { "quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8,
            "tolerances_percent": [1, 2, 5, 10] } }
)";

// Leaves both kinds of bound unset. The caller still has to add min or max, or nominal with its
// tolerance, because the reader refuses a limit that has none of them.
Limit pointLimit(Quantity quantity, double hz)
{
    Limit limit;
    limit.quantity = quantity;
    limit.atHz = hz;
    return limit;
}

// The path is fixed because the expected messages quote it and because relative calibration paths
// are resolved against its folder, /data/tray. The bytes come from the argument, so no file has to
// exist there. Leaving out `base` means the default request: start 5000 Hz, step 100 Hz, 30
// cycles, 10K, 2 V and X5.
formats::SetupReadResult parse(const QByteArray &bytes, const engine::SweepRequest &base = {},
                               const formats::SweepSettings &overrides = {})
{
    return formats::ParseSetup(bytes, QStringLiteral("/data/tray/c22n.json"), base, overrides);
}

}  // namespace

// The test methods are private slots because QTest finds them through the meta-object. A method
// declared outside that section would compile but not be run as a test.
class TestSetupFile : public QObject {
    Q_OBJECT
private slots:
    void readsTheExample()
    {
        const formats::SetupReadResult result = parse(kExample);
        // On success there is no error, so the failure text asks for one before reading its
        // message. QVERIFY2 leaves the method when it fails, which is why the setup can be
        // dereferenced two lines further down.
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QVERIFY(!result.error);
        const formats::Setup &setup = *result.setup;
        QCOMPARE(setup.sweep.startHz, 5000.0);
        QCOMPARE(setup.sweep.stepHz, 100.0);
        QCOMPARE(setup.sweep.cycles, 30);
        QCOMPARE(setup.sweep.range, engine::Range::R10K);
        QCOMPARE(setup.sweep.voltage, engine::Voltage::V2);
        QCOMPARE(setup.sweep.gain, engine::Gain::X5);
        // The setup keeps the path twice: as written in the file, and resolved against the folder
        // of the setup file.
        QCOMPARE(setup.calibrationText, QStringLiteral("cal.json"));
        QCOMPARE(setup.calibrationPath, QStringLiteral("/data/tray/cal.json"));
        QCOMPARE(setup.limits.size(), std::size_t(3));

        const Limit &magnitude = setup.limits[0];
        QCOMPARE(magnitude.quantity, Quantity::MagnitudeOhm);
        QCOMPARE(magnitude.atHz, 10000.0);
        QCOMPARE(magnitude.min, 900.0);
        QCOMPARE(magnitude.max, 1100.0);
        // A bound that the file doesn't give must stay unset rather than become 0, since 0 would
        // be a real nominal value. The capacitance limit below checks the same for min and max.
        QCOMPARE(magnitude.nominal, std::nullopt);

        const Limit &phase = setup.limits[1];
        QCOMPARE(phase.quantity, Quantity::PhaseDeg);
        QVERIFY(phase.isBand());
        QCOMPARE(phase.fromHz, 5000.0);
        QCOMPARE(phase.toHz, 15300.0);
        QCOMPARE(phase.min, -10.0);
        QCOMPARE(phase.max, 10.0);

        const Limit &capacitance = setup.limits[2];
        QCOMPARE(capacitance.quantity, Quantity::CapacitanceF);
        QCOMPARE(capacitance.nominal, 2.2e-8);
        QCOMPARE(capacitance.tolerancePercent, 5.0);
        QCOMPARE(capacitance.min, std::nullopt);
        QCOMPARE(capacitance.max, std::nullopt);

        QVERIFY(setup.bins);
        QCOMPARE(setup.bins->quantity, Quantity::CapacitanceF);
        QCOMPARE(setup.bins->atHz, 10000.0);
        QCOMPARE(setup.bins->nominal, 2.2e-8);
        // The parentheses around the vector are needed: without them the preprocessor would split
        // the macro's arguments at the commas inside the braces.
        QCOMPARE(setup.bins->tolerancesPercent, (std::vector<double>{1, 2, 5, 10}));
    }

    void onlyFormatAndVersionAreNeeded()
    {
        // Start and range differ from the defaults, so the comparison below fails if the parser
        // falls back to a default request instead of the caller's.
        engine::SweepRequest base;
        base.startHz = 8000;
        base.range = engine::Range::R1M;
        const formats::SetupReadResult result = parse(setupWith({}), base);
        QVERIFY(result.setup);
        // `sweep` holds only what the file itself says, here nothing, while `request` is the
        // merged result that will be measured. With no sweep in the file, the request must equal
        // the caller's base.
        QCOMPARE(result.setup->sweep, formats::SweepSettings{});
        QCOMPARE(result.setup->request, base);
        QVERIFY(result.setup->calibrationText.isEmpty());
        QVERIFY(result.setup->calibrationPath.isEmpty());
        QVERIFY(result.setup->limits.empty());
        QCOMPARE(result.setup->bins, std::nullopt);
    }

    // The sweep members take the command line's texts and numbers.
    void sweepTexts_data()
    {
        // The column types must match exactly what the rows stream in. A bare string literal is
        // stored as QString, so the JSON has to be wrapped in QByteArray. The enums are cast to
        // int, which QTest can store and print without further declarations.
        QTest::addColumn<QByteArray>("sweep");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("gain");
        QTest::newRow("selector texts") << QByteArray(R"("range": "100KΩ", "voltage": "0.4Vp-p", "gain": "X1")")
                                        << int(engine::Range::R100K) << int(engine::Voltage::V0_4)
                                        << int(engine::Gain::X1);
        QTest::newRow("command-line texts") << QByteArray(R"("range": "1k", "voltage": "0.2", "gain": "x5")")
                                            << int(engine::Range::R1K) << int(engine::Voltage::V0_2)
                                            << int(engine::Gain::X5);
        // As a number the range is given in ohms, so 1000000 selects R1M, the same setting as the
        // text "1M".
        QTest::newRow("numbers") << QByteArray(R"("range": 1000000, "voltage": 1, "gain": 1)")
                                 << int(engine::Range::R1M) << int(engine::Voltage::V1) << int(engine::Gain::X1);
        // Only the voltage is given, so the range and gain expected here are the defaults of the
        // request, 10K and X5.
        QTest::newRow("a voltage number below 1") << QByteArray(R"("voltage": 0.4)") << int(engine::Range::R10K)
                                                  << int(engine::Voltage::V0_4) << int(engine::Gain::X5);
    }
    void sweepTexts()
    {
        QFETCH(QByteArray, sweep);
        const formats::SetupReadResult result = parse(setupWith("\"sweep\": {" + sweep + "}"));
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QTEST(int(result.setup->request.range), "range");
        QTEST(int(result.setup->request.voltage), "voltage");
        QTEST(int(result.setup->request.gain), "gain");
    }

    // The frequencies are checked against the sweep that will be measured: the
    // caller's request, the file's sweep over it, the caller's options over both.
    void frequenciesCheckedAgainstTheEffectiveSweep()
    {
        const QByteArray atFiveKilohertz =
            R"("limits": [{"quantity": "q", "at_hz": 5000, "min": 10}])";
        // The base moves the start to 8000 Hz and keeps the default step of 100 Hz. The range in
        // the message ends 103 steps above the start, 8000 + 103 × 100 = 18300, so a limit at 5000
        // Hz falls below it.
        engine::SweepRequest base;
        base.startHz = 8000;
        formats::SetupReadResult result = parse(setupWith(atFiveKilohertz), base);
        QVERIFY(result.error);
        QCOMPARE(result.error->kind, Kind::OutsideSweep);
        QCOMPARE(result.error->message,
                 QStringLiteral("配置文件 /data/tray/c22n.json：limits[0].at_hz 5000 Hz 不在扫频范围 8000 … 18300 Hz 内"));

        // The file's own start now replaces the 8000 of the base, which brings 5000 Hz into range
        // at its lower end. The step isn't in the file, so it still comes from the base.
        result = parse(setupWith(R"("sweep": {"start_hz": 5000}, )" + atFiveKilohertz), base);
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(result.setup->request.startHz, 5000.0);
        QCOMPARE(result.setup->request.stepHz, 100.0);

        // The caller's options beat the file: the start becomes 6000 although the file says 5000.
        // With a step of 50 the range ends at 6000 + 103 × 50 = 11150 Hz, and the same limit is
        // refused again.
        formats::SweepSettings options;
        options.startHz = 6000;
        options.stepHz = 50;
        result = parse(setupWith(R"("sweep": {"start_hz": 5000}, )" + atFiveKilohertz), base, options);
        QVERIFY(result.error);
        QCOMPARE(result.error->message,
                 QStringLiteral("配置文件 /data/tray/c22n.json：limits[0].at_hz 5000 Hz 不在扫频范围 6000 … 11150 Hz 内"));

        // The step of 50 set above still applies, so the sweep runs from 4000 to 9150 Hz and holds
        // the limit. The file's start of 9000 would have left it out, so accepting it shows that
        // the check uses the merged request.
        options.startHz = 4000;
        result = parse(setupWith(R"("sweep": {"start_hz": 9000, "range": "1M"}, )" + atFiveKilohertz), base, options);
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(result.setup->request.startHz, 4000.0);
        QCOMPARE(result.setup->request.stepHz, 50.0);
        // The options don't name a range, so the file's 1M comes through: the merge works member
        // by member, not by taking one source whole.
        QCOMPARE(result.setup->request.range, engine::Range::R1M);
        // Overriding the start must not change the record of what the file said, which stays at
        // 9000.
        QCOMPARE(result.setup->sweep.startHz, 9000.0);
    }

    void calibrationPath_data()
    {
        QTest::addColumn<QString>("setupPath");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("beside the setup") << "/data/tray/c22n.json" << "cal.json" << "/data/tray/cal.json";
        // The result has to be a cleaned path: /data/tray joined with ../cal/10k.json becomes
        // /data/cal/10k.json, with no ".." left in it.
        QTest::newRow("in a folder above") << "/data/tray/c22n.json" << "../cal/10k.json" << "/data/cal/10k.json";
        QTest::newRow("an absolute path stays") << "/data/tray/c22n.json" << "/srv/cal.json" << "/srv/cal.json";
        // A setup path without a folder is taken from the current directory of the process, so the
        // expected value is worked out at run time.
        QTest::newRow("a relative setup path") << "c22n.json" << "cal.json" << QDir::current().filePath("cal.json");
    }
    void calibrationPath()
    {
        QFETCH(QString, setupPath);
        QFETCH(QString, written);
        const QByteArray bytes = setupWith("\"calibration\": \"" + written.toUtf8() + "\"");
        // Calls ParseSetup directly because the helper above fixes the setup path, which is the
        // very thing these rows vary.
        const formats::SetupReadResult result = formats::ParseSetup(bytes, setupPath, {});
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(result.setup->calibrationText, written);
        QTEST(result.setup->calibrationPath, "resolved");
    }

    // Each row is one broken setup with the kind, member path and full message it must produce.
    // The member path uses dots and zero-based indexes, such as limits[2].maxx, and the texts are
    // compared whole, so rewording a message in the parser means changing its row here.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        auto limits = [](const QByteArray &list) { return setupWith("\"limits\": [" + list + "]"); };
        auto bins = [](const QByteArray &members) { return setupWith("\"bins\": {" + members + "}"); };
        // A limit that passes by itself. Rows put it in front of the broken one so that the fault
        // sits at index 1 or 2, which catches a parser that reports index 0 regardless.
        const QByteArray good = R"({"quantity": "magnitude_ohm", "at_hz": 10000, "min": 900})";
        // Complete except for the tolerances, which each row adds in the broken form it needs.
        const QByteArray goodBins = R"("quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8)";
        // The common start of the messages that name a member. The two rows for text that isn't a
        // JSON object, at the end, spell out their messages because theirs continue differently
        // after the path.
        const QString file = QStringLiteral("配置文件 /data/tray/c22n.json：");

        QTest::newRow("unknown member at the top")
            << setupWith(R"("limit": [])") << Kind::UnknownMember << "limit" << file + "有未知的成员 \"limit\"";
        QTest::newRow("unknown member in the sweep")
            << setupWith(R"("sweep": {"start": 5000})") << Kind::UnknownMember << "sweep.start"
            << file + "sweep 中有未知的成员 \"start\"";
        QTest::newRow("unknown member in the third limit")
            << limits(good + ", " + good + R"(, {"quantity": "q", "at_hz": 10000, "maxx": 5})")
            << Kind::UnknownMember << "limits[2].maxx" << file + "limits[2] 中有未知的成员 \"maxx\"";
        QTest::newRow("unknown member in the bins")
            << bins(goodBins + R"(, "tolerance_percent": [1])") << Kind::UnknownMember << "bins.tolerance_percent"
            << file + "bins 中有未知的成员 \"tolerance_percent\"";
        QTest::newRow("bad quantity in the second limit")
            << limits(good + R"(, {"quantity": "magnitude", "at_hz": 10000, "min": 1})") << Kind::BadValue
            << "limits[1].quantity" << file + "limits[1].quantity \"magnitude\" 不是可用的量";
        QTest::newRow("bad quantity in the bins")
            << bins(R"("quantity": "C", "at_hz": 10000, "nominal": 1, "tolerances_percent": [1])") << Kind::BadValue
            << "bins.quantity" << file + "bins.quantity \"C\" 不是可用的量";
        QTest::newRow("missing quantity") << limits(R"({"at_hz": 10000, "min": 1})") << Kind::MissingMember
                                          << "limits[0].quantity" << file + "limits[0] 缺少 quantity";
        // The default sweep runs from 5000 Hz to 5000 + 103 × 100 = 15300 Hz, which is the range
        // quoted by the rows that don't set a sweep of their own.
        QTest::newRow("a frequency above the default sweep")
            << limits(R"({"quantity": "q", "at_hz": 20000, "min": 1})") << Kind::OutsideSweep << "limits[0].at_hz"
            << file + "limits[0].at_hz 20000 Hz 不在扫频范围 5000 … 15300 Hz 内";
        QTest::newRow("a frequency below the file's own sweep")
            << setupWith(R"("sweep": {"start_hz": 10000}, "limits": [{"quantity": "q", "at_hz": 9999, "min": 1}])")
            << Kind::OutsideSweep << "limits[0].at_hz"
            << file + "limits[0].at_hz 9999 Hz 不在扫频范围 10000 … 20300 Hz 内";
        QTest::newRow("a band starting below the sweep")
            << limits(R"({"quantity": "q", "from_hz": 4000, "to_hz": 6000, "min": 1})") << Kind::OutsideSweep
            << "limits[0].from_hz" << file + "limits[0].from_hz 4000 Hz 不在扫频范围 5000 … 15300 Hz 内";
        // 15400 Hz is one step past the end of the default sweep. A band is refused as soon as one
        // of its ends is outside, even if it covers points that are measured, and the error names
        // that end.
        QTest::newRow("a band ending beyond the sweep")
            << limits(R"({"quantity": "q", "from_hz": 6000, "to_hz": 15400, "min": 1})") << Kind::OutsideSweep
            << "limits[0].to_hz" << file + "limits[0].to_hz 15400 Hz 不在扫频范围 5000 … 15300 Hz 内";
        QTest::newRow("the bins' frequency outside the sweep")
            << bins(R"("quantity": "q", "at_hz": 400000, "nominal": 1, "tolerances_percent": [1])")
            << Kind::OutsideSweep << "bins.at_hz" << file + "bins.at_hz 400000 Hz 不在扫频范围 5000 … 15300 Hz 内";
        // The points lie 100 Hz apart from 5000 Hz, so the nearest ones are 10000 and 10100 and
        // the band from 10010 to 10090 holds neither. Both ends are inside the sweep, so only the
        // test for an empty band can catch it.
        QTest::newRow("a band between two points")
            << limits(R"({"quantity": "q", "from_hz": 10010, "to_hz": 10090, "min": 1})") << Kind::EmptyBand
            << "limits[0]" << file + "limits[0] 的频段 10010 … 10090 Hz 内没有测量点";
        // Swapped ends have no kind of their own: no point is both at least 12000 and at most
        // 11000 Hz, so the band counts as empty.
        QTest::newRow("a band upside down")
            << limits(R"({"quantity": "q", "from_hz": 12000, "to_hz": 11000, "min": 1})") << Kind::EmptyBand
            << "limits[0]" << file + "limits[0] 的频段 12000 … 11000 Hz 内没有测量点";
        QTest::newRow("min above max")
            << limits(R"({"quantity": "magnitude_ohm", "at_hz": 10000, "min": 1100, "max": 900})")
            << Kind::MinAboveMax << "limits[0]" << file + "limits[0] 的 min 1100 大于 max 900";
        QTest::newRow("negative tolerance of a limit")
            << limits(good + ", " + good + R"(, {"quantity": "capacitance_f", "at_hz": 10000, "nominal": 2.2e-8, "tolerance_percent": -5})")
            << Kind::NegativeTolerance << "limits[2].tolerance_percent" << file + "limits[2].tolerance_percent 不能为负";
        QTest::newRow("negative tolerance of a bin")
            << bins(goodBins + R"(, "tolerances_percent": [1, -2, 5])") << Kind::NegativeTolerance
            << "bins.tolerances_percent[1]" << file + "bins.tolerances_percent[1] 不能为负";
        QTest::newRow("neither at_hz nor a band") << limits(R"({"quantity": "q", "min": 1})") << Kind::MissingMember
                                                  << "limits[0]" << file + "limits[0] 缺少 at_hz，或 from_hz 与 to_hz";
        QTest::newRow("a band without its end")
            << limits(R"({"quantity": "q", "from_hz": 6000, "min": 1})") << Kind::MissingMember << "limits[0].to_hz"
            << file + "limits[0] 缺少 to_hz";
        QTest::newRow("a band without its start")
            << limits(R"({"quantity": "q", "to_hz": 6000, "min": 1})") << Kind::MissingMember << "limits[0].from_hz"
            << file + "limits[0] 缺少 from_hz";
        QTest::newRow("at_hz and a band at once")
            << limits(R"({"quantity": "q", "at_hz": 6000, "from_hz": 6000, "to_hz": 7000, "min": 1})")
            << Kind::ConflictingMembers << "limits[0]" << file + "limits[0] 不能同时有 at_hz 与 from_hz、to_hz";
        QTest::newRow("neither min, max nor nominal")
            << limits(R"({"quantity": "q", "at_hz": 6000})") << Kind::MissingMember << "limits[0]"
            << file + "limits[0] 缺少 min、max 或 nominal";
        QTest::newRow("nominal without tolerance")
            << limits(R"({"quantity": "q", "at_hz": 6000, "nominal": 10})") << Kind::MissingMember
            << "limits[0].tolerance_percent" << file + "limits[0] 缺少 tolerance_percent";
        // The member named is the one that is absent, nominal, not the tolerance that is there
        // without it. A min alongside doesn't make up for it.
        QTest::newRow("tolerance without nominal")
            << limits(R"({"quantity": "q", "at_hz": 6000, "min": 1, "tolerance_percent": 5})") << Kind::MissingMember
            << "limits[0].nominal" << file + "limits[0] 的 tolerance_percent 缺少 nominal";
        QTest::newRow("nominal and max at once")
            << limits(R"({"quantity": "q", "at_hz": 6000, "nominal": 10, "tolerance_percent": 5, "max": 20})")
            << Kind::ConflictingMembers << "limits[0]" << file + "limits[0] 不能同时有 nominal 与 min、max";
        QTest::newRow("a bound written as text")
            << limits(R"({"quantity": "q", "at_hz": 6000, "min": "10"})") << Kind::WrongType << "limits[0].min"
            << file + "limits[0].min 应为数字";
        QTest::newRow("limits not a list") << setupWith(R"("limits": {})") << Kind::WrongType << "limits"
                                           << file + "limits 应为数组";
        QTest::newRow("a limit not an object") << limits(good + ", 5") << Kind::WrongType << "limits[1]"
                                               << file + "limits[1] 应为对象";
        QTest::newRow("bins without a nominal")
            << bins(R"("quantity": "q", "at_hz": 10000, "tolerances_percent": [1])") << Kind::MissingMember
            << "bins.nominal" << file + "bins 缺少 nominal";
        QTest::newRow("bins without tolerances")
            << bins(goodBins + R"(, "tolerances_percent": [])") << Kind::BadValue << "bins.tolerances_percent"
            << file + "bins.tolerances_percent 不能为空";
        QTest::newRow("bad range text")
            << setupWith(R"("sweep": {"range": "20K"})") << Kind::BadValue << "sweep.range"
            << file + "sweep.range \"20K\" 不是可选的量程（1K、10K、100K、1M）";
        // A value given as a number is quoted in the message as if it had been text, so 3 appears
        // as "3".
        QTest::newRow("bad voltage") << setupWith(R"("sweep": {"voltage": 3})") << Kind::BadValue << "sweep.voltage"
                                     << file + "sweep.voltage \"3\" 不是可选的电压（2、1、0.4、0.2）";
        QTest::newRow("bad gain") << setupWith(R"("sweep": {"gain": "X2"})") << Kind::BadValue << "sweep.gain"
                                  << file + "sweep.gain \"X2\" 不是可选的增益（1、5）";
        // 0 and 256 are the nearest whole numbers on either side of the allowed 1 to 255, so an
        // off-by-one in either comparison shows up here.
        QTest::newRow("cycles 0") << setupWith(R"("sweep": {"cycles": 0})") << Kind::BadValue << "sweep.cycles"
                                  << file + "sweep.cycles 应为 1 到 255 的整数";
        QTest::newRow("cycles 256") << setupWith(R"("sweep": {"cycles": 256})") << Kind::BadValue << "sweep.cycles"
                                    << file + "sweep.cycles 应为 1 到 255 的整数";
        QTest::newRow("cycles not whole") << setupWith(R"("sweep": {"cycles": 2.5})") << Kind::BadValue
                                          << "sweep.cycles" << file + "sweep.cycles 应为 1 到 255 的整数";
        QTest::newRow("negative start") << setupWith(R"("sweep": {"start_hz": -100})") << Kind::BadValue
                                        << "sweep.start_hz" << file + "sweep.start_hz 应为不小于 0 的整数";
        QTest::newRow("zero step") << setupWith(R"("sweep": {"step_hz": 0})") << Kind::BadValue << "sweep.step_hz"
                                   << file + "sweep.step_hz 应大于 0";
        // This upper bound is worked out with 100 steps, not the 103 of the range in the messages
        // above: 300000 + 100 × 1001 = 400100 Hz, just over 400000. The fault lies in start and
        // step together, so the member named is the whole sweep.
        QTest::newRow("a sweep beyond 400 kHz")
            << setupWith(R"("sweep": {"start_hz": 300000, "step_hz": 1001})") << Kind::BadValue << "sweep"
            << file + "sweep 的起始频率加 100 倍步长为 400100 Hz，超过 400000 Hz";
        QTest::newRow("an empty calibration path") << setupWith(R"("calibration": "")") << Kind::BadValue
                                                   << "calibration" << file + "calibration 不能为空";
        QTest::newRow("a calibration path not text") << setupWith(R"("calibration": 1)") << Kind::WrongType
                                                     << "calibration" << file + "calibration 应为文本";
        // The text also carries a `slots` member, yet the refusal must be about the format. A file
        // of another kind should be named as such, not rejected over one of its members.
        QTest::newRow("another format")
            << QByteArray(R"({"format": "network-analyser-calibration", "version": 1, "slots": []})")
            << Kind::WrongFormat << "format"
            << file + "format 应为 \"network-analyser-setup\"，这不是本程序的配置文件";
        QTest::newRow("no format") << QByteArray(R"({"version": 1})") << Kind::WrongFormat << "format"
                                   << file + "format 应为 \"network-analyser-setup\"，这不是本程序的配置文件";
        QTest::newRow("a later version")
            << QByteArray(R"({"format": "network-analyser-setup", "version": 2})") << Kind::WrongVersion << "version"
            << file + "version 应为 1，不支持此版本";
        QTest::newRow("no version") << QByteArray(R"({"format": "network-analyser-setup"})") << Kind::WrongVersion
                                    << "version" << file + "version 应为 1，不支持此版本";
        // The position is the offset where parsing stopped. The text has 11 characters and breaks
        // off where the value should begin, so the offset is its length. No member can be blamed,
        // which leaves the member path empty.
        QTest::newRow("not JSON") << QByteArray(R"({"format": )") << Kind::NotJson << ""
                                  << "配置文件 /data/tray/c22n.json 不是有效的 JSON（位置 11）";
        QTest::newRow("a JSON list") << QByteArray("[]") << Kind::NotJson << ""
                                     << "配置文件 /data/tray/c22n.json 的内容不是 JSON 对象";
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        const formats::SetupReadResult result = parse(bytes);
        // A refusal must not hand out a partly filled setup along with the error.
        QVERIFY(!result.setup);
        QVERIFY(result.error);
        QTEST(result.error->kind, "kind");
        QTEST(result.error->member, "member");
        QTEST(result.error->message, "message");
    }

    void missingFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("none.json");
        const formats::SetupReadResult result = formats::ReadSetupFile(path, {});
        // A file that can't be opened gets a kind of its own, so callers can tell it from one that
        // was read but holds bad contents.
        QVERIFY(result.error);
        QCOMPARE(result.error->kind, Kind::Unreadable);
        QCOMPARE(result.error->message, QStringLiteral("配置文件 %1 不存在").arg(path));
    }

    void bytesOfASetup()
    {
        engine::SweepRequest request;
        request.startHz = 6000;
        request.stepHz = 50.5;
        request.cycles = 12;
        request.range = engine::Range::R100K;
        request.voltage = engine::Voltage::V0_4;
        request.gain = engine::Gain::X1;
        // The three limits cover the forms a limit can take in the file: a point with both bounds,
        // a band with one bound, and a point with nominal and tolerance.
        Limit magnitude = pointLimit(Quantity::MagnitudeOhm, 10000);
        magnitude.min = 900;
        magnitude.max = 1100;
        Limit phase;
        phase.quantity = Quantity::PhaseDeg;
        phase.fromHz = 6000;
        phase.toHz = 9000;
        phase.max = -80;
        Limit capacitance = pointLimit(Quantity::CapacitanceF, 10000);
        capacitance.nominal = 2.2e-8;
        capacitance.tolerancePercent = 5;
        const Bins bins{Quantity::CapacitanceF, 10000, 2.2e-8, {1, 2.5, 5}};

        // The comparison is byte for byte, so member order, indentation and number format all
        // count: 2.2e-8 must come out as 2.2e-08, and bounds that aren't set must be left out.
        // Non-ASCII text is spelled as UTF-8 bytes. A hex escape swallows any hex digits that
        // follow it, so the character after one must not be a digit or a letter from a to f.
        const QByteArray expected = "{\n"
                                    "  \"format\": \"network-analyser-setup\",\n"
                                    "  \"version\": 1,\n"
                                    "  \"sweep\": {\"start_hz\": 6000, \"step_hz\": 50.5, \"cycles\": 12, "
                                    "\"range\": \"100K\xce\xa9\", \"voltage\": \"0.4Vp-p\", \"gain\": \"X1\"},\n"
                                    "  \"calibration\": \"../cal/\xe6\xa0\xa1\xe5\x87\x86.json\",\n"
                                    "  \"limits\": [\n"
                                    "    {\"quantity\": \"magnitude_ohm\", \"at_hz\": 10000, \"min\": 900, \"max\": 1100},\n"
                                    "    {\"quantity\": \"phase_deg\", \"from_hz\": 6000, \"to_hz\": 9000, \"max\": -80},\n"
                                    "    {\"quantity\": \"capacitance_f\", \"at_hz\": 10000, \"nominal\": 2.2e-08, "
                                    "\"tolerance_percent\": 5}\n"
                                    "  ],\n"
                                    "  \"bins\": {\"quantity\": \"capacitance_f\", \"at_hz\": 10000, \"nominal\": 2.2e-08, "
                                    "\"tolerances_percent\": [1, 2.5, 5]}\n"
                                    "}\n";
        QCOMPARE(formats::SetupBytes(request, QStringLiteral("../cal/校准.json"), {magnitude, phase, capacitance}, bins),
                 expected);

        // Without calibration, limits or bins those members are omitted, not written empty. This
        // matters for reading back, since the parser refuses an empty calibration text. The sweep
        // is written even when all of it is default.
        const QByteArray bare = "{\n"
                                "  \"format\": \"network-analyser-setup\",\n"
                                "  \"version\": 1,\n"
                                "  \"sweep\": {\"start_hz\": 5000, \"step_hz\": 100, \"cycles\": 30, "
                                "\"range\": \"10K\xce\xa9\", \"voltage\": \"2Vp-p\", \"gain\": \"X5\"}\n"
                                "}\n";
        QCOMPARE(formats::SetupBytes({}, {}, {}, std::nullopt), bare);
    }

    void writeThenRead()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The writer doesn't create folders, so this one has to exist first. The cal folder is
        // never made: neither writing nor reading needs the calibration file to be there.
        QVERIFY(QDir(folder.path()).mkpath("setups"));
        const QString setupPath = folder.filePath("setups/c22n.json");
        const QString calibrationPath = folder.filePath("cal/10k.json");

        // All six settings differ from the defaults, so one that was lost in the file would come
        // back as the default of `other` and fail the comparison below.
        engine::SweepRequest request;
        request.startHz = 7000;
        request.stepHz = 75;
        request.cycles = 200;
        request.range = engine::Range::R1K;
        request.voltage = engine::Voltage::V0_2;
        request.gain = engine::Gain::X1;
        // 7037.5 Hz lies halfway between the points at 7000 and 7075. A single frequency only has
        // to be inside the sweep, whereas a band must contain a point.
        Limit q = pointLimit(Quantity::Q, 7037.5);
        q.min = 0.1;
        Limit reactance;
        reactance.quantity = Quantity::ReactanceOhm;
        reactance.fromHz = 7000;
        // 7000 + 103 × 75 = 14725, the exact upper end of the sweep, which must still count as
        // inside. The bins below use the same frequency.
        reactance.toHz = 14725;
        reactance.nominal = -723.4315595;
        reactance.tolerancePercent = 12.5;
        const std::vector<Limit> limits{q, reactance};
        const Bins bins{Quantity::D, 14725, 0.001382300768, {0.1, 1, 10}};

        QCOMPARE(formats::WriteSetupFile(setupPath, request, calibrationPath, limits, bins), std::nullopt);
        QFile written(setupPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The absolute calibration path is stored relative to the setup's folder, so the two files
        // can be moved together. Reading has to turn it back into the absolute path, which is
        // checked below.
        QVERIFY(written.readAll().contains("\"calibration\": \"../cal/10k.json\""));

        // Read back over another request: the file's sweep replaces all of it.
        const engine::SweepRequest other;
        const formats::SetupReadResult result = formats::ReadSetupFile(setupPath, other);
        QVERIFY2(result.setup, qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(result.setup->request, request);
        QCOMPARE(result.setup->calibrationText, QStringLiteral("../cal/10k.json"));
        QCOMPARE(result.setup->calibrationPath, calibrationPath);
        QCOMPARE(result.setup->limits, limits);
        QCOMPARE(result.setup->bins, std::optional<Bins>(bins));
    }

    void writeWithoutCalibrationOrLimits()
    {
        QTemporaryDir folder;
        const QString setupPath = folder.filePath("plain.json");
        QCOMPARE(formats::WriteSetupFile(setupPath, {}, {}, {}, std::nullopt), std::nullopt);
        const formats::SetupReadResult result = formats::ReadSetupFile(setupPath, {});
        QVERIFY(result.setup);
        // An absent calibration must stay empty. Resolving the empty text like any other relative
        // path would yield the setup's own folder.
        QVERIFY(result.setup->calibrationPath.isEmpty());
        QVERIFY(result.setup->limits.empty());
        QCOMPARE(result.setup->bins, std::nullopt);
    }

    void writeRefusedIntoAMissingFolder()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("no/such/folder/c22n.json");
        // The writer returns nothing on success and a message on failure. The system's reason
        // depends on platform and locale, so the expected text is built with the same strerror
        // call instead of being written out.
        QCOMPARE(formats::WriteSetupFile(path, {}, {}, {}, std::nullopt),
                 std::optional<QString>(QStringLiteral("无法写入配置文件 %1：%2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)))));
        QVERIFY(!QFile::exists(path));
    }

    // A disk that fills during the write leaves the earlier setup whole
    // and says so; a short write renamed into place would empty it.
    void writeOnAFullDiskKeepsTheEarlierFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("setup.json");
        {
            // The inner block closes the file, which flushes its buffer to disk. Otherwise the
            // earlier contents might not be there yet when the size limit below takes hold.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QCOMPARE(earlier.write(kExample), kExample.size());
        }
        std::optional<QString> failed;
        {
            // The limit of 64 bytes lasts until the end of this block. The checks that follow
            // stand outside it because the last of them needs to write a whole file again.
            platform::FileSizeLimit full(64);  // the file takes about 200 bytes
            // Without this check, a limit that didn't take effect would show up only as a puzzling
            // mismatch in the error text further down.
            QVERIFY(full.active());
            failed = formats::WriteSetupFile(path, {}, {}, {}, std::nullopt);
        }
        QCOMPARE(failed, std::optional<QString>(QStringLiteral("无法写入配置文件 %1：%2")
                                                    .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), kExample);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("setup.json")});
        QCOMPARE(formats::WriteSetupFile(path, {}, {}, {}, std::nullopt), std::nullopt);  // room again
        QVERIFY(formats::ReadSetupFile(path, {}).setup);
    }

    void verdictAsTheResultMember_data()
    {
        QTest::addColumn<analysis::Verdict>("verdict");
        QTest::addColumn<QByteArray>("json");
        analysis::Verdict good;
        good.pass = true;
        good.bin = 2;
        // Each outcome starts with the index of its limit, whether it passed, the measured value
        // and, for a band, the frequency of its worst point. Outcomes that passed don't appear in
        // the JSON, hence the empty failures list.
        good.outcomes = {{0, true, 1000, std::nullopt, false, std::nullopt}, {1, true, 1.5, 5000.0, false, std::nullopt}, {2, true, 2.23e-8, std::nullopt, false, std::nullopt}};
        QTest::newRow("good part in bin 2") << good << QByteArray(R"({"bin":2,"failures":[],"pass":true})");
        analysis::Verdict noBins = good;
        // Without a bin the member is still written, as null, so whoever reads the result finds
        // the same three members each time.
        noBins.bin.reset();
        QTest::newRow("good part without bins") << noBins << QByteArray(R"({"bin":null,"failures":[],"pass":true})");
        analysis::Verdict bad;
        // `pass` keeps its default of false. Outcome 0 passed and is left out; outcome 1 is the
        // phase band, whose 12.3 is above the max of 10 and worst at 6100 Hz. Its value is
        // shortened to nine significant digits, 12.3456789. Outcome 2 has no number, and since
        // JSON has no NaN it becomes null.
        bad.outcomes = {{0, true, 1000, std::nullopt, false, std::nullopt},
                        {1, false, 12.345678901234, 6100.0, false, std::nullopt},
                        {2, false, std::nan(""), std::nullopt, false, std::nullopt}};
        QTest::newRow("band with its worst point, a point without a value")
            << bad
            << QByteArray(R"({"bin":null,"failures":[)"
                          R"({"from_hz":5000,"max":10,"min":-10,"quantity":"phase_deg","to_hz":15300,"value":12.3456789,"worst_hz":6100},)"
                          R"({"at_hz":10000,"nominal":2.2e-08,"quantity":"capacitance_f","tolerance_percent":5,"value":null}],)"
                          R"("pass":false})");
    }
    void verdictAsTheResultMember()
    {
        QFETCH(analysis::Verdict, verdict);
        // The limits come from the example because the outcome indexes in the rows point into its
        // list of three. Reordering or changing those limits would break the expected texts.
        const formats::SetupReadResult read = parse(kExample);
        QVERIFY(read.setup);
        // QJsonObject keeps its keys sorted, so the expected texts list members alphabetically,
        // unlike the setup file, where the order is that of the writer.
        QTEST(QJsonDocument(formats::VerdictJson(verdict, read.setup->limits)).toJson(QJsonDocument::Compact), "json");
    }
};

// The tests need an application object but no window system, so they also run on machines without
// a display. The moc file is included below because the class with Q_OBJECT is defined in this
// source file, not in a header.
QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
