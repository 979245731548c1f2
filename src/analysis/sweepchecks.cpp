/*
 * Judges raw converter parts and the values computed from them, and turns an unreadable sweep into
 * at most one setting to change. MeasurementOutOfRange and CalibrationDoubtful look through the
 * raw parts first and turn to the computed values only when those raise nothing. SuggestSetting
 * calls neither: it works from the validity already attached to each point and compares with the
 * range limits itself, so a change to how the limits are applied belongs in both places.
 * SuggestionText words its result. No state is kept between calls.
 */
#include "analysis/sweepchecks.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace na::analysis {

namespace {

// The parts are doubles, so 32766.5 still counts as a reading; NaN fails both comparisons and is
// not at a limit.
bool atLimit(double part) { return part >= 32767.0 || part <= -32768.0; }

}  // namespace

bool Saturated(const engine::RawParts &raw) { return atLimit(raw.re) || atLimit(raw.im); }

bool Silent(const engine::RawParts &raw) { return raw.re == 0.0 && raw.im == 0.0; }

bool MeasurementOutOfRange(std::span<const engine::RawParts> raw, std::span<const double> magnitudeOhm,
                           std::optional<double> standardOhm)
{
    if (std::any_of(raw.begin(), raw.end(), [](const engine::RawParts &p) { return Saturated(p) || Silent(p); }))
        return true;
    if (!standardOhm)
        return false;
    // For a standard of 1000 the limits are 10000 and 10, and a |Z| exactly on either one is still
    // inside.
    const double above = *standardOhm * kAboveRangeFactor;
    const double below = *standardOhm / kBelowRangeFactor;
    // Written so that NaN counts as outside.
    return std::any_of(magnitudeOhm.begin(), magnitudeOhm.end(),
                       [&](double m) { return !(m <= above && m >= below); });
}

bool CalibrationDoubtful(std::span<const engine::RawParts> raw, std::span<const double> magnitudeFactor,
                         std::span<const double> phaseOffsetDeg)
{
    if (std::any_of(raw.begin(), raw.end(), [](const engine::RawParts &p) { return Saturated(p) || Silent(p); }))
        return true;
    // minmax_element returns the end iterator for an empty span, which must not be dereferenced.
    if (!magnitudeFactor.empty()) {
        const auto [low, high] = std::minmax_element(magnitudeFactor.begin(), magnitudeFactor.end());
        const bool usable = std::all_of(magnitudeFactor.begin(), magnitudeFactor.end(),
                                        [](double f) { return std::isfinite(f) && f > 0.0; });
        // `usable` is tested first because a NaN breaks the ordering minmax_element relies on.
        // Factors 1.0 and 2.0 pass; 1.0 and 2.1 do not.
        if (!usable || *high > *low * kFactorSpread)
            return true;
    }
    // The negated comparison makes a NaN offset doubtful; exactly 45 or -45 passes.
    return std::any_of(phaseOffsetDeg.begin(), phaseOffsetDeg.end(),
                       [](double p) { return !(std::fabs(p) <= kResistorPhaseDeg); });
}

std::optional<SettingSuggestion> SuggestSetting(const engine::SweepRequest &request,
                                                std::span<const double> magnitudeOhm,
                                                std::span<const engine::PointQuality> quality,
                                                std::optional<double> standardOhm)
{
    using engine::PointValidity;
    bool tooLow = false;
    bool tooHigh = false;
    bool lowOnlySaturated = true;  // every point too low is saturated
    bool saturated = false;
    // Stays infinite when every received point is without signal, so the lower limit in holdsAll
    // then rules out no range.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0;
    const std::size_t count = std::min(magnitudeOhm.size(), quality.size());
    for (std::size_t n = 0; n < count; ++n) {
        const PointValidity validity = quality[n].validity;
        // A damaged point's |Z| was never a reading.
        if (validity == PointValidity::Missing || validity == PointValidity::Damaged)
            continue;
        const double m = magnitudeOhm[n];
        // One NaN among the received points gives up the whole suggestion, since neither `lowest`
        // nor `highest` could be relied on.
        if (std::isnan(m))
            return std::nullopt;
        // A point without signal has a |Z| all the same (its raw taken as
        // 0.1): a floor of the load's, which the span must reach.
        highest = std::max(highest, m);
        // Leaves before `lowest` is updated: a floor can raise what the span must reach but says
        // nothing about how small the load is.
        if (validity == PointValidity::NoSignal) {
            tooHigh = true;
            continue;
        }
        lowest = std::min(lowest, m);
        // Leaves before the limits are compared, because a clipped |Z| comes out too high and
        // could wrongly set tooHigh.
        if (validity == PointValidity::Saturated) {
            tooLow = saturated = true;
            continue;
        }
        if (!standardOhm)
            continue;
        if (m > *standardOhm * kAboveRangeFactor)
            tooHigh = true;
        // One unsaturated low point rules out the gain and voltage advice below, as neither moves
        // the span.
        if (m < *standardOhm / kBelowRangeFactor) {
            tooLow = true;
            lowOnlySaturated = false;
        }
    }
    if (tooLow == tooHigh)  // reads, or lies both ways
        return std::nullopt;

    // An uncalibrated slot's |Z| says only which way the load lies: the next
    // range that way.
    const auto holdsAll = [&](engine::Range range) {
        if (!standardOhm)
            return true;
        // For a nominal standard of 10000 the span is 100 to 100000, so a sweep whose lowest |Z|
        // is 50 is refused whatever its highest.
        const double standard = engine::NominalStandardOhms(range);
        return lowest >= standard / kBelowRangeFactor && highest <= standard * kAboveRangeFactor;
    };
    const int current = int(request.range);
    const int way = tooHigh ? 1 : -1;
    // Starts one step from the current range, so that range is never suggested and the first fit
    // is the nearest. The casts need Range values to run from 0 in the order of kAllRanges, with
    // rising standards.
    for (int r = current + way; r >= 0 && r < int(engine::kAllRanges.size()); r += way) {
        if (holdsAll(engine::Range(r)))
            return engine::Range(r);
    }
    // Reached when no range that way fits; on the lowest range with a low load the loop above has
    // not run at all.
    if (!tooLow || !saturated || !lowOnlySaturated || request.range != engine::kAllRanges.front())
        return std::nullopt;
    if (request.gain == engine::Gain::X5)
        return engine::Gain::X1;
    // The guard keeps the cast from passing the last voltage; adding 1 lowers the output only
    // while the enum runs from high to low.
    if (request.voltage != engine::kAllVoltages.back())
        return engine::Voltage(int(request.voltage) + 1);
    return std::nullopt;
}

QString SuggestionText(const SettingSuggestion &suggestion)
{
    // One overload per alternative of SettingSuggestion; std::visit needs them all, so a new
    // alternative needs its own here. Each fills %1 after the lookup, which keeps the translation
    // key constant.
    struct Text {
        QString operator()(engine::Range r) const
        {
            return QCoreApplication::translate("SweepChecks", "（建议使用 %1 量程）").arg(engine::RangeText(r));
        }
        QString operator()(engine::Gain g) const
        {
            return QCoreApplication::translate("SweepChecks", "（建议把输入增益改为 %1）").arg(engine::GainText(g));
        }
        QString operator()(engine::Voltage v) const
        {
            return QCoreApplication::translate("SweepChecks", "（建议把输出电压改为 %1）").arg(engine::VoltageText(v));
        }
    };
    return std::visit(Text{}, suggestion);
}

}  // namespace na::analysis
