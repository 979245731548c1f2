/*
 * Reads a JSON production setup into checked values and writes such a setup back out. Reading goes
 * from the file's bytes through ParseSetup to a reader that throws at the first problem;
 * ParseSetup catches that and returns it as an ordinary result. The sweep has to be settled before
 * limits and bins, because their frequencies are checked against it. Writing assembles the text by
 * hand to keep the members in a readable order. The member names appear in the reader, the text
 * writer and the JSON object builders, so a change to one of them has to be made in all three.
 */
#include "setupfile.h"

#include "formats/jsonreader.h"
#include "platform/atomicfile.h"
#include "platform/filereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace na::formats {

namespace {

using analysis::Bins;
using analysis::Limit;
using Kind = SetupError::Kind;

// Keeps ten significant digits and drops trailing zeros: 10000 gives "10000" and 0.4 gives "0.4".
// selectorText depends on this form as well as the messages.
QString numberText(double value) { return QString::number(value, 'g', 10); }

// The index counts from zero, as in the JSON array: "limits" and 2 give "limits[2]".
QString indexed(const QString &where, qsizetype index) { return QStringLiteral("%1[%2]").arg(where).arg(index); }

// An empty where stands for the top level, so the key gets no leading dot there. "limits[2]" and
// "at_hz" give "limits[2].at_hz".
QString memberOf(const QString &where, const QString &key)
{
    return where.isEmpty() ? key : where + QLatin1Char('.') + key;
}

// Thrown inside the reader to leave it at the first problem.
struct Refusal {
    SetupError error;
};

// Walks one parsed document. Its helpers return a value that has passed their checks or throw a
// Refusal, so callers have no failure result to test. readLimit, readBins and checkInSweep need
// m_request, which read sets after the sweep.
class SetupReader {
public:
    SetupReader(const QString &fileName, const engine::SweepRequest &base, const SweepSettings &overrides)
        : m_fileName(fileName), m_base(base), m_overrides(overrides)
    {
    }

