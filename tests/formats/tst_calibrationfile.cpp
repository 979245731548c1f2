/*
 * Checks that a calibration set survives the trip to JSON bytes and back, that a damaged or
 * implausible file is refused with its own fault and message, and that adding slots and comparing
 * sweep settings give the expected result. The file cases start from Set(), which
 * CalibrationFileBytes turns into bytes; ReadCalibration then gives either a set or a fault with a
 * message. The refusal rows change or cut those valid bytes, or hand over short texts of their
 * own, and run through one shared check. The last cases leave the file aside and work on sets and
 * sweep requests in memory.
 */
#include "formats/calibrationfile.h"

#include "engine/calibration.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <functional>

using namespace na::formats;
using na::engine::CalibrationSet;
using na::engine::Gain;
using na::engine::Range;
using na::engine::SlotCalibration;
using na::engine::SlotKey;
using na::engine::SweepRequest;
using na::engine::Voltage;

// Qt Test keeps data columns in QVariants, so the fault enum of refusedFile_data and the field
// list of geometryDifferences_data have to be declared as metatypes.
Q_DECLARE_METATYPE(CalibrationFault)
Q_DECLARE_METATYPE(std::vector<GeometryField>)

namespace {

// Handed to ReadCalibration beside the bytes so that its messages can name the file; refusedFile
// expects it in the opening words of a refusal.
const QString kFileName = QStringLiteral("bench-7.json");

// A slot with every member: values whose decimal texts are long (1/3, 1/7)
// so that a writer that rounds is caught, and an open with gaps.
SlotCalibration FullSlot()
{
    // The values stay inside what the reader accepts: 9998.7 lies in the 10K span of 8000 to 12000
    // Ω, and the phase offsets run from about -0.14 to about -10.44 degrees at n = 103, within
    // ±180. A value outside those limits would turn the round-trip cases into refusals.
    SlotCalibration s;
    s.slot = {Range::R10K, Voltage::V2, Gain::X5};
    s.standardOhm = 9998.7;
    s.temperatureC = 31.25;
    s.time = QDateTime(QDate(2026, 12, 22), QTime(10, 40, 40), QTimeZone::utc());
    std::array<std::optional<std::complex<double>>, na::engine::kSweepPointCount> open;
    for (int n = 0; n < na::engine::kSweepPointCount; ++n) {
        s.magnitudeFactor[n] = 1.0 / 3 + n * 0.001;
        s.phaseOffset[n] = -1.0 / 7 - n * 0.1;
        // Leaves points 3, 13, 23 and so on up to 103 empty, 11 gaps in 104 points. The round trip
        // and writtenMembers look at point 3, so that gap must stay.
        if (n % 10 != 3)
            open[n] = std::complex<double>(1e6 + n, -2.5e7 / (n + 1));
    }
    s.open = open;
    return s;
}

// A slot with only the required members.
SlotCalibration BareSlot()
{
    // temperatureC, time and open stay unset, which the file shows as null; the checks for absent
    // values rely on that.
    SlotCalibration s;
    s.slot = {Range::R1K, Voltage::V0_2, Gain::X1};
    s.standardOhm = 1000;
    for (int n = 0; n < na::engine::kSweepPointCount; ++n) {
        // Point 0 has to appear in the file with this long tail: refusedFile_data searches for the
        // text 0.30000000000000004 to put NaN, 1e999 and -Infinity in its place. A plain 0.3 would
        // leave nothing to find.
        s.magnitudeFactor[n] = 0.1 + 0.2 + n;  // 0.30000000000000004 + n
        s.phaseOffset[n] = n * 0.01;
    }
    return s;
}

// Listed out of slot order: the file puts the 1K slot first.
CalibrationSet Set()
{
    CalibrationSet set;
    set.startHz = 5012.5;
    set.stepHz = 0.1;
    set.cycles = 40;
    // Index 0 is the 10K slot here but the 1K slot in the file. Tests that change this list in
    // memory count this way, while WithSlot and WithSlotArray count in file order.
    set.slotList = {FullSlot(), BareSlot()};
    return set;
}

// A failed check returns from this helper alone, not from the test that called it: the failure is
// recorded and the caller carries on with its next line.
void CompareSlots(const SlotCalibration &read, const SlotCalibration &written)
{
    QVERIFY(read.slot == written.slot);
    QCOMPARE(read.standardOhm, written.standardOhm);
    // Two absent temperatures compare equal, so a bare slot passes, while one absent and one
    // present do not.
    QVERIFY(read.temperatureC == written.temperatureC);
    QCOMPARE(read.time, written.time);
    // exact, not QCOMPARE's fuzzy double comparison
    QVERIFY(read.magnitudeFactor == written.magnitudeFactor);
    QVERIFY(read.phaseOffset == written.phaseOffset);
    // Covers both levels of absence: no open array at all, and single empty points inside one.
    QVERIFY(read.open == written.open);
}

// Goes through the writer and parses the result, so the changes below start from the file's own
// member names and slot order.
QJsonObject ValidRoot() { return QJsonDocument::fromJson(CalibrationFileBytes(Set())).object(); }

QByteArray Bytes(const QJsonObject &root) { return QJsonDocument(root).toJson(); }

// Each call works on a fresh root, so one row's change cannot reach another row.
QByteArray WithRoot(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = ValidRoot();
    change(root);
    return Bytes(root);
}

// slots[0] is the bare 1K slot, slots[1] the full 10K slot.
QByteArray WithSlot(int index, const std::function<void(QJsonObject &)> &change)
{
    return WithRoot([&](QJsonObject &root) {
        // Qt's JSON arrays and objects are values, so slotArray and slot are copies. The changed
        // slot has to go back into the array and the array back into the root, or the bytes would
        // come out unchanged.
        QJsonArray slotArray = root.value("slots").toArray();
        QJsonObject slot = slotArray.at(index).toObject();
        change(slot);
        slotArray.replace(index, slot);
        root.insert("slots", slotArray);
    });
}

// The member must already be an array in that slot. toArray gives an empty array for null, so rows
// that replace a point of open have to use slot 1; in slot 0 there is no index to replace.
QByteArray WithSlotArray(int index, const QString &member, const std::function<void(QJsonArray &)> &change)
{
    return WithSlot(index, [&](QJsonObject &slot) {
        QJsonArray values = slot.value(member).toArray();
        change(values);
        slot.insert(member, values);
    });
}

}  // namespace

