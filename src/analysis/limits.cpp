/*
 * Judges a measured sweep against limits, sorts a passing part into a tolerance bin and words the
 * outcome. A nominal frequency becomes a SweepPosition, from which quantityAt interpolates the
 * impedance and computes the quantity; band limits visit the measured points inside them instead
 * and keep the worst. Evaluate gathers one LimitOutcome per limit, and an untrusted point
 * overrides both pass and bin. The text functions take the bounds in the same precedence as
 * LimitHolds, so a message names the bound that was applied. VerdictText needs the same limits
 * list that Evaluate was given, since outcomes refer to it by index.
 */
#include "limits.h"

#include "impedance.h"
#include "numeric/constants.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace na::analysis {

namespace {

using engine::kSweepPointCount;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Frequencies closer than this are the same frequency: a limit written at a
// point's frequency lands on that point despite the rounding of start + n * step.
constexpr double kSameHz = 1e-6;

// The name is the fixed key that QuantityName and QuantityFromName exchange; the symbol is for
// display and passes through translation.
struct QuantityInfo {
    Quantity quantity;
    const char *name;
    const char *symbol;  // UTF-8; the words among them are source texts of "Limits"
};

// Lookups search by quantity or by name, so rows may be reordered, except that the first one is
// also the fallback of infoOf.
constexpr QuantityInfo kQuantities[] = {
    {Quantity::MagnitudeOhm, "magnitude_ohm", "|Z|"},
    {Quantity::PhaseDeg, "phase_deg", QT_TRANSLATE_NOOP("Limits", "相位")},
    {Quantity::ResistanceOhm, "resistance_ohm", "R"},
    {Quantity::ReactanceOhm, "reactance_ohm", "X"},
    {Quantity::InductanceH, "inductance_h", "L"},
    {Quantity::CapacitanceF, "capacitance_f", "C"},
    {Quantity::Q, "q", "Q"},
    {Quantity::D, "d", "D"},
};

const QuantityInfo &infoOf(Quantity quantity)
{
    for (const QuantityInfo &info : kQuantities)
        if (info.quantity == quantity)
            return info;
    return kQuantities[0];
}

// With a negative step this is the lowest frequency of the sweep, not the highest, so callers must
// order it against startHz themselves.
double lastHz(const engine::SweepRequest &request) { return request.frequencyHz(kSweepPointCount - 1); }

// The index of the point at frequencyHz, or -1 when no point lies there.
int pointAt(const engine::SweepRequest &request, double frequencyHz)
{
    // The lowest matching index wins, which settles the case of a sweep whose points share one
    // frequency.
    for (int n = 0; n < kSweepPointCount; ++n)
        if (std::abs(request.frequencyHz(n) - frequencyHz) <= kSameHz)
            return n;
    return -1;
}

std::complex<double> impedanceOfPoint(const engine::MeasuredSweep &sweep, int n)
{
    const std::size_t i = std::size_t(n);
    return ImpedanceOf(sweep.magnitudeOhm.at(i), sweep.phaseDeg.at(i));
}

// The absolute value keeps the tolerance positive for a negative nominal: 5 % of -200 is 10, which
// allows -210 to -190.
double toleranceOf(double nominal, double tolerancePercent)
{
    return tolerancePercent * std::abs(nominal) / 100;
}

// How far value lies inside the limit's bounds (negative beyond a bound, -inf
// for NaN); the worst point of a band is the one with the least.
double marginOf(const Limit &limit, double value)
{
    if (std::isnan(value))
        return -kInf;
    if (limit.nominal) {
        // For a nominal of 100 with 5 %, a value of 103 has the margin 5 - 3 = 2 and a value of
        // 107 has 5 - 7 = -2.
        const double margin = toleranceOf(*limit.nominal, limit.tolerancePercent.value_or(0))
                              - std::abs(value - *limit.nominal);
        // Infinite operands can cancel to NaN, which would compare false against every other
        // margin and hide the point, so it counts as the worst.
        return std::isnan(margin) ? -kInf : margin;
    }
    // The nearer bound decides: with 900 and 1100, a value of 1080 has 180 and 20 to spare and
    // gets 20. With no bound set the margin stays infinite.
    double margin = kInf;
    if (limit.min)
        margin = std::min(margin, value - *limit.min);
    if (limit.max)
        margin = std::min(margin, *limit.max - value);
    return std::isnan(margin) ? -kInf : margin;
}

// Numbers for a reader: six significant digits, no exponent for ordinary sizes,
// no trailing zeros ("1234", "723.432", "0.00138").
QString shortNumber(double value, int digits = 6)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Zero has to leave before the logarithm, whose -inf cannot be converted to an int.
    if (value == 0)
        return QStringLiteral("0");
    const int exponent = int(std::floor(std::log10(std::abs(value))));
    if (exponent < -4 || exponent > 9)
        return QString::number(value, 'g', digits);
    // 723.4321 has exponent 2 and gets 6 - 1 - 2 = 3 decimals, "723.432". From a million up the
    // count is held at 0, so 1234567 keeps all its digits instead of being rounded to six.
    QString text = QString::number(value, 'f', std::max(0, digits - 1 - exponent));
    // Zeros are cut only behind a decimal point; otherwise 1200 would shrink to 12.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// A value split into its number and its unit text ("22", " nF").
struct ValueParts {
    QString number;
    QString unit;
};

// Only L and C get a prefix; ohms, degrees and ratios are written in their base unit at any size.
ValueParts valueParts(Quantity quantity, double value)
{
    switch (quantity) {
    case Quantity::MagnitudeOhm:
    case Quantity::ResistanceOhm:
    case Quantity::ReactanceOhm: return {shortNumber(value), QStringLiteral(" Ω")};
    case Quantity::PhaseDeg: return {shortNumber(value), QStringLiteral("°")};
    case Quantity::Q:
    case Quantity::D: return {shortNumber(value), QString()};
    case Quantity::InductanceH:
    case Quantity::CapacitanceF: break;
    }
    const QString base = quantity == Quantity::InductanceH ? QStringLiteral("H") : QStringLiteral("F");
    // Zero and non-finite values have no usable logarithm to pick a prefix from, so they take the
    // bare unit.
    if (!std::isfinite(value) || value == 0)
        return {shortNumber(value), QLatin1Char(' ') + base};
    // Parts are sized in pF .. H; the prefix keeps the number between 1 and 1000.
    static const QString prefixes[] = {QStringLiteral("p"), QStringLiteral("n"), QStringLiteral("µ"),
                                       QStringLiteral("m"), QString()};
    // 2.2e-8 F has log10 of about -7.66, a third of which is -2.55 and floors to -3: the prefix is
    // "n" and the number 22. The clamp keeps the index inside the table, so values under 1e-12
    // stay in "p" with a number below 1, and those of 1000 or more stay without a prefix.
    const int group = std::clamp(int(std::floor(std::log10(std::abs(value)) / 3)), -4, 0);
    return {shortNumber(value / std::pow(10.0, 3 * group)), QLatin1Char(' ') + prefixes[group + 4] + base};
}

QString joined(const ValueParts &parts) { return parts.number + parts.unit; }

// "900 … 1100 Ω"; each end with its unit when they differ ("900 pF … 1.2 nF").
QString spanText(Quantity quantity, double low, double high)
{
    const ValueParts lo = valueParts(quantity, low);
    const ValueParts hi = valueParts(quantity, high);
    if (lo.unit == hi.unit)
        return lo.number + QStringLiteral(" … ") + hi.number + hi.unit;
    return joined(lo) + QStringLiteral(" … ") + joined(hi);
}

// The limit must have a nominal, which is read here unchecked; a tolerance that was not given
// shows as 0.
QString nominalText(const Limit &limit)
{
    return QuantityValueText(limit.quantity, *limit.nominal) + QStringLiteral(" ± ")
           + shortNumber(limit.tolerancePercent.value_or(0)) + QLatin1Char('%');
}

QString placeText(const Limit &limit)
{
    return (limit.isBand() ? QCoreApplication::translate("Limits", "%1 内") : QCoreApplication::translate("Limits", "%1 处")).arg(LimitPlaceText(limit));
}

}  // namespace