    Setup read(const QByteArray &bytes)
    {
        const JsonReadResult read = ReadJsonObject(bytes);
        // Text that parses but is not an object gets its own message without a position, since the
        // syntax is not what is wrong.
        if (read.fault && read.fault->kind == JsonFault::Kind::NotObject)
            throw Refusal{{Kind::NotJson, QString(),
                           QCoreApplication::translate("SetupFile", "配置文件 %1 的内容不是 JSON 对象").arg(m_fileName)}};
        if (read.fault)
            throw Refusal{{Kind::NotJson, QString(),
                           QCoreApplication::translate("SetupFile", "配置文件 %1 不是有效的 JSON（位置 %2）")
                               .arg(m_fileName)
                               .arg(read.fault->offset)}};
        // Both kinds of fault have thrown by now, so the object is taken to be there.
        const QJsonObject &top = *read.object;

        // A foreign file is named as such before its members are looked at.
        if (top.value(QLatin1String("format")) != QJsonValue(QLatin1String(kSetupFormatName)))
            refuse(Kind::WrongFormat, QStringLiteral("format"),
                   QCoreApplication::translate("SetupFile", "format 应为 \"%1\"，这不是本程序的配置文件").arg(QLatin1String(kSetupFormatName)));
        const QJsonValue version = top.value(QLatin1String("version"));
        // A missing version is not a number and is refused here too, as are the string "1" and
        // 1.5. This runs before the member check, so a file of another version is refused for its
        // version and not for a member that version may add.
        if (!version.isDouble() || version.toDouble() != kSetupFormatVersion)
            refuse(Kind::WrongVersion, QStringLiteral("version"),
                   QCoreApplication::translate("SetupFile", "version 应为 %1，不支持此版本").arg(kSetupFormatVersion));
        checkMembers(top, {"format", "version", "sweep", "calibration", "limits", "bins"}, QString());

        Setup setup;
        if (top.contains(QLatin1String("sweep")))
            setup.sweep = readSweep(object(top.value(QLatin1String("sweep")), QStringLiteral("sweep")));
        // Later layers win: with a start of 1000 in the base, 2000 in the file and 3000 in the
        // overrides, the request starts at 3000. setup.sweep keeps only what the file gave, so the
        // overrides do not leak into it.
        setup.request = m_overrides.appliedTo(setup.sweep.appliedTo(m_base));
        // Has to be set before the limits and bins below, whose frequency checks read it.
        m_request = setup.request;

        if (top.contains(QLatin1String("calibration"))) {
            setup.calibrationText = text(top.value(QLatin1String("calibration")), QStringLiteral("calibration"));
            // An empty text already means "no calibration" in Setup, so a file that writes one is
            // refused instead of being read as having none.
            if (setup.calibrationText.isEmpty())
                refuse(Kind::BadValue, QStringLiteral("calibration"), QCoreApplication::translate("SetupFile", "calibration 不能为空"));
            // Resolves against the setup's own folder, not the working directory. With the setup
            // at /data/line/a.json, "../cal.json" becomes /data/cal.json; a path that is already
            // absolute keeps its place. Whether the file exists is not checked here.
            setup.calibrationPath = QDir::cleanPath(
                QDir(QFileInfo(m_fileName).absolutePath()).absoluteFilePath(setup.calibrationText));
        }
        if (top.contains(QLatin1String("limits"))) {
            const QJsonValue value = top.value(QLatin1String("limits"));
            if (!value.isArray())
                refuse(Kind::WrongType, QStringLiteral("limits"), QCoreApplication::translate("SetupFile", "limits 应为数组"));
            const QJsonArray list = value.toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                // The position goes into the name, so a refusal points at the entry, such as
                // "limits[2]".
                const QString where = indexed(QStringLiteral("limits"), i);
                setup.limits.push_back(readLimit(object(list.at(i), where), where));
            }
        }
        if (top.contains(QLatin1String("bins")))
            setup.bins = readBins(object(top.value(QLatin1String("bins")), QStringLiteral("bins")));
        return setup;
    }

private:
    // Puts the file name in front of the problem. Being noreturn, it lets callers use an optional
    // or a converted value right after the test, with no else branch. The JSON faults in read
    // throw directly because their messages already name the file.
    [[noreturn]] void refuse(Kind kind, const QString &member, const QString &problem) const
    {
        throw Refusal{{kind, member, QCoreApplication::translate("SetupFile", "配置文件 %1：%2").arg(m_fileName, problem)}};
    }

    void checkMembers(const QJsonObject &object, std::initializer_list<const char *> known, const QString &where) const
    {
        // QJsonObject returns its keys sorted, so of several unknown members the first in that
        // order is reported, not the first in the file.
        for (const QString &key : object.keys()) {
            bool found = false;
            for (const char *name : known)
                found = found || key == QLatin1String(name);
            if (found)
                continue;
            const QString problem = where.isEmpty() ? QCoreApplication::translate("SetupFile", "有未知的成员 \"%1\"").arg(key)
                                                    : QCoreApplication::translate("SetupFile", "%1 中有未知的成员 \"%2\"").arg(where, key);
            refuse(Kind::UnknownMember, memberOf(where, key), problem);
        }
    }

    QJsonObject object(const QJsonValue &value, const QString &where) const
    {
        if (!value.isObject())
            refuse(Kind::WrongType, where, QCoreApplication::translate("SetupFile", "%1 应为对象").arg(where));
        return value.toObject();
    }

    QString text(const QJsonValue &value, const QString &member) const
    {
        if (!value.isString())
            refuse(Kind::WrongType, member, QCoreApplication::translate("SetupFile", "%1 应为文本").arg(member));
        return value.toString();
    }

    double number(const QJsonValue &value, const QString &member) const
    {
        // Requiring a finite value matters for the later range tests: NaN compares false with
        // everything and would slip past checks such as "< 0" or "min > max".
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            refuse(Kind::WrongType, member, QCoreApplication::translate("SetupFile", "%1 应为数字").arg(member));
        return value.toDouble();
    }

