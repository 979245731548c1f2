/*
 * Reads a marker off an impedance trace and compares two such readings. ReadMarker finds the
 * neighbouring points by binary search, so the trace's frequencies must ascend, and interpolates
 * each quantity from its values there. DeltaOf subtracts two readings and leaves the phase to
 * PhaseDifference.
 */
#include "markerreading.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace na::analysis {

std::optional<MarkerReading> ReadMarker(const ImpedanceTrace &trace, TraceQuantity quantity, double frequencyHz)
{
    const std::span<const double> f(trace.frequencyHz);
    // Written as a negated test so that a NaN frequency is turned away too; past it, lower_bound
    // cannot return the end.
    if (f.empty() || !(frequencyHz >= f.front() && frequencyHz <= f.back()))
        return std::nullopt;
    // The two points around the frequency (one on a point's own): only
    // their values are worked out, so a marker follows the mouse cheaply.
    const std::size_t above = std::size_t(std::lower_bound(f.begin(), f.end(), frequencyHz) - f.begin());
    const std::size_t below = above > 0 && f[above] != frequencyHz ? above - 1 : above;
    const std::array<double, 2> around{f[below], f[above]};
    const std::span<const double> pair(around.data(), below == above ? 1 : 2);
    const auto at = [&](TraceQuantity q) {
        const std::array<double, 2> values{QuantityValue(q, trace.impedanceOhm[below], f[below]),
                                           QuantityValue(q, trace.impedanceOhm[above], f[above])};
        return *InterpolateAt(pair, std::span<const double>(values.data(), pair.size()), frequencyHz);
    };
    MarkerReading r;
    r.frequencyHz = frequencyHz;
    r.magnitudeOhm = at(TraceQuantity::Magnitude);
    r.phaseDeg = at(TraceQuantity::Phase);
    r.rOhm = at(TraceQuantity::Resistance);
    r.xOhm = at(TraceQuantity::Reactance);
    r.value = at(quantity);
    return r;
}

MarkerDelta DeltaOf(const MarkerReading &marker, const MarkerReading &reference)
{
    MarkerDelta d;
    d.frequencyHz = marker.frequencyHz - reference.frequencyHz;
    d.magnitudeOhm = marker.magnitudeOhm - reference.magnitudeOhm;
    d.phaseDeg = PhaseDifference(marker.phaseDeg, reference.phaseDeg);
    // A reference of zero ohms gives infinity, or NaN when both magnitudes are zero.
    d.ratio = marker.magnitudeOhm / reference.magnitudeOhm;
    return d;
}

double PhaseDifference(double aDeg, double bDeg)
{
    // fmod leaves a value strictly between -360 and 360, so one turn is enough: 170 against -170
    // gives 340, then -20.
    double d = std::fmod(aDeg - bDeg, 360.0);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

}  // namespace na::analysis
