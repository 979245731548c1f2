/*
 * Turns a calibration set into JSON bytes and back, and compares a set's sweep geometry with that
 * of a request. Reading descends from ReadCalibration through the document and its slots to their
 * point arrays, and checks each value as it is taken. The first bad value throws a Refusal, which
 * ReadCalibration catches and turns into a fault and a message, so a caller gets a whole set or
 * none. The helpers pass the JSON path of a value along with it, so that a message can say where
 * the trouble is.
 */
#include "calibrationfile.h"

#include "engine/accuracysettings.h"
#include "formats/jsonreader.h"
#include "formats/sweepfile.h"
#include "numeric/numtext.h"
#include "platform/filereader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>

namespace na::formats {

using engine::CalibrationSet;
using engine::kSweepPointCount;
using engine::SlotCalibration;

namespace {

// Writer and reader share these names. Changing one changes both at once, and files written
// earlier would then be refused for a missing member or, where the member is optional, read as
// having none.
const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kStart = QStringLiteral("start_hz");
const QString kStep = QStringLiteral("step_hz");
const QString kCycles = QStringLiteral("cycles");
const QString kSlots = QStringLiteral("slots");
const QString kRange = QStringLiteral("range");
const QString kVoltage = QStringLiteral("voltage");
const QString kGain = QStringLiteral("gain");
const QString kStandard = QStringLiteral("standard_ohm");
const QString kTemperature = QStringLiteral("temperature_c");
const QString kTime = QStringLiteral("time");
const QString kMagnitudeFactor = QStringLiteral("magnitude_factor");
const QString kPhaseOffset = QStringLiteral("phase_offset_deg");
const QString kOpen = QStringLiteral("open");

// JSON has no NaN or infinity, so such a value goes out as an explicit null.
QJsonValue ExactNumber(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// Builds one entry of the slots array. It checks nothing beyond finiteness: a slot with a NaN
// factor is still written, with a null in that place.
QJsonObject SlotObject(const SlotCalibration &slot)
{
    QJsonArray factors;
    QJsonArray offsets;
    for (int n = 0; n < kSweepPointCount; ++n) {
        factors.append(ExactNumber(slot.magnitudeFactor.at(std::size_t(n))));
        offsets.append(ExactNumber(slot.phaseOffset.at(std::size_t(n))));
    }
    QJsonValue open(QJsonValue::Null);
    // Two levels of absence are kept apart: a slot without an open measurement gets a single null,
    // while a measured one gets a full array in which single points may be null.
    if (slot.open) {
        QJsonArray points;
        for (const std::optional<std::complex<double>> &z : *slot.open) {
            // Both parts must be finite for the point to count. A real part of 12 with a NaN
            // imaginary part is written as null, not as half a pair.
            if (z && std::isfinite(z->real()) && std::isfinite(z->imag()))
                points.append(QJsonArray{z->real(), z->imag()});
            else
                points.append(QJsonValue(QJsonValue::Null));
        }
        open = points;
    }
    // An empty text means there is no time to write, and the member then becomes null below. An
    // empty string would be refused on reading, since it is no ISO 8601 time.
    const QString time = UtcTimeText(slot.time);
    return QJsonObject{
        {kRange, engine::RangeText(slot.slot.range)},
        {kVoltage, engine::VoltageText(slot.slot.voltage)},
        {kGain, engine::GainText(slot.slot.gain)},
        {kStandard, ExactNumber(slot.standardOhm)},
        {kTemperature, slot.temperatureC ? ExactNumber(*slot.temperatureC) : QJsonValue(QJsonValue::Null)},
        {kTime, time.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(time)},
        {kMagnitudeFactor, factors},
        {kPhaseOffset, offsets},
        {kOpen, open},
    };
}

// A refusal found deep inside the document, carried out to ReadCalibration.
struct Refusal {
    CalibrationFault fault;
    QString detail;
};

// Being noreturn lets callers use the value right after a failed check without an else branch. It
// must run only beneath ReadCalibration, where the exception is caught.
[[noreturn]] void Refuse(CalibrationFault fault, const QString &detail) { throw Refusal{fault, detail}; }

// Paths grow from the outside in: Element("slots", 2) gives "slots[2]", Member adds "open" to make
// "slots[2].open", and a further Element makes "slots[2].open[7]". An empty parent stands for the
// root and adds no dot.
QString Member(const QString &parent, const QString &name)
{
    return parent.isEmpty() ? name : parent + QLatin1Char('.') + name;
}

QString Element(const QString &parent, qsizetype index)
{
    return parent + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// Looks up by the bare name but reports the full path. A member that is present and null passes
// here and is left to the type check that follows, so it is reported as a wrong type, not as
// missing.
QJsonValue Required(const QJsonObject &object, const QString &name, const QString &path)
{
    const auto it = object.constFind(name);
    if (it == object.constEnd())
        Refuse(CalibrationFault::MissingMember, QCoreApplication::translate("CalibrationFile", "缺少 %1").arg(path));
    return it.value();
}

double FiniteNumber(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为数字").arg(path));
    const double number = value.toDouble();
    if (!std::isfinite(number))
        Refuse(CalibrationFault::NonFiniteValue, QCoreApplication::translate("CalibrationFile", "%1 不是有限的数").arg(path));
    return number;
}

// Zero is refused along with negative numbers. Finiteness is settled first, so the message always
// has a real number to print.
double PositiveNumber(const QJsonValue &value, const QString &path)
{
    const double number = FiniteNumber(value, path);
    if (!(number > 0))
        Refuse(CalibrationFault::NonPositiveValue,
               QCoreApplication::translate("CalibrationFile", "%1 应大于 0，却是 %2").arg(path, numeric::PlainNumberText(number)));
    return number;
}

// Accepts 30 and 30.0 but refuses 30.5. The result stays a double so that the caller can check the
// range before narrowing: a version of 1e20 can still be compared, while casting it to int would
// be undefined.
double Integer(const QJsonValue &value, const QString &path)
{
    const double number = FiniteNumber(value, path);
    if (number != std::floor(number))
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为整数").arg(path));
    return number;
}

QString Text(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为文字").arg(path));
    return value.toString();
}

// The exact length is what lets the callers index the array from 0 to kSweepPointCount - 1 without
// further checks. Shorter and longer lists are both refused, never padded or cut.
QJsonArray PointArray(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为数组").arg(path));
    const QJsonArray array = value.toArray();
    if (array.size() != kSweepPointCount)
        Refuse(CalibrationFault::WrongPointCount,
               QCoreApplication::translate("CalibrationFile", "%1 应有 %2 个值，却有 %3 个").arg(path).arg(kSweepPointCount).arg(array.size()));
    return array;
}

// What a point's value must be: a magnitude factor any positive number, a
// phase offset (a phase the instrument gave) within ±180°.
enum class Sign { Positive, HalfTurn };

// In degrees, with both ends allowed: -180 and 180 pass, 180.5 is refused.
constexpr double kMostPhaseOffsetDeg = 180.0;

double PhaseOffset(const QJsonValue &value, const QString &path)
{
    const double number = FiniteNumber(value, path);
    if (std::abs(number) > kMostPhaseOffsetDeg)
        Refuse(CalibrationFault::OutOfRange,
               QCoreApplication::translate("CalibrationFile", "%1 应在 -180 到 180 之间，却是 %2").arg(path, numeric::PlainNumberText(number)));
    return number;
}

// The standard's value, within the span the 标准电阻 dialog allows for the
// slot's range: any other value would scale every reading of the range.
double Standard(const QJsonObject &object, engine::Range range, const QString &parent)
{
    const QString path = Member(parent, kStandard);
    const double ohms = PositiveNumber(Required(object, kStandard, path), path);
    const engine::OhmSpan span = engine::StandardSpan(range);
    // The ends of the span count as inside. The condition is written as a negated "inside" test,
    // so a comparison that cannot hold leads to refusal.
    if (!(ohms >= span.low && ohms <= span.high))
        Refuse(CalibrationFault::OutOfRange, QCoreApplication::translate("CalibrationFile", "%1 应在 %2 到 %3 Ω 之间（%4 量程），却是 %5")
                                                 .arg(path, numeric::PlainNumberText(span.low),
                                                      numeric::PlainNumberText(span.high),
                                                      engine::RangeText(range), numeric::PlainNumberText(ohms)));
    return ohms;
}

// Reads one of the two required per-point lists. The sign argument picks the check for each entry,
// and the first bad entry ends the read with its own index in the message, such as
// "slots[0].magnitude_factor[17]".
std::array<double, kSweepPointCount> PointValues(const QJsonObject &object, const QString &name,
                                                 const QString &parent, Sign sign)
{
    const QString path = Member(parent, name);
    const QJsonArray array = PointArray(Required(object, name, path), path);
    std::array<double, kSweepPointCount> values{};
    for (int n = 0; n < kSweepPointCount; ++n) {
        const QJsonValue v = array.at(n);
        const QString at = Element(path, n);
        // Null is caught before the number checks, which would call it a wrong type. It is the
        // mark the writer leaves for a value that was not finite, so it is reported as that.
        if (v.isNull())
            Refuse(CalibrationFault::NonFiniteValue, QCoreApplication::translate("CalibrationFile", "%1 为 null，不是数").arg(at));
        values.at(std::size_t(n)) = sign == Sign::Positive ? PositiveNumber(v, at) : PhaseOffset(v, at);
    }
    return values;
}

// Turns a required text into a range, voltage or gain through the given parser; T follows from the
// parser's return type. The last argument is the translated noun that ends the message.
template <typename T>
T Selector(const QJsonObject &object, const QString &name, const QString &parent,
           std::optional<T> (*fromText)(const QString &), const QString &what)
{
    const QString path = Member(parent, name);
    const QString text = Text(Required(object, name, path), path);
    const std::optional<T> selector = fromText(text);
    // The text comes from the file and may hold a percent sign. Passing all three strings to one
    // arg call substitutes them together, so a "%3" inside the text is not taken for a
    // placeholder.
    if (!selector)
        Refuse(CalibrationFault::UnknownSelector, QCoreApplication::translate("CalibrationFile", "%1 “%2”不是已知的%3").arg(path, text, what));
    return *selector;
}

using OpenPoints = std::array<std::optional<std::complex<double>>, kSweepPointCount>;

// Gives nullopt when the slot has no open measurement, and otherwise an array whose own entries
// may be empty. A list of 104 nulls therefore still counts as an open measurement, only one
// without points.
std::optional<OpenPoints> ReadOpen(const QJsonObject &object, const QString &parent)
{
    const QJsonValue value = object.value(kOpen);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const QString path = Member(parent, kOpen);
    const QJsonArray array = PointArray(value, path);
    OpenPoints points;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const QJsonValue v = array.at(n);
        const QString at = Element(path, n);
        if (v.isNull())
            continue;  // a point the open measurement could not give
        // For a value that is no array toArray gives an empty one, so taking the pair before
        // testing the type does no harm.
        const QJsonArray pair = v.toArray();
        if (!v.isArray() || pair.size() != 2)
            Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为 [实部, 虚部] 或 null").arg(at));
        // Null is allowed for a point as a whole but not for one part of it: [12, null] is refused
        // as a wrong type at the path ending in "[1]".
        points.at(std::size_t(n)) = std::complex<double>(FiniteNumber(pair.at(0), Element(at, 0)),
                                                         FiniteNumber(pair.at(1), Element(at, 1)));
    }
    return points;
}

// Fills a slot in a fixed order, which decides the fault reported when several members are bad:
// the selectors first, then the standard, temperature, time and point lists.
SlotCalibration ReadSlot(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "%1 应为对象").arg(path));
    const QJsonObject object = value.toObject();
    SlotCalibration slot;
    slot.slot.range = Selector(object, kRange, path, &engine::RangeFromText, QCoreApplication::translate("CalibrationFile", "量程"));
    slot.slot.voltage = Selector(object, kVoltage, path, &engine::VoltageFromText, QCoreApplication::translate("CalibrationFile", "电压"));
    slot.slot.gain = Selector(object, kGain, path, &engine::GainFromText, QCoreApplication::translate("CalibrationFile", "增益"));
    // The range must be set by now, because the span allowed for the standard depends on it.
    slot.standardOhm = Standard(object, slot.slot.range, path);

