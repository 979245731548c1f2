#pragma once
// How far the chip temperature moved since a slot was calibrated, and when
// that is large enough to tell the user: the magnitude factors and phase
// offsets of a calibration drift with the temperature of the chip.

#include <cmath>
#include <optional>

namespace na::analysis {

// A drift of this size (either sign) is worth a note.
inline constexpr double kDriftNoteThresholdC = 5.0;

// Sweep mean minus calibration temperature, in °C; nullopt when either is
// unknown (a calibration or a sweep without temperature fields).
constexpr std::optional<double> TemperatureDrift(std::optional<double> sweepMeanC,
                                                 std::optional<double> calibrationC)
{
    if (!sweepMeanC || !calibrationC)
        return std::nullopt;
    return *sweepMeanC - *calibrationC;
}

// True when |drift| >= 5.0 °C. A difference that misses 5.0 only through the
// rounding of the subtraction (33.3 - 28.3) counts as 5.0, the way it reads.
inline bool DriftWorthNote(std::optional<double> driftC)
{
    return driftC && std::abs(*driftC) >= kDriftNoteThresholdC - 1e-9;
}

}  // namespace na::analysis