    std::optional<double> optionalNumber(const QJsonObject &object, const char *key, const QString &where) const
    {
        // Only an absent member gives nullopt. One that is present with the value null goes on to
        // number and is refused as a wrong type.
        if (!object.contains(QLatin1String(key)))
            return std::nullopt;
        return number(object.value(QLatin1String(key)), memberOf(where, QLatin1String(key)));
    }

    // A selector value, written as on the command line: "10KΩ", "10K", 10000.
    QString selectorText(const QJsonValue &value, const QString &member) const
    {
        // Turning the number into text lets 10000 and "10000" go through the same lookup.
        if (value.isDouble())
            return numberText(value.toDouble());
        return text(value, member);
    }

    // Fills in only the members the file has; the rest stay empty, which appliedTo takes as "keep
    // the request's value".
    SweepSettings readSweep(const QJsonObject &sweep)
    {
        const QString where = QStringLiteral("sweep");
        checkMembers(sweep, {"start_hz", "step_hz", "cycles", "range", "voltage", "gain"}, where);
        SweepSettings settings;
        settings.startHz = optionalNumber(sweep, "start_hz", where);
        if (settings.startHz && !engine::SweepRequest::startWithinBound(*settings.startHz))
            refuse(Kind::BadValue, QStringLiteral("sweep.start_hz"),
                   QCoreApplication::translate("SetupFile", "sweep.start_hz 应为不小于 0 的整数"));
        settings.stepHz = optionalNumber(sweep, "step_hz", where);
        if (settings.stepHz && *settings.stepHz <= 0)
            refuse(Kind::BadValue, QStringLiteral("sweep.step_hz"), QCoreApplication::translate("SetupFile", "sweep.step_hz 应大于 0"));
        if (const auto cycles = optionalNumber(sweep, "cycles", where)) {
            // The bound is checked before the cast below, because converting a double that does
            // not fit an int is undefined in C++.
            if (!engine::SweepRequest::cyclesWithinBound(*cycles))
                refuse(Kind::BadValue, QStringLiteral("sweep.cycles"),
                       QCoreApplication::translate("SetupFile", "sweep.cycles 应为 1 到 255 的整数"));
            settings.cycles = int(*cycles);
        }
        if (sweep.contains(QLatin1String("range"))) {
            const QString given = selectorText(sweep.value(QLatin1String("range")), QStringLiteral("sweep.range"));
            settings.range = engine::RangeFromText(given);
            // An unknown text has to be refused here. Left empty, the setting would look as if the
            // file had not given it, and the base request's range would be used without a word.
            // Voltage and gain below follow the same pattern.
            if (!settings.range)
                refuse(Kind::BadValue, QStringLiteral("sweep.range"),
                       QCoreApplication::translate("SetupFile", "sweep.range \"%1\" 不是可选的量程（1K、10K、100K、1M）").arg(given));
        }
        if (sweep.contains(QLatin1String("voltage"))) {
            const QString given =
                selectorText(sweep.value(QLatin1String("voltage")), QStringLiteral("sweep.voltage"));
            settings.voltage = engine::VoltageFromText(given);
            if (!settings.voltage)
                refuse(Kind::BadValue, QStringLiteral("sweep.voltage"),
                       QCoreApplication::translate("SetupFile", "sweep.voltage \"%1\" 不是可选的电压（2、1、0.4、0.2）").arg(given));
        }
        if (sweep.contains(QLatin1String("gain"))) {
            const QString given = selectorText(sweep.value(QLatin1String("gain")), QStringLiteral("sweep.gain"));
            settings.gain = engine::GainFromText(given);
            if (!settings.gain)
                refuse(Kind::BadValue, QStringLiteral("sweep.gain"),
                       QCoreApplication::translate("SetupFile", "sweep.gain \"%1\" 不是可选的增益（1、5）").arg(given));
        }
        // The end frequency depends on start and step together, so a file that gives just one of
        // them is checked with the other taken from the base. A start of 5000 with a step of 100
        // ends at 5000 + 100 × 100 = 15000 Hz. When the file gives neither, there is nothing of
        // its own to check. The overrides play no part here; read applies them afterwards.
        if (settings.startHz || settings.stepHz) {
            const engine::SweepRequest request = settings.appliedTo(m_base);
            if (engine::SweepRequest::endPassesBound(request.startHz, request.stepHz))
                refuse(Kind::BadValue, where,
                       QCoreApplication::translate("SetupFile", "sweep 的起始频率加 100 倍步长为 %1 Hz，超过 %2 Hz")
                           .arg(numberText(request.endHz()), numberText(engine::SweepRequest::kHighestEndHz)));
        }
        return settings;
    }

