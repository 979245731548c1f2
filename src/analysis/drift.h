#pragma once
// How far the chip temperature moved since a slot was calibrated, and when
// that is large enough to tell the user: the magnitude factors and phase
// offsets of a calibration drift with the temperature of the chip.

#include <QString>

#include <cmath>
#include <optional>

namespace na::engine {
class Calibration;
struct MeasuredSweep;
}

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

// True when |drift| is larger than limitC; a difference beyond the limit
// only through the rounding of the subtraction is not. False when unknown.
inline bool DriftExceeds(std::optional<double> driftC, double limitC)
{
    return driftC && std::abs(*driftC) > limitC + 1e-9;
}

// The drift of a measurement sweep against the calibration of its slot;
// nullopt when the slot is not calibrated or either temperature is unknown.
std::optional<double> SweepDrift(const engine::Calibration &calibration, const engine::MeasuredSweep &sweep);

// What a drift is: "芯片温度比校准时升高了 8.0℃" ("降低了" for a fall), its
// size with one decimal in the default QLocale's number format.
QString DriftText(double driftC);
// The note for it: DriftText + "，建议重新校准".
QString DriftNoteText(double driftC);

// DriftNoteText of a drift worth a note; nullopt for any other.
std::optional<QString> DriftNote(std::optional<double> driftC);

}  // namespace na::analysis
