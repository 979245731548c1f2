/*
 * Turns one simulation text into checked settings and writes them to an instrument. The text is
 * cut at semicolons: the first part has to be a load, and the later ones are name=value pairs
 * whose values go through the single-value parsers, which also work on their own. The first bad
 * part ends the reading with nullopt, so a caller gets a complete set or none. Applying is a
 * separate step, and parsing touches no instrument.
 */
#include "simulationsettings.h"

#include "sim/ptyinstrument.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace na::sim {

namespace {

std::optional<double> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

}  // namespace

std::optional<double> SimulationSettings::parseFixture(const QString &text, QString *error)
{
    QString why;
    const auto farads = LoadModel::parseCapacitance(text, &why);
    if (!farads)
        return fail(error, QStringLiteral("夹具电容“%1”无效：%2").arg(text.trimmed(), why));
    return farads;
}

std::optional<double> SimulationSettings::parseTemperature(const QString &text, QString *error)
{
    bool ok = false;
    const double celsius = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(celsius))
        return fail(error, QStringLiteral("温度“%1”不是数值").arg(text.trimmed()));
    // The field holds 1/128 °C in 16 bits.
    const double raw = std::round(celsius * 128.0);
    // The check is on the rounded count, so 255.996 (32767.49, rounds to 32767) passes and 255.997
    // (32767.62, rounds to 32768) does not. The value returned is the unrounded one.
    if (raw < -32768.0 || raw > 32767.0)
        return fail(error, QStringLiteral("温度“%1”超出 -256 至 255.99 °C").arg(text.trimmed()));
    return celsius;
}

std::optional<double> SimulationSettings::parseNoise(const QString &text, QString *error)
{
    QString t = text.trimmed();
    double factor = 1.0;
    // "0.5%" becomes 0.5 * 0.01 = 0.005. The range check comes after the scaling, so "100%" passes
    // as 1 while a plain "5" fails.
    if (t.endsWith(QLatin1Char('%'))) {
        t.chop(1);
        factor = 0.01;
    }
    bool ok = false;
    const double fraction = t.trimmed().toDouble(&ok) * factor;
    if (!ok || !std::isfinite(fraction) || fraction < 0 || fraction > 1)
        return fail(error, QStringLiteral("噪声“%1”应为 0 至 1 的比例或 0% 至 100%").arg(text.trimmed()));
    return fraction;
}

std::optional<std::uint32_t> SimulationSettings::parseSeed(const QString &text, QString *error)
{
    bool ok = false;
    // Read as 64 bits so that 4294967296 arrives whole and fails the range check, where a cast
    // alone would wrap it to 0.
    const qulonglong v = text.trimmed().toULongLong(&ok);
    if (!ok || v > 0xFFFFFFFFull) {
        if (error)
            *error = QStringLiteral("随机种子“%1”应为 0 至 4294967295 的整数").arg(text.trimmed());
        return std::nullopt;
    }
    return std::uint32_t(v);
}

std::optional<SimulationSettings> SimulationSettings::parse(const QString &text, QString *error)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    SimulationSettings s;
    // split() gives at least one part even for an empty text, so first() is valid here.
    const auto load = LoadModel::parse(parts.first(), error);
    if (!load)
        return std::nullopt;
    s.load = *load;

    auto bad = [error](const QString &message) -> std::optional<SimulationSettings> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Holds lower-cased names, so "Seed=1;seed=2" counts as a repeat.
    QSet<QString> seen;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty())
            continue;  // as after a last semicolon
        // Only the first "=" separates; a later one stays in the value and is left to its parser.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return bad(QStringLiteral("设置“%1”缺少“=”和数值").arg(part));
        const QString name = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (seen.contains(name))
            return bad(QStringLiteral("设置“%1”重复").arg(name));
        seen.insert(name);
        QString why;
        if (name == QLatin1String("fixture")) {
            const auto v = parseFixture(value, &why);
            if (!v)
                return bad(why);
            s.fixtureFarads = *v;
        } else if (name == QLatin1String("temperature")) {
            const auto v = parseTemperature(value, &why);
            if (!v)
                return bad(why);
            s.celsius = *v;
        } else if (name == QLatin1String("noise")) {
            const auto v = parseNoise(value, &why);
            if (!v)
                return bad(why);
            s.noise = *v;
        } else if (name == QLatin1String("seed")) {
            const auto v = parseSeed(value, &why);
            if (!v)
                return bad(why);
            s.seed = *v;
        } else {
            return bad(QStringLiteral("没有设置“%1”（可用 fixture、temperature、noise、seed）")
                           .arg(part.left(eq).trimmed()));
        }
    }
    return s;
}

// Settings the text left out are written too, with their defaults: applying a plain "1k" also sets
// the fixture and noise to 0. Only a missing seed leaves the instrument's generators as they are.
void SimulationSettings::applyTo(Instrument &instrument) const
{
    instrument.setLoad(load);
    instrument.setFixture(fixtureFarads);
    instrument.setTemperature(celsius);
    instrument.setNoise(noise);
    if (seed) {
        instrument.setNoiseSeed(*seed);
        instrument.setGarbageSeed(*seed);
    }
}

// Call this on the instrument's own thread, since these setters are not among its cross-thread
// methods. setSeed() covers both noise and garbage, hence one call here.
void SimulationSettings::applyTo(PtyInstrument &instrument) const
{
    instrument.setLoad(load);
    instrument.setFixture(fixtureFarads);
    instrument.setTemperature(celsius);
    instrument.setNoise(noise);
    if (seed)
        instrument.setSeed(*seed);
}

}  // namespace na::sim