QString QuantityName(Quantity quantity) { return QString::fromUtf8(infoOf(quantity).name); }

// The match is exact and case-sensitive, and the translated symbols are not accepted.
std::optional<Quantity> QuantityFromName(const QString &name)
{
    for (const QuantityInfo &info : kQuantities)
        if (name == QLatin1String(info.name))
            return info.quantity;
    return std::nullopt;
}

// L and C are computed whatever the sign of X, unlike an equivalent circuit that drops the
// element. An inductive point therefore gets a negative C, which a lower bound above 0 rejects. A
// zero divisor gives an infinity, or NaN for 0 / 0 as in Q of z = 0, and NaN holds no limit.
double QuantityValue(Quantity quantity, std::complex<double> z, double frequencyHz)
{
    const double r = z.real();
    const double x = z.imag();
    const double omega = 2 * std::numbers::pi * frequencyHz;
    switch (quantity) {
    case Quantity::MagnitudeOhm: return std::hypot(r, x);
    // The inverse of the phase-to-R/X conversion, so a point reads its own phase.
    case Quantity::PhaseDeg: return std::atan2(x, r) * 180 / numeric::kInstrumentPi;
    case Quantity::ResistanceOhm: return r;
    case Quantity::ReactanceOhm: return x;
    case Quantity::InductanceH: return x / omega;
    case Quantity::CapacitanceF: return -1 / (omega * x);
    case Quantity::Q: return std::abs(x) / r;
    case Quantity::D: return r / std::abs(x);
    }
    return kNaN;
}