    // Accepts one place, at_hz or a full from_hz and to_hz band, and one kind of bound, min and/or
    // max or else nominal with tolerance_percent. Shape is checked first, then values, then the
    // position in the sweep, so the later steps can rely on the members they use being present.
    Limit readLimit(const QJsonObject &item, const QString &where) const
    {
        checkMembers(item, {"quantity", "at_hz", "from_hz", "to_hz", "min", "max", "nominal", "tolerance_percent"},
                     where);
        Limit limit;
        limit.quantity = quantity(item, where);

        limit.atHz = optionalNumber(item, "at_hz", where);
        const auto fromHz = optionalNumber(item, "from_hz", where);
        const auto toHz = optionalNumber(item, "to_hz", where);
        if (limit.atHz && (fromHz || toHz))
            refuse(Kind::ConflictingMembers, where, QCoreApplication::translate("SetupFile", "%1 不能同时有 at_hz 与 from_hz、to_hz").arg(where));
        // With no frequency at all the refusal names the whole limit; the two tests after it
        // handle a half-given band and can name the exact member that is absent.
        if (!limit.atHz && !fromHz && !toHz)
            refuse(Kind::MissingMember, where, QCoreApplication::translate("SetupFile", "%1 缺少 at_hz，或 from_hz 与 to_hz").arg(where));
        if (!limit.atHz && !toHz)
            refuse(Kind::MissingMember, memberOf(where, QStringLiteral("to_hz")),
                   QCoreApplication::translate("SetupFile", "%1 缺少 to_hz").arg(where));
        if (!limit.atHz && !fromHz)
            refuse(Kind::MissingMember, memberOf(where, QStringLiteral("from_hz")),
                   QCoreApplication::translate("SetupFile", "%1 缺少 from_hz").arg(where));
        // The zero is used only with at_hz, where the band fields have no role; without at_hz the
        // checks above have made sure both are given.
        limit.fromHz = fromHz.value_or(0);
        limit.toHz = toHz.value_or(0);

        limit.min = optionalNumber(item, "min", where);
        limit.max = optionalNumber(item, "max", where);
        limit.nominal = optionalNumber(item, "nominal", where);
        limit.tolerancePercent = optionalNumber(item, "tolerance_percent", where);
        if (limit.nominal && (limit.min || limit.max))
            refuse(Kind::ConflictingMembers, where, QCoreApplication::translate("SetupFile", "%1 不能同时有 nominal 与 min、max").arg(where));
        // A lone min or a lone max is enough for a one-sided limit. A tolerance_percent by itself
        // does not count as a bound and is refused here; beside min or max it gets as far as the
        // check for a missing nominal.
        if (!limit.min && !limit.max && !limit.nominal)
            refuse(Kind::MissingMember, where, QCoreApplication::translate("SetupFile", "%1 缺少 min、max 或 nominal").arg(where));
        if (limit.nominal && !limit.tolerancePercent)
            refuse(Kind::MissingMember, memberOf(where, QStringLiteral("tolerance_percent")),
                   QCoreApplication::translate("SetupFile", "%1 缺少 tolerance_percent").arg(where));
        if (limit.tolerancePercent && !limit.nominal)
            refuse(Kind::MissingMember, memberOf(where, QStringLiteral("nominal")),
                   QCoreApplication::translate("SetupFile", "%1 的 tolerance_percent 缺少 nominal").arg(where));
        // Equal min and max pass, which leaves a single accepted value.
        if (limit.min && limit.max && *limit.min > *limit.max)
            refuse(Kind::MinAboveMax, where,
                   QCoreApplication::translate("SetupFile", "%1 的 min %2 大于 max %3").arg(where, numberText(*limit.min), numberText(*limit.max)));
        // Zero is allowed; only a negative tolerance is refused.
        if (limit.tolerancePercent && *limit.tolerancePercent < 0)
            refuse(Kind::NegativeTolerance, memberOf(where, QStringLiteral("tolerance_percent")),
                   QCoreApplication::translate("SetupFile", "%1.tolerance_percent 不能为负").arg(where));

        if (limit.atHz) {
            checkInSweep(*limit.atHz, memberOf(where, QStringLiteral("at_hz")));
        } else {
            checkInSweep(limit.fromHz, memberOf(where, QStringLiteral("from_hz")));
            checkInSweep(limit.toHz, memberOf(where, QStringLiteral("to_hz")));
            // Both ends can lie inside the sweep while the band falls between two points. With a
            // start of 1000 and a step of 100, the band 1010 to 1090 holds none, so there would be
            // no measurement to judge.
            if (analysis::BandPointCount(m_request, limit.fromHz, limit.toHz) == 0)
                refuse(Kind::EmptyBand, where,
                       QCoreApplication::translate("SetupFile", "%1 的频段 %2 … %3 Hz 内没有测量点")
                           .arg(where, numberText(limit.fromHz), numberText(limit.toHz)));
        }
        return limit;
    }