// Qt Test runs each private slot as a test of its own and takes one ending in _data as the source
// of rows for its namesake. The class holds no fields, so the tests share no state and may run in
// any order.
class TestCalibrationFile : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryValueExactly()
    {
        const CalibrationReadResult result = ReadCalibration(CalibrationFileBytes(Set()), kFileName);
        // QVERIFY2 leaves the test on failure and prints the reader's reason, so the set is not
        // dereferenced after a refusal.
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(result.fault, CalibrationFault::None);
        QVERIFY(result.message.isEmpty());
        const CalibrationSet &set = *result.set;
        QCOMPARE(set.startHz, 5012.5);
        QCOMPARE(set.stepHz, 0.1);
        QCOMPARE(set.cycles, 40);
        QCOMPARE(set.slotList.size(), std::size_t(2));
        CompareSlots(set.slotList.at(0), BareSlot());  // slot order, not the set's order
        CompareSlots(set.slotList.at(1), FullSlot());
        QVERIFY(!set.slotList.at(0).temperatureC);
        QVERIFY(!set.slotList.at(0).time.isValid());
        QVERIFY(!set.slotList.at(0).open);
        // FullSlot left point 3 empty; it must come back as a gap and not as a zero value.
        QVERIFY(!(*set.slotList.at(1).open)[3]);
    }

    void writtenMembers()
    {
        // Looks at the written bytes themselves: a round trip would still pass if writer and
        // reader changed a member name together, and files already saved would then no longer
        // load.
        const QByteArray bytes = CalibrationFileBytes(Set());
        QVERIFY(bytes.contains("\"format\": \"network-analyser-calibration\""));
        QVERIFY(bytes.contains("\"version\": 1"));
        QVERIFY(bytes.contains("\"range\": \"10KΩ\""));  // UTF-8, the selector's own text
        const QJsonObject root = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(root.value("start_hz").toDouble(), 5012.5);
        const QJsonArray slotArray = root.value("slots").toArray();
        const QJsonObject bare = slotArray.at(0).toObject();
        QCOMPARE(bare.value("range").toString(), QStringLiteral("1KΩ"));
        QCOMPARE(bare.value("voltage").toString(), QStringLiteral("0.2Vp-p"));
        QCOMPARE(bare.value("gain").toString(), QStringLiteral("X1"));
        // What a slot lacks is written as null, not left out; absentOptionalMembersReadAsNone
        // covers files that leave it out.
        QVERIFY(bare.value("temperature_c").isNull());
        QVERIFY(bare.value("time").isNull());
        QVERIFY(bare.value("open").isNull());
        QCOMPARE(bare.value("magnitude_factor").toArray().size(), 104);
        const QJsonObject full = slotArray.at(1).toObject();
        QCOMPARE(full.value("time").toString(), QStringLiteral("2026-12-22T10:40:40Z"));
        QCOMPARE(full.value("temperature_c").toDouble(), 31.25);
        QCOMPARE(full.value("standard_ohm").toDouble(), 9998.7);
        const QJsonArray open = full.value("open").toArray();
        QCOMPARE(open.size(), 104);
        QVERIFY(open.at(3).isNull());
        // Point 0 holds 1e6 + 0 and -2.5e7 / 1, real part first. The extra parentheses keep the
        // comma between the braces from splitting the macro's arguments.
        QCOMPARE(open.at(0).toArray(), (QJsonArray{1e6, -2.5e7}));
    }

    void absentOptionalMembersReadAsNone()
    {
        // Slot 1 of the file is the full one, so there is something to remove. The factors are
        // compared at the end to show that the rest of the slot is still read.
        const QByteArray bytes = WithSlot(1, [](QJsonObject &slot) {
            slot.remove("temperature_c");
            slot.remove("time");
            slot.remove("open");
        });
        const CalibrationReadResult result = ReadCalibration(bytes, kFileName);
        QVERIFY2(result, qPrintable(result.message));
        const SlotCalibration &slot = result.set->slotList.at(1);
        QVERIFY(!slot.temperatureC);
        QVERIFY(!slot.time.isValid());
        QVERIFY(!slot.open);
        QVERIFY(slot.magnitudeFactor == FullSlot().magnitudeFactor);
    }

    // A calibration loaded from a file keeps each slot's temperature and
    // time (or their absence), and gives them back for the next save.
    void installedSlotsKeepTemperatureAndTime()
    {
        const CalibrationReadResult result = ReadCalibration(CalibrationFileBytes(Set()), kFileName);
        QVERIFY2(result, qPrintable(result.message));
        na::engine::Calibration calibration;
        for (const SlotCalibration &slot : result.set->slotList)
            calibration.install(slot);
        // Calibration finds a slot by the index of its range, 0 for 1K and 1 for 10K, and by one
        // code that DriveCode makes from voltage and gain together.
        const int fullDrive = na::engine::DriveCode(Voltage::V2, Gain::X5);
        const int bareDrive = na::engine::DriveCode(Voltage::V0_2, Gain::X1);
        QCOMPARE(calibration.slotTemperature(1, fullDrive), std::optional<double>(31.25));
        QCOMPARE(calibration.slotTime(1, fullDrive), QDateTime(QDate(2026, 12, 22), QTime(10, 40, 40), QTimeZone::utc()));
        QVERIFY(!calibration.slotTemperature(0, bareDrive));
        QVERIFY(!calibration.slotTime(0, bareDrive).isValid());
        // CompareSlots checks the factors, offsets and open points too, so a loss anywhere between
        // install and calibratedSlots shows here.
        const std::vector<SlotCalibration> back = calibration.calibratedSlots();
        QCOMPARE(back.size(), std::size_t(2));
        CompareSlots(back.at(0), BareSlot());
        CompareSlots(back.at(1), FullSlot());
    }

    void lenientSelectorTextsAndUnknownMembersAreRead()
    {
        // The selectors are worded differently from the writer's: 10k for 10KΩ, 2 for 2Vp-p and x5
        // for X5. The unknown member is skipped, so a note added by hand does not stop the file
        // from loading.
        const QByteArray bytes = WithSlot(1, [](QJsonObject &slot) {
            slot.insert("range", "10k");
            slot.insert("voltage", "2");
            slot.insert("gain", "x5");
            slot.insert("note", "bench 7");
        });
        const CalibrationReadResult result = ReadCalibration(bytes, kFileName);
        QVERIFY2(result, qPrintable(result.message));
        QVERIFY(result.set->slotList.at(1).slot == (SlotKey{Range::R10K, Voltage::V2, Gain::X5}));
    }

    void setWithoutSlotsRoundTrips()
    {
        // A set without slots is valid, not an error, and its default start frequency of 5000 Hz
        // comes back with it.
        CalibrationSet empty;
        const CalibrationReadResult result = ReadCalibration(CalibrationFileBytes(empty), kFileName);
        QVERIFY2(result, qPrintable(result.message));
        QVERIFY(result.set->slotList.empty());
        QCOMPARE(result.set->startHz, 5000.0);
    }

    void refusedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CalibrationFault>("fault");
        QTest::addColumn<QString>("detail");  // part of the message that names the fault

        const QByteArray valid = CalibrationFileBytes(Set());
        using F = CalibrationFault;
        QTest::newRow("empty file") << QByteArray() << F::Empty << "文件是空的";
        QTest::newRow("blanks only") << QByteArray(" \n\t\n") << F::Empty << "文件是空的";
        QTest::newRow("not json") << QByteArray("frequency_hz,magnitude_ohm\n5000,1\n") << F::NotJson
                                  << "不是有效的 JSON（第 1 行）";
        QTest::newRow("not json on line 3")
            << QByteArray("{\n\"format\": \"network-analyser-calibration\",\n oops\n}") << F::NotJson << "第 3 行";
        QTest::newRow("a word") << QByteArray("calibration") << F::NotJson << "不是有效的 JSON";
        QTest::newRow("member name without quotes") << QByteArray("{\n format: 1\n}") << F::NotJson << "第 2 行";
        QTest::newRow("text after the document") << valid + "x\n" << F::NotJson << "不是有效的 JSON";
        // Where the trouble lies decides the fault: text that merely stops too early is Truncated,
        // while a wrong character, as in the rows above, is NotJson. The cuts below also fall
        // inside a token, leaving nu of null and 0.33 of a number.
        QTest::newRow("truncated in the middle") << valid.left(valid.size() / 2) << F::Truncated << "截断";
        // Takes off the last brace and the newline after it; without the newline alone the
        // document would still be complete.
        QTest::newRow("truncated before the last brace") << valid.chopped(2) << F::Truncated << "截断";
        QTest::newRow("truncated within null") << valid.left(valid.indexOf("null") + 2) << F::Truncated << "截断";
        QTest::newRow("truncated within a number")
            << valid.left(valid.indexOf("0.3333") + 4) << F::Truncated << "截断";
        QTest::newRow("array, not an object") << QByteArray("[1, 2, 3]") << F::WrongFormat << "不是校准文件";
        // The version is a text here, yet WrongFormat is expected: format is judged before
        // version, so a foreign file is not reported as a calibration file with one bad member.
        QTest::newRow("foreign json") << QByteArray(R"({"name": "plot", "version": "1.0"})") << F::WrongFormat
                                      << "没有 format";
        QTest::newRow("wrong format name")
            << WithRoot([](QJsonObject &r) { r.insert("format", "network-analyser-setup"); }) << F::WrongFormat
            << "format 不是 network-analyser-calibration";
        // A format of the wrong type is WrongFormat, not WrongType as for other members, because
        // without its format name the file does not count as a calibration file.
        QTest::newRow("format name not a text")
            << WithRoot([](QJsonObject &r) { r.insert("format", 1); }) << F::WrongFormat << "不是校准文件";
        // A version above 1 has its own fault, so the user learns that the file is newer, not
        // broken; version 0 is just an invalid value.
        QTest::newRow("newer version") << WithRoot([](QJsonObject &r) { r.insert("version", 2); })
                                       << F::NewerVersion << "文件是第 2 版";
        QTest::newRow("version zero") << WithRoot([](QJsonObject &r) { r.insert("version", 0); })
                                      << F::InvalidValue << "version 应为正整数";
        QTest::newRow("version as text") << WithRoot([](QJsonObject &r) { r.insert("version", "1"); })
                                         << F::WrongType << "version 应为数字";
        QTest::newRow("version missing") << WithRoot([](QJsonObject &r) { r.remove("version"); })
                                         << F::MissingMember << "缺少 version";
        QTest::newRow("start missing") << WithRoot([](QJsonObject &r) { r.remove("start_hz"); })
                                       << F::MissingMember << "缺少 start_hz";
        QTest::newRow("step as text") << WithRoot([](QJsonObject &r) { r.insert("step_hz", "100"); })
                                      << F::WrongType << "step_hz 应为数字";
        // 30.5 is a number but no integer, hence WrongType. 256 in the next row has the right type
        // and fails on its size, one above the highest allowed 255.
        QTest::newRow("cycles not an integer") << WithRoot([](QJsonObject &r) { r.insert("cycles", 30.5); })
                                               << F::WrongType << "cycles 应为整数";
        QTest::newRow("cycles above a byte") << WithRoot([](QJsonObject &r) { r.insert("cycles", 256); })
                                             << F::InvalidValue << "cycles 应在 0 到 255 之间";
        QTest::newRow("slots missing") << WithRoot([](QJsonObject &r) { r.remove("slots"); }) << F::MissingMember
                                       << "缺少 slots";
        QTest::newRow("slots an object") << WithRoot([](QJsonObject &r) { r.insert("slots", QJsonObject()); })
                                         << F::WrongType << "slots 应为数组";
        QTest::newRow("slot not an object") << WithRoot([](QJsonObject &r) {
            QJsonArray a = r.value("slots").toArray();
            // Lands behind the two valid slots, so the bad element is slots[2].
            a.append(5);
            r.insert("slots", a);
        }) << F::WrongType << "slots[2] 应为对象";
        QTest::newRow("unknown range") << WithSlot(0, [](QJsonObject &s) { s.insert("range", "2KΩ"); })
                                       << F::UnknownSelector << "slots[0].range “2KΩ”不是已知的量程";
        QTest::newRow("unknown voltage") << WithSlot(1, [](QJsonObject &s) { s.insert("voltage", "3Vp-p"); })
                                         << F::UnknownSelector << "slots[1].voltage “3Vp-p”不是已知的电压";
        QTest::newRow("unknown gain") << WithSlot(1, [](QJsonObject &s) { s.insert("gain", "X10"); })
                                      << F::UnknownSelector << "slots[1].gain “X10”不是已知的增益";
        QTest::newRow("range as a number") << WithSlot(0, [](QJsonObject &s) { s.insert("range", 1000); })
                                           << F::WrongType << "slots[0].range 应为文字";
        QTest::newRow("gain missing") << WithSlot(1, [](QJsonObject &s) { s.remove("gain"); })
                                      << F::MissingMember << "缺少 slots[1].gain";
        QTest::newRow("standard missing") << WithSlot(1, [](QJsonObject &s) { s.remove("standard_ohm"); })
                                          << F::MissingMember << "缺少 slots[1].standard_ohm";
        // 0 and -1000 also lie outside the span of their slot's range, but the sign is judged
        // first: NonPositiveValue is expected, not OutOfRange.
        QTest::newRow("standard zero") << WithSlot(1, [](QJsonObject &s) { s.insert("standard_ohm", 0); })
                                       << F::NonPositiveValue << "slots[1].standard_ohm 应大于 0";
        QTest::newRow("standard negative") << WithSlot(0, [](QJsonObject &s) { s.insert("standard_ohm", -1000); })
                                           << F::NonPositiveValue << "slots[0].standard_ohm 应大于 0，却是 -1000";
        QTest::newRow("magnitude factors missing")
            << WithSlot(1, [](QJsonObject &s) { s.remove("magnitude_factor"); }) << F::MissingMember
            << "缺少 slots[1].magnitude_factor";
        QTest::newRow("phase offsets a number") << WithSlot(1, [](QJsonObject &s) { s.insert("phase_offset_deg", 0); })
                                                << F::WrongType << "slots[1].phase_offset_deg 应为数组";
        // One value short and one too many are both refused, so points are neither filled in nor
        // dropped to reach 104.
        QTest::newRow("103 magnitude factors")
            << WithSlotArray(1, "magnitude_factor", [](QJsonArray &a) { a.removeLast(); }) << F::WrongPointCount
            << "slots[1].magnitude_factor 应有 104 个值，却有 103 个";
        QTest::newRow("105 phase offsets")
            << WithSlotArray(0, "phase_offset_deg", [](QJsonArray &a) { a.append(0.5); }) << F::WrongPointCount
            << "slots[0].phase_offset_deg 应有 104 个值，却有 105 个";
        QTest::newRow("no magnitude factors") << WithSlot(0, [](QJsonObject &s) {
            s.insert("magnitude_factor", QJsonArray());
        }) << F::WrongPointCount << "却有 0 个";
        // A null among the factors or offsets is a fault, whereas in open it marks a gap. It
        // counts as NonFiniteValue and not as WrongType, which fits JSON writers such as Qt's that
        // put null for NaN and infinity.
        QTest::newRow("null magnitude factor")
            << WithSlotArray(1, "magnitude_factor", [](QJsonArray &a) { a.replace(17, QJsonValue()); })
            << F::NonFiniteValue << "slots[1].magnitude_factor[17] 为 null";
        QTest::newRow("null phase offset")
            << WithSlotArray(0, "phase_offset_deg", [](QJsonArray &a) { a.replace(103, QJsonValue()); })
            << F::NonFiniteValue << "slots[0].phase_offset_deg[103] 为 null";
        QTest::newRow("magnitude factor as text")
            << WithSlotArray(1, "magnitude_factor", [](QJsonArray &a) { a.replace(2, "1.0"); }) << F::WrongType
            << "slots[1].magnitude_factor[2] 应为数字";
        QTest::newRow("zero magnitude factor")
            << WithSlotArray(1, "magnitude_factor", [](QJsonArray &a) { a.replace(3, 0); }) << F::NonPositiveValue
            << "slots[1].magnitude_factor[3] 应大于 0";
        QTest::newRow("negative magnitude factor")
            << WithSlotArray(0, "magnitude_factor", [](QJsonArray &a) { a.replace(0, -0.5); })
            << F::NonPositiveValue << "slots[0].magnitude_factor[0] 应大于 0，却是 -0.5";
        // Values no calibration of this program gives, which would scale or
        // turn every reading of the slot (slot 0 is the 1K one, slot 1 10K).
        QTest::newRow("standard of 1e308") << WithSlot(0, [](QJsonObject &s) { s.insert("standard_ohm", 1e308); })
                                           << F::OutOfRange << "slots[0].standard_ohm 应在 800 到 1200 Ω 之间（1KΩ 量程）";
        // The span runs from 0.8 to 1.2 times the nominal value, 800 to 1200 Ω for 1K, so this
        // standard misses it by 0.01 Ω.
        QTest::newRow("standard just below its span")
            << WithSlot(0, [](QJsonObject &s) { s.insert("standard_ohm", 799.99); }) << F::OutOfRange
            << "却是 799.99";
        // 1000 Ω would pass in slot 0. The span follows the slot's own range, which catches a
        // standard stored under the wrong one.
        QTest::newRow("1K standard in the 10K slot")
            << WithSlot(1, [](QJsonObject &s) { s.insert("standard_ohm", 1000); }) << F::OutOfRange
            << "slots[1].standard_ohm 应在 8000 到 12000 Ω 之间（10KΩ 量程），却是 1000";
        QTest::newRow("phase offset of 1000 degrees")
            << WithSlotArray(1, "phase_offset_deg", [](QJsonArray &a) { a.replace(5, 1000); }) << F::OutOfRange
            << "slots[1].phase_offset_deg[5] 应在 -180 到 180 之间，却是 1000";
        QTest::newRow("phase offset of 1e308")
            << WithSlotArray(0, "phase_offset_deg", [](QJsonArray &a) { a.replace(0, 1e308); }) << F::OutOfRange
            << "slots[0].phase_offset_deg[0] 应在 -180 到 180 之间";
        // Exactly -180 is read in valuesAtTheirBoundsAreRead, so the limit is inclusive, and a
        // thousandth of a degree beyond it is already refused.
        QTest::newRow("phase offset just beyond -180")
            << WithSlotArray(0, "phase_offset_deg", [](QJsonArray &a) { a.replace(103, -180.001); })
            << F::OutOfRange << "slots[0].phase_offset_deg[103] 应在 -180 到 180 之间，却是 -180.001";
        // QJsonDocument writes a non-finite number as null, so the next three rows cannot come
        // from WithSlotArray. They replace the 19 characters of the first 1K factor in the text
        // instead, each in its own copy, which leaves valid unchanged.
        QByteArray nan = valid;
        nan.replace(nan.indexOf("0.30000000000000004"), 19, "NaN");
        QTest::newRow("NaN factor as some writers put it") << nan << F::NonFiniteValue << "NaN 不是有限的数";
        QByteArray infinite = valid;
        // 1e999 is well-formed JSON but exceeds the largest double, about 1.8e308, so it is
        // refused as non-finite and quoted as it was written.
        infinite.replace(infinite.indexOf("0.30000000000000004"), 19, "1e999");
        QTest::newRow("factor too large for a double") << infinite << F::NonFiniteValue << "1e999 不是有限的数";
        QByteArray minusInfinity = valid;
        minusInfinity.replace(minusInfinity.indexOf("0.30000000000000004"), 19, "-Infinity");
        QTest::newRow("minus infinity factor") << minusInfinity << F::NonFiniteValue << "-Infinity 不是有限的数";
        QTest::newRow("temperature as text") << WithSlot(1, [](QJsonObject &s) { s.insert("temperature_c", "31"); })
                                             << F::WrongType << "slots[1].temperature_c 应为数字";
        QTest::newRow("time not an ISO 8601 time")
            << WithSlot(1, [](QJsonObject &s) { s.insert("time", "yesterday"); }) << F::InvalidValue
            << "slots[1].time “yesterday”不是 ISO 8601 时间";
        QTest::newRow("time as a number") << WithSlot(1, [](QJsonObject &s) { s.insert("time", 1766400040); })
                                          << F::WrongType << "slots[1].time 应为文字";
        QTest::newRow("open an object") << WithSlot(1, [](QJsonObject &s) { s.insert("open", QJsonObject()); })
                                        << F::WrongType << "slots[1].open 应为数组";
        // Missing open points have to be null entries; an array shortened from 104 to 50 is
        // refused.
        QTest::newRow("open of 50 points") << WithSlotArray(1, "open", [](QJsonArray &a) {
            while (a.size() > 50)
                a.removeLast();
        }) << F::WrongPointCount << "slots[1].open 应有 104 个值，却有 50 个";
        // An open point is null or an array of two numbers. A single-element array and a bare
        // number get the same message, while a bad part inside a proper pair is named by its own
        // index, as in open[7][1] below.
        QTest::newRow("open point not a pair")
            << WithSlotArray(1, "open", [](QJsonArray &a) { a.replace(5, QJsonArray{1.0}); }) << F::WrongType
            << "slots[1].open[5] 应为 [实部, 虚部] 或 null";
        QTest::newRow("open point a number")
            << WithSlotArray(1, "open", [](QJsonArray &a) { a.replace(6, 2.0); }) << F::WrongType
            << "slots[1].open[6] 应为 [实部, 虚部] 或 null";
        QTest::newRow("open part as text")
            << WithSlotArray(1, "open", [](QJsonArray &a) { a.replace(7, QJsonArray{1.0, "x"}); })
            << F::WrongType << "slots[1].open[7][1] 应为数字";
        QTest::newRow("slot listed twice") << WithRoot([](QJsonObject &r) {
            QJsonArray a = r.value("slots").toArray();
            a.append(a.at(0));
            r.insert("slots", a);
        }) << F::DuplicateSlot << "slots[2] 与 slots[0] 是同一校准槽（1KΩ 0.2Vp-p X1）";
        // The copy says 10000 and 5 where the original says 10KΩ and X5, so a duplicate has to be
        // found by the parsed slot, not by its texts. Inserting it at the front moves the original
        // from slots[1] to slots[2], where the repeat is noticed.
        QTest::newRow("slot listed twice in other words") << WithRoot([](QJsonObject &r) {
            QJsonArray a = r.value("slots").toArray();
            QJsonObject again = a.at(1).toObject();
            again.insert("range", "10000");
            again.insert("gain", "5");
            a.insert(0, again);
            r.insert("slots", a);
        }) << F::DuplicateSlot << "slots[2] 与 slots[0] 是同一校准槽（10KΩ 2Vp-p X5）";
    }
    void refusedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CalibrationFault, fault);
        QFETCH(QString, detail);
        const CalibrationReadResult result = ReadCalibration(bytes, kFileName);
        QVERIFY(!result);
        QVERIFY(!result.set);  // nothing half-loaded
        QCOMPARE(result.fault, fault);
        // The opening is the same for all rows and checked here once, so a row's detail needs only
        // the words that tell its fault.
        QVERIFY2(result.message.startsWith(QStringLiteral("无法读取校准文件“bench-7.json”：")),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(detail), qPrintable(result.message));
    }

    // The bounds themselves are values a calibration may hold.
    void valuesAtTheirBoundsAreRead()
    {
        CalibrationSet set = Set();
        set.slotList[0].standardOhm = 12000;  // the 10K slot's highest
        set.slotList[1].standardOhm = 800;    // the 1K slot's lowest
        set.slotList[0].phaseOffset[0] = 180;
        set.slotList[1].phaseOffset[103] = -180;
        // A factor must be positive and finite, but it has no span like the standard's: even 1e300
        // is read.
        set.slotList[1].magnitudeFactor[7] = 1e300;
        const CalibrationReadResult result = ReadCalibration(CalibrationFileBytes(set), kFileName);
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(result.set->slotList.size(), 2u);
    }

    void readFromDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name is not ASCII, so the read also depends on the path being encoded properly.
        const QString path = dir.filePath(QStringLiteral("校准.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CalibrationFileBytes(Set()));
        file.close();
        const CalibrationReadResult read = ReadCalibrationFile(path);
        QVERIFY2(read, qPrintable(read.message));
        QCOMPARE(read.set->slotList.size(), std::size_t(2));

        const QString missing = dir.filePath(QStringLiteral("none.json"));
        const CalibrationReadResult refused = ReadCalibrationFile(missing);
        QVERIFY(!refused);
        QCOMPARE(refused.fault, CalibrationFault::Unreadable);
        // For a file on disk the message names the whole path that was passed in.
        QVERIFY2(refused.message.startsWith(QStringLiteral("无法读取校准文件“%1”：无法打开").arg(missing)),
                 qPrintable(refused.message));

        QFile truncated(path);
        // Cuts the file written above to its first 100 bytes, which ends it in the middle of the
        // document.
        QVERIFY(truncated.resize(100));
        QCOMPARE(ReadCalibrationFile(path).fault, CalibrationFault::Truncated);
    }

    void addOrReplaceSlot()
    {
        CalibrationSet set = Set();
        // Has the same slot key as entry 0, so it replaces that entry where it stands and the size
        // stays 2.
        SlotCalibration again = FullSlot();
        again.standardOhm = 10010;
        AddOrReplaceSlot(set, again);
        QCOMPARE(set.slotList.size(), std::size_t(2));
        QCOMPARE(set.slotList.at(0).standardOhm, 10010.0);  // in its place
        QCOMPARE(set.slotList.at(1).standardOhm, 1000.0);

        SlotCalibration other = BareSlot();
        // Range, voltage and gain together make the key: with X5 for X1 this is a new slot,
        // appended at index 2, and the X1 entry keeps its 1000 Ω.
        other.slot.gain = Gain::X5;  // another slot of the same range and voltage
        other.standardOhm = 999;
        AddOrReplaceSlot(set, other);
        QCOMPARE(set.slotList.size(), std::size_t(3));
        QCOMPARE(set.slotList.at(2).standardOhm, 999.0);
        QCOMPARE(set.slotList.at(1).standardOhm, 1000.0);
    }

    void geometryDifferences_data()
    {
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stepHz");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<std::vector<GeometryField>>("fields");
        using G = GeometryField;
        QTest::newRow("same sweep") << 5012.5 << 0.1 << 40 << std::vector<G>{};
        QTest::newRow("start differs") << 5000.0 << 0.1 << 40 << std::vector<G>{G::Start};
        // Doubles near 0.1 are about 1.4e-17 apart, so adding 3e-17 gives a value two steps
        // higher. A fuzzy comparison would call both equal; the step has to be compared exactly.
        QTest::newRow("step differs in the last bit") << 5012.5 << 0.1 + 1e-17 * 3 << 40 << std::vector<G>{G::Step};
        QTest::newRow("cycles differ") << 5012.5 << 0.1 << 30 << std::vector<G>{G::Cycles};
        // The vectors are compared element by element, so the fields must come in the order start,
        // step, cycles.
        QTest::newRow("all differ") << 6000.0 << 100.0 << 30 << std::vector<G>{G::Start, G::Step, G::Cycles};
    }
    void geometryDifferences()
    {
        QFETCH(double, startHz);
        QFETCH(double, stepHz);
        QFETCH(int, cycles);
        QFETCH(std::vector<GeometryField>, fields);
        SweepRequest request;
        request.startHz = startHz;
        request.stepHz = stepHz;
        request.cycles = cycles;
        // No slot in Set() is of range 1M, and still no difference may be reported for it.
        request.range = Range::R1M;  // range and drive are no geometry
        QVERIFY(GeometryDifferences(Set(), request) == fields);
    }

    void geometryDifferenceText()
    {
        SweepRequest request;
        request.startHz = 6000;
        request.stepHz = 0.5;
        request.cycles = 20;
        const CalibrationSet set = Set();
        QCOMPARE(GeometryDifferenceText(set, request, GeometryDifferences(set, request)),
                 QStringLiteral("起始频率 文件为 5012.5 Hz，本次为 6000 Hz；步进频率 文件为 0.1 Hz，本次为 0.5 Hz；"
                                "建立周期 文件为 40，本次为 20"));
        // Start and cycles differ as well, but the text covers just the fields it is handed and
        // does not compare for itself. An empty list gives an empty text.
        QCOMPARE(GeometryDifferenceText(set, request, {GeometryField::Step}),
                 QStringLiteral("步进频率 文件为 0.1 Hz，本次为 0.5 Hz"));
        QCOMPARE(GeometryDifferenceText(set, request, {}), QString());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCalibrationFile)
#include "tst_calibrationfile.moc"
