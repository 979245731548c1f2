#pragma once
// Whether a sweep's readings can be trusted: a measurement whose load the
// range cannot read, and a calibration whose standard does not look like a
// resistor of the range. The readings are kept either way; a front end only
// tells the user.

#include "engine/deviceframedecoder.h"
#include "engine/measurement.h"

#include <QString>

#include <optional>
#include <span>
#include <variant>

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

// A measurement sweep the range cannot read: some point saturated or
// without signal, or, for a sweep of a calibrated slot (`standardOhm` its
// range's standard), its |Z| lies above 10 x or below 1/100 of the standard
// (or is not a number). An uncalibrated slot's |Z| means nothing, so
// nullopt skips that rule. `raw` and `magnitudeOhm` hold the same points.
bool MeasurementOutOfRange(std::span<const engine::RawParts> raw, std::span<const double> magnitudeOhm,
                           std::optional<double> standardOhm);

// The one setting that would read a load the sweep could not: another range,
// the input gain X1, or a lower output voltage.
using SettingSuggestion = std::variant<engine::Range, engine::Gain, engine::Voltage>;

// What to change for a sweep MeasurementOutOfRange finds out of range, from
// its request, |Z| and the points' validity (`magnitudeOhm` and `quality`
// hold the same points; `standardOhm` as there). A saturated point, or a
// |Z| below 1/100 of the standard, reads a load too low for the setting (the
// converter saturates on a large signal, and a clipped point's |Z| comes out
// too high, never too low); a point without signal, or a |Z| above 10 x the
// standard, a load too high. The suggestion is the nearest range that way
// whose span (1/100 to 10 x its nominal standard) holds every received
// point's |Z| (for an uncalibrated slot, whose |Z| says only which way, the
// next range that way); for saturated points on the lowest range it is the input
// gain X1, or at X1 the next lower output voltage (the signal falls with
// both, the span with neither). nullopt when the sweep reads, when its
// points lie both ways or are no number, or when no setting would do better.
std::optional<SettingSuggestion> SuggestSetting(const engine::SweepRequest &request,
                                                std::span<const double> magnitudeOhm,
                                                std::span<const engine::PointQuality> quality,
                                                std::optional<double> standardOhm);

// The suggestion as the status note adds it: "（建议使用 10KΩ 量程）",
// "（建议把输入增益改为 X1）", "（建议把输出电压改为 1Vp-p）".
QString SuggestionText(const SettingSuggestion &suggestion);

// A calibration sweep whose standard is doubtful: some point saturated or
// silent, the magnitude factors spread by more than 2 x (a factor that is
// not a positive number counts as spread), or a phase offset lies more than
// 45 degrees from a resistor's 0.
bool CalibrationDoubtful(std::span<const engine::RawParts> raw, std::span<const double> magnitudeFactor,
                         std::span<const double> phaseOffsetDeg);

}  // namespace na::analysis