    Bins readBins(const QJsonObject &item) const
    {
        const QString where = QStringLiteral("bins");
        checkMembers(item, {"quantity", "at_hz", "nominal", "tolerances_percent"}, where);
        Bins bins;
        bins.quantity = quantity(item, where);
        // Tests that the members are there before any is read, so an absent one is reported as
        // missing and not as a wrong type. quantity is left out of this list because the call
        // above makes the same test itself.
        for (const char *key : {"at_hz", "nominal", "tolerances_percent"})
            if (!item.contains(QLatin1String(key)))
                refuse(Kind::MissingMember, memberOf(where, QLatin1String(key)),
                       QCoreApplication::translate("SetupFile", "bins 缺少 %1").arg(QLatin1String(key)));
        bins.atHz = number(item.value(QLatin1String("at_hz")), QStringLiteral("bins.at_hz"));
        bins.nominal = number(item.value(QLatin1String("nominal")), QStringLiteral("bins.nominal"));
        const QString listName = QStringLiteral("bins.tolerances_percent");
        const QJsonValue list = item.value(QLatin1String("tolerances_percent"));
        if (!list.isArray())
            refuse(Kind::WrongType, listName, QCoreApplication::translate("SetupFile", "%1 应为数组").arg(listName));
        const QJsonArray tolerances = list.toArray();
        // An empty list would define no bin at all, so it is refused; leaving out "bins" is the
        // way to have none.
        if (tolerances.isEmpty())
            refuse(Kind::BadValue, listName, QCoreApplication::translate("SetupFile", "%1 不能为空").arg(listName));
        // Tolerances stay in the order the file lists them, and no sorting is done or demanded
        // here. Zero is accepted, as for a limit.
        for (qsizetype k = 0; k < tolerances.size(); ++k) {
            const QString member = indexed(listName, k);
            const double tolerance = number(tolerances.at(k), member);
            if (tolerance < 0)
                refuse(Kind::NegativeTolerance, member, QCoreApplication::translate("SetupFile", "%1 不能为负").arg(member));
            bins.tolerancesPercent.push_back(tolerance);
        }
        checkInSweep(bins.atHz, QStringLiteral("bins.at_hz"));
        return bins;
    }