bool SweepCovers(const engine::SweepRequest &request, double frequencyHz)
{
    // Taking both ends in order lets a falling sweep cover the same range as a rising one.
    const double low = std::min(request.startHz, lastHz(request));
    const double high = std::max(request.startHz, lastHz(request));
    return frequencyHz >= low - kSameHz && frequencyHz <= high + kSameHz;
}

// The band edges have the same slack as in EvaluateLimit, so this counts exactly the points a band
// limit would judge. It is 0 for a band that falls between two points.
int BandPointCount(const engine::SweepRequest &request, double fromHz, double toHz)
{
    int count = 0;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const double f = request.frequencyHz(n);
        if (f >= fromHz - kSameHz && f <= toHz + kSameHz)
            ++count;
    }
    return count;
}

namespace {

// Where a nominal frequency lies in the sweep: t of the way from point n to
// point n + 1 (t = 0 on a point).
struct SweepPosition {
    int n = 0;
    double t = 0;
};

std::optional<SweepPosition> positionOf(const engine::SweepRequest &request, double frequencyHz)
{
    if (!SweepCovers(request, frequencyHz))
        return std::nullopt;
    // An exact hit is tried before any division, so a limit on a point gives t = 0 and reads that
    // point alone, free of its neighbours' values and validity.
    if (const int n = pointAt(request, frequencyHz); n >= 0)
        return SweepPosition{n, 0};
    // A zero step leaves no interval to divide by.
    if (request.stepHz == 0)
        return std::nullopt;
    // For a start of 1000 Hz and a step of 100, 1250 Hz gives 2.5, so n = 2 and t = (1250 - 1200)
    // / 100 = 0.5. A negative step works alike, because both differences change sign. The upper
    // clamp keeps n + 1 a real point even when the frequency lies just past the end.
    const int n = std::clamp(int(std::floor((frequencyHz - request.startHz) / request.stepHz)), 0,
                             kSweepPointCount - 2);
    const double f0 = request.frequencyHz(n);
    return SweepPosition{n, (frequencyHz - f0) / (request.frequencyHz(n + 1) - f0)};
}

// Missing is grouped with Valid: it does not make a verdict invalid, and such a point is judged by
// its value alone.
bool untrusted(const engine::MeasuredSweep &sweep, int n)
{
    switch (sweep.quality.at(std::size_t(n)).validity) {
    case engine::PointValidity::Saturated:
    case engine::PointValidity::NoSignal:
    case engine::PointValidity::Weak:
    case engine::PointValidity::Damaged: return true;
    case engine::PointValidity::Missing:
    case engine::PointValidity::Valid: return false;
    }
    return false;
}

// The nominal frequency of the first point a place of the sweep is read from
// that cannot be trusted: the point itself, or either neighbour between two.
std::optional<double> untrustedAt(const engine::MeasuredSweep &sweep, const SweepPosition &at)
{
    for (const int n : {at.n, at.n + 1}) {
        // At t = 0 the next point contributes nothing to the value, and after the last point it
        // does not exist, so its index must not reach untrusted.
        if (n == at.n + 1 && at.t == 0)
            break;
        if (untrusted(sweep, n))
            return sweep.request.frequencyHz(n);
    }
    return std::nullopt;
}

// valueOf is called for n + 1 only when t is not 0, which is what allows a position on the last
// point.
template <typename Value, typename Of>
Value interpolated(const SweepPosition &at, Of valueOf)
{
    const Value v0 = valueOf(at.n);
    if (at.t == 0)
        return v0;
    return v0 + at.t * (valueOf(at.n + 1) - v0);
}

// The quantity at a place of the sweep, from its impedance there and the
// frequency the instrument made there: L and C take the real frequency.
double quantityAt(Quantity quantity, const engine::MeasuredSweep &sweep, const SweepPosition &at)
{
    // Impedance and frequency are interpolated first and the quantity computed from the results.
    // Interpolating the quantity itself would give other numbers, since L, C, Q and D are not
    // linear in them.
    const auto z = interpolated<std::complex<double>>(at, [&](int n) { return impedanceOfPoint(sweep, n); });
    const auto hz = interpolated<double>(at, [&](int n) { return sweep.request.synthesisedHz(n); });
    return QuantityValue(quantity, z, hz);
}

}  // namespace