    const QJsonValue temperature = object.value(kTemperature);
    if (!temperature.isUndefined() && !temperature.isNull())
        slot.temperatureC = FiniteNumber(temperature, Member(path, kTemperature));

    const QJsonValue time = object.value(kTime);
    if (!time.isUndefined() && !time.isNull()) {
        const QString text = Text(time, Member(path, kTime));
        // A text with an offset is brought to UTC: "2026-12-22T12:40:40+02:00" becomes 10:40:40
        // UTC. Qt takes a text without zone or offset as local time. An invalid time stays invalid
        // through toUTC, so testing afterwards is enough.
        slot.time = QDateTime::fromString(text, Qt::ISODate).toUTC();
        if (!slot.time.isValid())
            Refuse(CalibrationFault::InvalidValue,
                   QCoreApplication::translate("CalibrationFile", "%1 “%2”不是 ISO 8601 时间").arg(Member(path, kTime), text));
    }

    slot.magnitudeFactor = PointValues(object, kMagnitudeFactor, path, Sign::Positive);
    slot.phaseOffset = PointValues(object, kPhaseOffset, path, Sign::HalfTurn);
    slot.open = ReadOpen(object, path);
    return slot;
}

// Checks run from the general to the particular: JSON at all, then the format name, the version,
// the geometry and the slots. A foreign file is thus called foreign before any of its members is
// found missing.
CalibrationSet ReadDocument(const QByteArray &bytes)
{
    const JsonReadResult read = ReadJsonObject(bytes);
    if (read.fault) {
        const JsonFault &fault = *read.fault;
        // Each case throws, so the code after the switch is reached only with no fault, when the
        // read result holds an object.
        switch (fault.kind) {
        case JsonFault::Kind::Empty:
            Refuse(CalibrationFault::Empty, QCoreApplication::translate("CalibrationFile", "文件是空的"));
        case JsonFault::Kind::NonFiniteNumber:
            Refuse(CalibrationFault::NonFiniteValue, QCoreApplication::translate("CalibrationFile", "第 %1 行的 %2 不是有限的数")
                                                         .arg(fault.line)
                                                         .arg(QString::fromLatin1(fault.token)));
        case JsonFault::Kind::Truncated:
            Refuse(CalibrationFault::Truncated, QCoreApplication::translate("CalibrationFile", "文件不完整，在结尾处被截断"));
        case JsonFault::Kind::NotJson:
            Refuse(CalibrationFault::NotJson, QCoreApplication::translate("CalibrationFile", "内容不是有效的 JSON（第 %1 行）").arg(fault.line));
        case JsonFault::Kind::NotObject:
            Refuse(CalibrationFault::WrongFormat, QCoreApplication::translate("CalibrationFile", "内容不是校准文件"));
        }
    }
    const QJsonObject &root = *read.object;

    const QJsonValue format = root.value(kFormat);
    if (format.isUndefined())
        Refuse(CalibrationFault::WrongFormat, QCoreApplication::translate("CalibrationFile", "没有 format，不是校准文件"));
    // A format that is not a string gives an empty text here, which differs from the name, so it
    // is refused in the same way.
    if (format.toString() != QLatin1String(kCalibrationFormatName))
        Refuse(CalibrationFault::WrongFormat,
               QCoreApplication::translate("CalibrationFile", "format 不是 %1，不是校准文件").arg(QLatin1String(kCalibrationFormatName)));

    const double version = Integer(Required(root, kVersion, kVersion), kVersion);
    // Tested before other members are required, since a newer layout may lack them and would
    // otherwise be reported as incomplete. With the current version 1, a file saying 2 is newer, 0
    // is an invalid value, and 1.5 has already failed as no integer.
    if (version > kCalibrationFormatVersion)
        Refuse(CalibrationFault::NewerVersion,
               QCoreApplication::translate("CalibrationFile", "文件是第 %1 版，由较新的程序写成；本程序只能读第 %2 版")
                   .arg(numeric::PlainNumberText(version))
                   .arg(kCalibrationFormatVersion));
    if (version < 1)
        Refuse(CalibrationFault::InvalidValue,
               QCoreApplication::translate("CalibrationFile", "version 应为正整数，却是 %1").arg(numeric::PlainNumberText(version)));

    CalibrationSet set;
    set.startHz = FiniteNumber(Required(root, kStart, kStart), kStart);
    set.stepHz = FiniteNumber(Required(root, kStep, kStep), kStep);
    const double cycles = Integer(Required(root, kCycles, kCycles), kCycles);
    // 0 as well: the request's byte carries it, and a file holding it loads.
    if (cycles < 0 || cycles > engine::SweepRequest::kMostCycles)
        Refuse(CalibrationFault::InvalidValue,
               QCoreApplication::translate("CalibrationFile", "cycles 应在 0 到 255 之间，却是 %1").arg(numeric::PlainNumberText(cycles)));
    // The range check above makes this narrowing exact.
    set.cycles = int(cycles);

    const QJsonValue slotValue = Required(root, kSlots, kSlots);
    if (!slotValue.isArray())
        Refuse(CalibrationFault::WrongType, QCoreApplication::translate("CalibrationFile", "slots 应为数组"));
    const QJsonArray slotArray = slotValue.toArray();
    // Keyed by the slot's index, so two entries clash when range, voltage and gain agree, whatever
    // their data.
    std::map<int, qsizetype> firstListing;  // slot index -> position in the file
    for (qsizetype i = 0; i < slotArray.size(); ++i) {
        const QString path = Element(kSlots, i);
        SlotCalibration slot = ReadSlot(slotArray.at(i), path);
        // A failed emplace leaves the first entry alone and hands it back. If entries 0 and 3 name
        // the same slot, the iterator still holds 0, and the message can name both slots[3] and
        // slots[0].
        const auto [it, isNew] = firstListing.emplace(slot.slot.index(), i);
        if (!isNew)
            Refuse(CalibrationFault::DuplicateSlot,
                   QCoreApplication::translate("CalibrationFile", "%1 与 %2 是同一校准槽（%3 %4 %5）")
                       .arg(path, Element(kSlots, it->second), engine::RangeText(slot.slot.range),
                            engine::VoltageText(slot.slot.voltage), engine::GainText(slot.slot.gain)));
        set.slotList.push_back(std::move(slot));
    }
    return set;
}

// Wraps a detail in the sentence shown to the user. The set is left empty, which is what makes the
// result test false.
CalibrationReadResult Refused(CalibrationFault fault, const QString &fileName, const QString &detail)
{
    CalibrationReadResult result;
    result.fault = fault;
    result.message = QCoreApplication::translate("CalibrationFile", "无法读取校准文件“%1”：%2。").arg(fileName, detail);
    return result;
}

QString NumberText(double value) { return numeric::PlainNumberText(value); }

}  // namespace

