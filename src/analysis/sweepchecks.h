#pragma once
// Whether a sweep's readings can be trusted: a measurement whose load the
// range cannot read, and a calibration whose standard does not look like a
// resistor of the range. The readings are kept either way; a front end only
// tells the user.

#include "engine/deviceframedecoder.h"

#include <span>

namespace na::analysis {

// A load above 10 times or below 1/100 of the range's standard is out of range.
inline constexpr double kAboveRangeFactor = 10.0;
inline constexpr double kBelowRangeFactor = 100.0;
// A standard's magnitude factors may spread by this ratio across a sweep.
inline constexpr double kFactorSpread = 2.0;
// A resistor's phase offset lies within this many degrees of 0: halfway to
// a pure reactance.
inline constexpr double kResistorPhaseDeg = 45.0;

// A raw part at a 16-bit limit (32767, or -32768 and below): the instrument's
// converter saturated.
bool Saturated(const engine::RawParts &raw);
// Both raw parts 0: no signal at all came back.
bool Silent(const engine::RawParts &raw);

// A measurement sweep the range cannot read: some point saturated, or its
// |Z| lies above 10 x or below 1/100 of `standardOhm` (or is not a number).
// `raw` and `magnitudeOhm` hold the same points.
bool MeasurementOutOfRange(std::span<const engine::RawParts> raw, std::span<const double> magnitudeOhm,
                           double standardOhm);

// A calibration sweep whose standard is doubtful: some point saturated or
// silent, the magnitude factors spread by more than 2 x (a factor that is
// not a positive number counts as spread), or a phase offset lies more than
// 45 degrees from a resistor's 0.
bool CalibrationDoubtful(std::span<const engine::RawParts> raw, std::span<const double> magnitudeFactor,
                         std::span<const double> phaseOffsetDeg);

}  // namespace na::analysis