// Validity is not looked at here, so a caller also gets a number where the points cannot be
// trusted.
std::optional<std::complex<double>> ImpedanceAt(const engine::MeasuredSweep &sweep, double frequencyHz)
{
    const std::optional<SweepPosition> at = positionOf(sweep.request, frequencyHz);
    if (!at)
        return std::nullopt;
    return interpolated<std::complex<double>>(*at, [&](int n) { return impedanceOfPoint(sweep, n); });
}

// A nominal takes precedence, and min and max are then ignored. Bounds are inclusive, a nominal
// without a tolerance accepts only the exact value, and a limit with no bounds accepts every
// number except NaN.
bool LimitHolds(const Limit &limit, double value)
{
    if (std::isnan(value))
        return false;
    if (limit.nominal)
        return std::abs(value - *limit.nominal)
               <= toleranceOf(*limit.nominal, limit.tolerancePercent.value_or(0));
    return (!limit.min || value >= *limit.min) && (!limit.max || value <= *limit.max);
}

// The first tolerance that fits wins, so they have to rise for the tightest bin to be found. With
// a nominal of 100 and tolerances of 1, 5 and 10 %, 103 falls in bin 2 and 120 in none, which is
// 0. NaN fails each comparison and also gives 0.
int BinOf(const Bins &bins, double value)
{
    for (std::size_t k = 0; k < bins.tolerancesPercent.size(); ++k)
        if (std::abs(value - bins.nominal) <= toleranceOf(bins.nominal, bins.tolerancesPercent[k]))
            return int(k) + 1;
    return 0;
}

// The copies keep the order of the limits, so the first one belongs to the earliest failing limit,
// the one VerdictText reports.
std::vector<LimitOutcome> Verdict::failures() const
{
    std::vector<LimitOutcome> failed;
    std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(failed),
                 [](const LimitOutcome &outcome) { return !outcome.pass; });
    return failed;
}

std::vector<LimitOutcome> Verdict::invalidOutcomes() const
{
    std::vector<LimitOutcome> invalid;
    std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(invalid),
                 [](const LimitOutcome &outcome) { return outcome.looksAtInvalidPoint(); });
    return invalid;
}

