#pragma once
// The searches a marker of the analysis window runs on the values of one
// quantity over a trace (frequencies strictly rising, one value per
// frequency; a NaN value is a gap no search lands on): the largest or
// smallest value within a band, the next peak to either side, the frequency
// where the phase crosses zero, and the −3 dB points around a peak or a dip
// of |Z| with the Q they give.

#include <cstddef>
#include <optional>
#include <span>

namespace na::analysis {

enum class Extremum { Maximum, Minimum };
enum class SearchDirection { Left, Right };

// The point with the largest (smallest) value among those with lowHz ≤ f ≤
// highHz; the lowest frequency wins among equal values; nullopt when the band
// holds no point with a value.
std::optional<std::size_t> BandExtremum(std::span<const double> frequencies, std::span<const double> values,
                                        double lowHz, double highHz, Extremum extremum);

// The nearest peak strictly left (right) of fromHz: a point above its left
// neighbour and not below its right one (so a flat top is found at its
// first point); the first and the last point are never peaks. nullopt when
// there is none on that side.
std::optional<std::size_t> NextPeak(std::span<const double> frequencies, std::span<const double> values,
                                    double fromHz, SearchDirection direction);

// The lowest frequency within lowHz..highHz where the phase (degrees) is 0 or
// changes sign between two points, linear between them. A step of 180° or
// more between two points is the phase wrapping round ±180°, not a zero.
std::optional<double> PhaseZeroCrossing(std::span<const double> frequencies, std::span<const double> phasesDeg,
                                        double lowHz, double highHz);

// The −3 dB points around point `index` of |Z|: for a peak where |Z| falls to
// its value / √2, for a dip where it rises to its value × √2, each linear in
// |Z| between the two points that pass the level.
struct Bandwidth {
    double lowHz = 0;
    double highHz = 0;
    double centreHz = 0;     // √(low × high): the resonance of an RLC circuit
    double bandwidthHz = 0;  // high − low
    double q = 0;            // centre / bandwidth
};
// nullopt when |Z| does not pass the level on both sides within the trace.
std::optional<Bandwidth> ThreeDbBandwidth(std::span<const double> frequencies, std::span<const double> magnitudes,
                                          std::size_t index, Extremum kind);

}  // namespace na::analysis