    // Shared by limits and bins, with where telling them apart in the messages. A missing member,
    // a value that is not text and an unknown name are three separate kinds of refusal.
    analysis::Quantity quantity(const QJsonObject &item, const QString &where) const
    {
        const QString member = memberOf(where, QStringLiteral("quantity"));
        if (!item.contains(QLatin1String("quantity")))
            refuse(Kind::MissingMember, member, QCoreApplication::translate("SetupFile", "%1 缺少 quantity").arg(where));
        const QString name = text(item.value(QLatin1String("quantity")), member);
        const auto quantity = analysis::QuantityFromName(name);
        if (!quantity)
            refuse(Kind::BadValue, member, QCoreApplication::translate("SetupFile", "%1 \"%2\" 不是可用的量").arg(member, name));
        return *quantity;
    }

    // Checks against the merged request, so a limit that suits the file's own sweep can still be
    // refused when an override moves the range. The message shows the first and last sweep points,
    // telling the user which range counted.
    void checkInSweep(double hz, const QString &member) const
    {
        if (analysis::SweepCovers(m_request, hz))
            return;
        refuse(Kind::OutsideSweep, member,
               QCoreApplication::translate("SetupFile", "%1 %2 Hz 不在扫频范围 %3 … %4 Hz 内")
                   .arg(member, numberText(hz), numberText(m_request.frequencyHz(0)),
                        numberText(m_request.frequencyHz(engine::kSweepPointCount - 1))));
    }

    // Also fixes the folder against which a relative calibration path is resolved, besides naming
    // the file in messages.
    QString m_fileName;
    engine::SweepRequest m_base;
    SweepSettings m_overrides;
    // Base, file sweep and overrides merged. Holds only its default until read assigns it.
    engine::SweepRequest m_request;
};

// One JSON value as its text ("5000", "2.2e-08", "\"10KΩ\"").
QByteArray jsonText(const QJsonValue &value)
{
    // QJsonDocument takes an array or an object at the top, not a bare value. The value is
    // therefore wrapped in an array and the two brackets are cut off again: [5000] becomes 5000.
    // Qt does the string escaping and number formatting this way.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

// A one-line object with its members in the given order.
QByteArray inlineObject(const std::vector<std::pair<const char *, QJsonValue>> &members)
{
    // Put together by hand because a QJsonObject sorts its keys and would lose the given order.
    QByteArray text = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += jsonText(QLatin1String(members[i].first)) + ": " + jsonText(members[i].second);
    }
    return text + '}';
}

// The counterpart of readLimit, giving text such as {"quantity": "magnitude_ohm", "at_hz": 10000,
// "min": 90}. The band members are written only without at_hz, since the reader refuses the two
// together.
QByteArray limitText(const Limit &limit)
{
    std::vector<std::pair<const char *, QJsonValue>> members{
        {"quantity", analysis::QuantityName(limit.quantity)}};
    if (limit.atHz) {
        members.push_back({"at_hz", *limit.atHz});
    } else {
        members.push_back({"from_hz", limit.fromHz});
        members.push_back({"to_hz", limit.toHz});
    }
    // Bounds are written as they are found, with no check, so the caller has to pass a limit that
    // meets readLimit's rules if the file is to be read back.
    if (limit.min)
        members.push_back({"min", *limit.min});
    if (limit.max)
        members.push_back({"max", *limit.max});
    if (limit.nominal)
        members.push_back({"nominal", *limit.nominal});
    if (limit.tolerancePercent)
        members.push_back({"tolerance_percent", *limit.tolerancePercent});
    return inlineObject(members);
}

}  // namespace

// Works on its own copy, so the caller's request is untouched. Chained calls give the last one
// applied the final say, which is how read ranks file and overrides.
engine::SweepRequest SweepSettings::appliedTo(engine::SweepRequest request) const
{
    request.startHz = startHz.value_or(request.startHz);
    request.stepHz = stepHz.value_or(request.stepHz);
    request.cycles = cycles.value_or(request.cycles);
    request.range = range.value_or(request.range);
    request.voltage = voltage.value_or(request.voltage);
    request.gain = gain.value_or(request.gain);
    return request;
}