// A single frequency is interpolated between points, while a band is judged on its measured points
// alone. Both read the value even when a point is untrusted, recording that separately in
// invalidHz.
LimitOutcome EvaluateLimit(const engine::MeasuredSweep &sweep, const Limit &limit, int limitIndex)
{
    LimitOutcome outcome;
    outcome.limitIndex = limitIndex;
    // For a place outside the sweep the value stays NaN, which makes LimitHolds fail the limit
    // below.
    outcome.value = kNaN;
    if (!limit.isBand()) {
        if (const std::optional<SweepPosition> at = positionOf(sweep.request, *limit.atHz)) {
            outcome.value = quantityAt(limit.quantity, sweep, *at);
            outcome.invalidHz = untrustedAt(sweep, *at);
        } else
            outcome.outsideSweep = true;
        outcome.pass = LimitHolds(limit, outcome.value);
        return outcome;
    }
    double worstMargin = kInf;
    bool any = false;
    for (int n = 0; n < kSweepPointCount; ++n) {
        const double f = sweep.request.frequencyHz(n);
        if (f < limit.fromHz - kSameHz || f > limit.toHz + kSameHz)
            continue;
        // This keeps the first untrusted point in sweep order, which need not be the worst one.
        if (!outcome.invalidHz && untrusted(sweep, n))
            outcome.invalidHz = f;
        const double value = quantityAt(limit.quantity, sweep, SweepPosition{n, 0});
        const double margin = marginOf(limit, value);
        // The test of any accepts the first point even when its margin is infinite, as with a
        // limit that has no bounds. The strict comparison keeps the earlier of two equally bad
        // points, and a NaN value, with its margin of -inf, cannot be displaced once taken.
        if (!any || margin < worstMargin) {
            worstMargin = margin;
            outcome.value = value;
            outcome.worstHz = f;
        }
        any = true;
    }
    outcome.outsideSweep = !any;
    // If the point with the least margin holds, the others do too, so one check settles the band.
    // A band without points fails.
    outcome.pass = any && LimitHolds(limit, outcome.value);
    return outcome;
}

Verdict Evaluate(const engine::MeasuredSweep &sweep, const std::vector<Limit> &limits,
                 const std::optional<Bins> &bins)
{
    Verdict verdict;
    // With no limits the part passes, so a call with only bins still sorts it.
    verdict.pass = true;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        verdict.outcomes.push_back(EvaluateLimit(sweep, limits[i], int(i)));
        // The loop does not stop at a failure, so failures() and invalidOutcomes() can list them
        // all.
        verdict.pass = verdict.pass && verdict.outcomes.back().pass;
        verdict.invalid = verdict.invalid || verdict.outcomes.back().looksAtInvalidPoint();
    }
    // If the bins' frequency lies outside the sweep this stays NaN, and a passing part then gets
    // bin 0 instead of a failure.
    double binsValue = kNaN;
    if (bins) {
        if (const std::optional<SweepPosition> at = positionOf(sweep.request, bins->atHz)) {
            binsValue = quantityAt(bins->quantity, sweep, *at);
            verdict.binsInvalidHz = untrustedAt(sweep, *at);
            verdict.invalid = verdict.invalid || verdict.binsInvalidHz.has_value();
        }
    }
    // A value read from a point that cannot be trusted says nothing of the part.
    if (verdict.invalid)
        verdict.pass = false;
    else if (verdict.pass && bins)
        verdict.bin = BinOf(*bins, binsValue);
    return verdict;
}

QString QuantitySymbol(Quantity quantity) { return QCoreApplication::translate("Limits", infoOf(quantity).symbol); }

QString QuantityValueText(Quantity quantity, double value) { return joined(valueParts(quantity, value)); }

// Ten digits keep the fraction of high frequencies: 1234567.25 Hz stays whole, where the default
// six would drop the .25.
QString FrequencyText(double frequencyHz) { return shortNumber(frequencyHz, 10) + QStringLiteral(" Hz"); }

// Only the upper end of a band carries the unit; a limit that is not a band must have atHz set.
QString LimitPlaceText(const Limit &limit)
{
    if (limit.isBand())
        return shortNumber(limit.fromHz, 10) + QStringLiteral(" … ") + FrequencyText(limit.toHz);
    return FrequencyText(*limit.atHz);
}

QString LimitBoundsText(const Limit &limit)
{
    if (limit.nominal)
        return nominalText(limit);
    if (limit.min && limit.max)
        return spanText(limit.quantity, *limit.min, *limit.max);
    if (limit.min)
        return QStringLiteral("≥ ") + QuantityValueText(limit.quantity, *limit.min);
    if (limit.max)
        return QStringLiteral("≤ ") + QuantityValueText(limit.quantity, *limit.max);
    return QString();
}

