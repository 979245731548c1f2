/*
 * Reads and writes the standard resistors and the averaging count as text in the settings store.
 * Loading does not trust the stored text: a standard goes through the same ReadStandardText() as
 * typed input and falls back to its nominal value, and a count falls back to 1. Saving does no
 * such check, so a refused value shows only at the next load.
 */
#include "engine/accuracysettings.h"

#include "numeric/numtext.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace na::engine {

namespace {

const QString kStandardsGroup = QStringLiteral("standards");
const QString kMeasurementGroup = QStringLiteral("measurement");
const QString kAveragesKey = QStringLiteral("Averages");
constexpr double kStandardTolerance = 0.2;

}  // namespace

OhmSpan StandardSpan(Range range)
{
    const double nominal = NominalStandardOhms(range);
    return {nominal * (1 - kStandardTolerance), nominal * (1 + kStandardTolerance)};
}

std::optional<double> ReadStandardText(Range range, const QString &text, QString *error)
{
    // The pattern is anchored at both ends, so stray text such as "1k5" fails as a whole. Group 1
    // is the number, group 2 the multiplier; the ohm sign is matched but not captured.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*([kKM]?)\\s*(?:\\x{03A9}|\\x{2126}|ohm)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(text);
    // Text that does not match leaves NaN, which the finite check below refuses along with a
    // number too large for a double.
    double ohms = std::nan("");
    if (m.hasMatch()) {
        ohms = m.captured(1).toDouble();
        const QString suffix = m.captured(2);
        if (suffix.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0)
            ohms *= 1e3;
        else if (suffix == QLatin1String("M"))
            ohms *= 1e6;
    }
    // The span applies after the multiplier: for the 1K range "1.01k" becomes 1010 and lies within
    // 800 to 1200, while a bare "1" is refused.
    const OhmSpan span = StandardSpan(range);
    if (std::isfinite(ohms) && ohms > 0 && ohms >= span.low && ohms <= span.high)
        return ohms;
    if (error)
        *error = QCoreApplication::translate("AccuracySettings", "%1 的标准电阻应为 %2 到 %3 Ω 之间的数，却是“%4”。")
                     .arg(RangeText(range), numeric::PlainNumberText(span.low), numeric::PlainNumberText(span.high),
                          text.trimmed());
    return std::nullopt;
}

QString StandardText(double ohms) { return numeric::PlainNumberText(ohms); }

QString StandardKey(Range range) { return RangeName(range); }

std::array<double, kRanges> LoadStandards(platform::SettingsStore &store, const QString &app)
{
    std::array<double, kRanges> ohms{};
    for (Range range : kAllRanges) {
        const QString text = store.getSetting(app, kStandardsGroup, StandardKey(range), QString());
        // Nothing stored reads as an empty text, which has no digit and so ends at the nominal
        // value. Each range falls back on its own.
        ohms[std::size_t(range)] = ReadStandardText(range, text).value_or(NominalStandardOhms(range));
    }
    return ohms;
}

bool SaveStandards(platform::SettingsStore &store, const QString &app, const std::array<double, kRanges> &ohms)
{
    platform::SettingsStore::Values values;
    for (Range range : kAllRanges)
        values.append({StandardKey(range), StandardText(ohms[std::size_t(range)])});
    return store.saveSettings(app, kStandardsGroup, values);
}

int LoadAverages(platform::SettingsStore &store, const QString &app)
{
    bool ok = false;
    const int n = store.getSetting(app, kMeasurementGroup, kAveragesKey, QStringLiteral("1")).trimmed().toInt(&ok);
    // The number must be one of the offered choices, not just within bounds: "8" gives 8, while
    // "3" or "abc" gives 1.
    if (!ok || std::find(kAverageChoices.begin(), kAverageChoices.end(), n) == kAverageChoices.end())
        return 1;
    return n;
}

bool SaveAverages(platform::SettingsStore &store, const QString &app, int sweeps)
{
    // A count outside kAverageChoices is written as given, but LoadAverages() reads it back as 1.
    return store.saveSetting(app, kMeasurementGroup, kAveragesKey, QString::number(sweeps));
}

}  // namespace na::engine