SetupReadResult ParseSetup(const QByteArray &bytes, const QString &fileName, const engine::SweepRequest &base,
                           const SweepSettings &overrides)
{
    try {
        // Exactly one half of the result is set: the setup here, or the error in the handler. Only
        // a Refusal is caught; other exceptions go on to the caller.
        return {SetupReader(fileName, base, overrides).read(bytes), std::nullopt};
    } catch (const Refusal &refusal) {
        return {std::nullopt, refusal.error};
    }
}

SetupReadResult ReadSetupFile(const QString &path, const engine::SweepRequest &base, const SweepSettings &overrides)
{
    const platform::FileRead read = platform::ReadWholeFile(path);
    QString message;
    switch (read.fault) {
    case platform::FileRead::Fault::None:
        // The path doubles as the file name, so a relative calibration is looked up beside the
        // setup file.
        return ParseSetup(*read.bytes, path, base, overrides);
    case platform::FileRead::Fault::NotRegular:
        message = QCoreApplication::translate("SetupFile", "配置文件 %1 不是普通文件").arg(path);
        break;
    case platform::FileRead::Fault::TooLarge:
        message = QCoreApplication::translate("SetupFile", "配置文件 %1 太大（%2 字节，最多 %3 字节）")
                      .arg(path)
                      .arg(read.size)
                      .arg(platform::kMaxReadFileBytes);
        break;
    case platform::FileRead::Fault::CannotOpen:
    case platform::FileRead::Fault::ReadFailed:
        // The existence test runs after the failure and only picks the wording; the error kind is
        // Unreadable either way.
        message = QFileInfo::exists(path) ? QCoreApplication::translate("SetupFile", "无法读取配置文件 %1").arg(path)
                                          : QCoreApplication::translate("SetupFile", "配置文件 %1 不存在").arg(path);
        break;
    }
    // The member stays empty because the problem concerns the file as a whole.
    return {std::nullopt, SetupError{Kind::Unreadable, QString(), message}};
}

// Checks nothing and touches no file. The optional parts after the sweep bring their own leading
// comma and line break, so the text is valid JSON with any mix of them present or left out.
QByteArray SetupBytes(const engine::SweepRequest &request, const QString &calibrationText,
                      const std::vector<analysis::Limit> &limits, const std::optional<analysis::Bins> &bins)
{
    QByteArray text = "{\n";
    text += "  \"format\": " + jsonText(QLatin1String(kSetupFormatName)) + ",\n";
    text += "  \"version\": " + jsonText(kSetupFormatVersion) + ",\n";
    // Writes all six sweep members, so a file saved this way leaves nothing to the base request of
    // whoever reads it. Range, voltage and gain go out as the engine's text, which the reader
    // turns back through the matching FromText lookups.
    text += "  \"sweep\": "
            + inlineObject({{"start_hz", request.startHz},
                            {"step_hz", request.stepHz},
                            {"cycles", request.cycles},
                            {"range", engine::RangeText(request.range)},
                            {"voltage", engine::VoltageText(request.voltage)},
                            {"gain", engine::GainText(request.gain)}});
    if (!calibrationText.isEmpty())
        text += ",\n  \"calibration\": " + jsonText(calibrationText);
    if (!limits.empty()) {
        text += ",\n  \"limits\": [\n";
        // The last entry gets no comma, as JSON does not allow a trailing one.
        for (std::size_t i = 0; i < limits.size(); ++i)
            text += "    " + limitText(limits[i]) + (i + 1 < limits.size() ? ",\n" : "\n");
        text += "  ]";
    }
    if (bins) {
        QByteArray tolerances;
        // The list is empty only before its first entry, which decides whether a separator is
        // needed: 1 and 5 give "1, 5".
        for (double tolerance : bins->tolerancesPercent)
            tolerances += (tolerances.isEmpty() ? "" : ", ") + jsonText(tolerance);
        QByteArray members = inlineObject({{"quantity", analysis::QuantityName(bins->quantity)},
                                           {"at_hz", bins->atHz},
                                           {"nominal", bins->nominal}});
        // Removes the closing brace so that the tolerance list can follow as one more member; the
        // brace is put back at the end of the next line.
        members.chop(1);
        text += ",\n  \"bins\": " + members + ", \"tolerances_percent\": [" + tolerances + "]}";
    }
    return text + "\n}\n";
}