QByteArray CalibrationFileBytes(const CalibrationSet &set)
{
    // Sorting pointers leaves the caller's set untouched and avoids moving the point arrays about.
    // They are valid only while the set is unchanged, which holds for the length of this call.
    std::vector<const SlotCalibration *> ordered;
    for (const SlotCalibration &slot : set.slotList)
        ordered.push_back(&slot);
    std::stable_sort(ordered.begin(), ordered.end(), [](const SlotCalibration *a, const SlotCalibration *b) {
        return a->slot.index() < b->slot.index();
    });
    QJsonArray slotArray;  // "slots" is a Qt keyword
    for (const SlotCalibration *slot : ordered)
        slotArray.append(SlotObject(*slot));
    // QJsonObject keeps its keys sorted, so the file lists cycles first and version last, whatever
    // the order here. Readers must go by name, not by position.
    const QJsonObject root{
        {kFormat, QLatin1String(kCalibrationFormatName)},
        {kVersion, kCalibrationFormatVersion},
        {kStart, ExactNumber(set.startHz)},
        {kStep, ExactNumber(set.stepHz)},
        {kCycles, set.cycles},
        {kSlots, slotArray},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

CalibrationReadResult ReadCalibration(const QByteArray &bytes, const QString &fileName)
{
    try {
        CalibrationReadResult result;
        // The assignment happens only if the whole document was read. A refusal leaves this result
        // behind and builds a fresh one.
        result.set = ReadDocument(bytes);
        return result;
    } catch (const Refusal &refusal) {
        return Refused(refusal.fault, fileName, refusal.detail);
    }
}

CalibrationReadResult ReadCalibrationFile(const QString &path)
{
    const platform::FileRead read = platform::ReadWholeFile(path);
    // Every failure of the file itself becomes Unreadable, and the detail text alone tells the
    // causes apart. Only the None case goes on to the bytes, which are dereferenced below without
    // a test.
    switch (read.fault) {
    case platform::FileRead::Fault::None:
        break;
    case platform::FileRead::Fault::NotRegular:
        return Refused(CalibrationFault::Unreadable, path, QCoreApplication::translate("CalibrationFile", "不是普通文件"));
    case platform::FileRead::Fault::TooLarge:
        return Refused(CalibrationFault::Unreadable, path,
                       QCoreApplication::translate("CalibrationFile", "文件太大（%1 字节，最多 %2 字节）").arg(read.size).arg(platform::kMaxReadFileBytes));
    case platform::FileRead::Fault::CannotOpen:
        return Refused(CalibrationFault::Unreadable, path, QCoreApplication::translate("CalibrationFile", "无法打开（%1）").arg(read.reason));
    case platform::FileRead::Fault::ReadFailed:
        return Refused(CalibrationFault::Unreadable, path, QCoreApplication::translate("CalibrationFile", "读取失败（%1）").arg(read.reason));
    }
    return ReadCalibration(*read.bytes, path);
}

// The match is by slot key alone, and a match replaces everything: a new calibration without an
// open measurement also drops the old one's. Keeping the place in the list leaves the order of the
// other slots as it was.
void AddOrReplaceSlot(CalibrationSet &set, const SlotCalibration &slot)
{
    for (SlotCalibration &existing : set.slotList) {
        if (existing.slot == slot.slot) {
            existing = slot;
            return;
        }
    }
    set.slotList.push_back(slot);
}

// No tolerance is applied: a step of 100 against 100.001 is a difference. That works for loaded
// sets because the file keeps doubles exactly.
std::vector<GeometryField> GeometryDifferences(const CalibrationSet &set, const engine::SweepRequest &request)
{
    std::vector<GeometryField> fields;
    if (set.startHz != request.startHz)
        fields.push_back(GeometryField::Start);
    if (set.stepHz != request.stepHz)
        fields.push_back(GeometryField::Step);
    if (set.cycles != request.cycles)
        fields.push_back(GeometryField::Cycles);
    return fields;
}

// Describes the fields it is given without comparing anything itself, so a caller may drop a field
// from the list first. An empty list gives an empty text.
QString GeometryDifferenceText(const CalibrationSet &set, const engine::SweepRequest &request,
                               const std::vector<GeometryField> &fields)
{
    QStringList clauses;
    for (GeometryField field : fields) {
        switch (field) {
        case GeometryField::Start:
            clauses << QCoreApplication::translate("CalibrationFile", "起始频率 文件为 %1 Hz，本次为 %2 Hz")
                           .arg(NumberText(set.startHz), NumberText(request.startHz));
            break;
        case GeometryField::Step:
            clauses << QCoreApplication::translate("CalibrationFile", "步进频率 文件为 %1 Hz，本次为 %2 Hz")
                           .arg(NumberText(set.stepHz), NumberText(request.stepHz));
            break;
        case GeometryField::Cycles:
            clauses << QCoreApplication::translate("CalibrationFile", "建立周期 文件为 %1，本次为 %2").arg(set.cycles).arg(request.cycles);
            break;
        }
    }
    return clauses.join(QStringLiteral("；"));
}

}  // namespace na::formats
