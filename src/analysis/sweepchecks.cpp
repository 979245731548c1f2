/*
 * Judges a sweep from its raw parts and the values derived from them. Both sweep checks look for a
 * bad raw point first and return at once on finding one, then hold the derived values against the
 * limits in the header. The spans are walked separately, not paired by index, and an empty span
 * raises no objection.
 */
#include "analysis/sweepchecks.h"

#include <algorithm>
#include <cmath>

namespace na::analysis {

namespace {

bool atLimit(double part) { return part >= 32767.0 || part <= -32768.0; }

}  // namespace

bool Saturated(const engine::RawParts &raw) { return atLimit(raw.re) || atLimit(raw.im); }

bool Silent(const engine::RawParts &raw) { return raw.re == 0.0 && raw.im == 0.0; }

bool MeasurementOutOfRange(std::span<const engine::RawParts> raw, std::span<const double> magnitudeOhm,
                           double standardOhm)
{
    if (std::any_of(raw.begin(), raw.end(), Saturated))
        return true;
    // A standard of 1000 ohm accepts 10 to 10000 ohm, both ends included.
    const double above = standardOhm * kAboveRangeFactor;
    const double below = standardOhm / kBelowRangeFactor;
    // Written so that NaN counts as outside.
    return std::any_of(magnitudeOhm.begin(), magnitudeOhm.end(),
                       [&](double m) { return !(m <= above && m >= below); });
}

bool CalibrationDoubtful(std::span<const engine::RawParts> raw, std::span<const double> magnitudeFactor,
                         std::span<const double> phaseOffsetDeg)
{
    if (std::any_of(raw.begin(), raw.end(), [](const engine::RawParts &p) { return Saturated(p) || Silent(p); }))
        return true;
    // On an empty span minmax_element returns end iterators, which must not be dereferenced.
    if (!magnitudeFactor.empty()) {
        const auto [low, high] = std::minmax_element(magnitudeFactor.begin(), magnitudeFactor.end());
        const bool usable = std::all_of(magnitudeFactor.begin(), magnitudeFactor.end(),
                                        [](double f) { return std::isfinite(f) && f > 0.0; });
        // Factors from 1.0 to 2.0 still pass; the spread must exceed the ratio.
        if (!usable || *high > *low * kFactorSpread)
            return true;
    }
    // The negated comparison makes a NaN offset doubtful too.
    return std::any_of(phaseOffsetDeg.begin(), phaseOffsetDeg.end(),
                       [](double p) { return !(std::fabs(p) <= kResistorPhaseDeg); });
}

}  // namespace na::analysis