// Carries the same members as limitText but as a QJsonObject, whose keys are sorted, so it suits
// JSON output where order has no meaning. A bound added to Limit has to be added in both.
QJsonObject LimitJson(const analysis::Limit &limit)
{
    QJsonObject object{{QStringLiteral("quantity"), analysis::QuantityName(limit.quantity)}};
    if (limit.atHz) {
        object.insert(QStringLiteral("at_hz"), *limit.atHz);
    } else {
        object.insert(QStringLiteral("from_hz"), limit.fromHz);
        object.insert(QStringLiteral("to_hz"), limit.toHz);
    }
    if (limit.min)
        object.insert(QStringLiteral("min"), *limit.min);
    if (limit.max)
        object.insert(QStringLiteral("max"), *limit.max);
    if (limit.nominal)
        object.insert(QStringLiteral("nominal"), *limit.nominal);
    if (limit.tolerancePercent)
        object.insert(QStringLiteral("tolerance_percent"), *limit.tolerancePercent);
    return object;
}

QJsonObject VerdictJson(const analysis::Verdict &verdict, const std::vector<analysis::Limit> &limits)
{
    // As the part log writes values: 10 significant digits.
    const auto found = [](double value) {
        // The round trip through text does the rounding: 1/3 becomes 0.3333333333. JSON has no way
        // to write infinity or NaN, so both turn into null, while the part log spells them out.
        return std::isfinite(value) ? QJsonValue(QString::number(value, 'g', 10).toDouble())
                                    : QJsonValue(QJsonValue::Null);
    };
    QJsonArray failures;
    for (const analysis::LimitOutcome &outcome : verdict.invalid ? verdict.invalidOutcomes() : verdict.failures()) {
        // An outcome that points at no limit in the list has nothing to describe and gets no
        // entry, the same rule as in the part log.
        if (outcome.limitIndex < 0 || std::size_t(outcome.limitIndex) >= limits.size())
            continue;
        // Starts from the limit's own members and adds the findings to them, so a reader of the
        // output sees the bounds beside the value that missed them.
        QJsonObject failure = LimitJson(limits[std::size_t(outcome.limitIndex)]);
        failure.insert(QStringLiteral("value"), found(outcome.value));
        if (outcome.worstHz)
            failure.insert(QStringLiteral("worst_hz"), *outcome.worstHz);
        if (outcome.invalidHz)
            failure.insert(QStringLiteral("invalid_hz"), *outcome.invalidHz);
        failures.append(failure);
    }
    // The bin is written even without a value, as null, so consumers can count on the member being
    // there. "invalid" works the other way round and appears only when true.
    QJsonObject result{
        {QStringLiteral("pass"), verdict.pass},
        {QStringLiteral("bin"), verdict.bin ? QJsonValue(*verdict.bin) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("failures"), failures},
    };
    if (verdict.invalid)
        result.insert(QStringLiteral("invalid"), true);
    return result;
}

std::optional<QString> WriteSetupFile(const QString &path, const engine::SweepRequest &request,
                                      const QString &calibrationPath, const std::vector<analysis::Limit> &limits,
                                      const std::optional<analysis::Bins> &bins)
{
    QString calibrationText;
    // The reverse of what read does: for a setup at /data/line/a.json, /data/cal.json is stored as
    // "../cal.json", so the two files can be moved together. An empty path leaves the text empty,
    // which makes SetupBytes omit the member.
    if (!calibrationPath.isEmpty())
        calibrationText = QDir(QFileInfo(path).absolutePath()).relativeFilePath(calibrationPath);
    QString reason;
    // The full contents are built in memory before the file is touched.
    if (!platform::WriteWholeFile(path, SetupBytes(request, calibrationText, limits, bins), &reason))
        return QCoreApplication::translate("SetupFile", "无法写入配置文件 %1：%2").arg(path, reason);
    return std::nullopt;
}

}  // namespace na::formats