QString LimitText(const Limit &limit)
{
    return QCoreApplication::translate("Limits", "%1 %2：%3").arg(placeText(limit), QuantitySymbol(limit.quantity), LimitBoundsText(limit));
}

QString FailureText(const Limit &limit, const LimitOutcome &outcome)
{
    // Tested before the NaN case, because a place outside the sweep has a NaN value too and would
    // otherwise be reported as having no valid reading.
    if (outcome.outsideSweep) {
        if (limit.isBand())
            return QCoreApplication::translate("Limits", "%1 内没有测量点").arg(LimitPlaceText(limit));
        return QCoreApplication::translate("Limits", "%1 不在扫频范围内").arg(FrequencyText(*limit.atHz));
    }
    // A band names its worst point and a single limit its own frequency; the start of the band is
    // the last resort.
    const double where = outcome.worstHz ? *outcome.worstHz : limit.atHz.value_or(limit.fromHz);
    if (std::isnan(outcome.value))
        return QCoreApplication::translate("Limits", "%1 处 %2 无有效值").arg(FrequencyText(where), QuantitySymbol(limit.quantity));
    // This stays empty for a limit without bounds, but such a limit can fail only by lying outside
    // the sweep or by NaN, and both have returned above.
    QString beyond;
    if (limit.nominal)
        beyond = QCoreApplication::translate("Limits", "超出 %1").arg(nominalText(limit));
    else if (limit.min && limit.max)
        beyond = QCoreApplication::translate("Limits", "超出 %1").arg(spanText(limit.quantity, *limit.min, *limit.max));
    else if (limit.min)
        beyond = QCoreApplication::translate("Limits", "低于下限 %1").arg(QuantityValueText(limit.quantity, *limit.min));
    else if (limit.max)
        beyond = QCoreApplication::translate("Limits", "高于上限 %1").arg(QuantityValueText(limit.quantity, *limit.max));
    return QCoreApplication::translate("Limits", "%1 处 %2 = %3，%4")
        .arg(FrequencyText(where), QuantitySymbol(limit.quantity), QuantityValueText(limit.quantity, outcome.value),
             beyond);
}

QString InvalidPointText(double frequencyHz)
{
    return QCoreApplication::translate("Limits", "%1 处的测量点不可信").arg(FrequencyText(frequencyHz));
}

QString VerdictText(const Verdict &verdict, const std::vector<Limit> &limits)
{
    // Invalid comes before pass and fail, because Evaluate clears pass for an invalid verdict and
    // the text would otherwise blame the part.
    if (verdict.invalid) {
        const std::vector<LimitOutcome> invalid = verdict.invalidOutcomes();
        // A limit's untrusted point is named in preference to that of the bins, which is used when
        // no limit touched one.
        const std::optional<double> hz = invalid.empty() ? verdict.binsInvalidHz : invalid.front().invalidHz;
        if (!hz)
            return QCoreApplication::translate("Limits", "无效");
        return QCoreApplication::translate("Limits", "无效：%1，请换一个量程再测").arg(InvalidPointText(*hz));
    }
    if (verdict.pass) {
        // No bin means that sorting was not asked for; bin 0 means that it was and no tolerance
        // fitted.
        if (!verdict.bin)
            return QCoreApplication::translate("Limits", "合格");
        if (*verdict.bin == 0)
            return QCoreApplication::translate("Limits", "合格，不在任何档内");
        return QCoreApplication::translate("Limits", "合格，第 %1 档").arg(*verdict.bin);
    }
    const std::vector<LimitOutcome> failed = verdict.failures();
    // An index that does not fit the given list falls back to the bare word instead of reading
    // past its end.
    if (failed.empty() || failed.front().limitIndex < 0 || std::size_t(failed.front().limitIndex) >= limits.size())
        return QCoreApplication::translate("Limits", "不合格");
    return QCoreApplication::translate("Limits", "不合格：%1").arg(FailureText(limits[std::size_t(failed.front().limitIndex)], failed.front()));
}

}  // namespace na::analysis
