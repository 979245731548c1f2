#pragma once
// Curves the plot draws besides the live trace: a reference sweep kept for
// comparison, under the live curves, and an overlay (a fitted circuit's
// curve) over them. Each is a list of samples at fractional point positions.

#include "engine/measurement.h"
#include "plot/colourscheme.h"

#include <cstdint>
#include <vector>

namespace na::plot {

struct CurveSample {
    double point = 0;         // position in frequency points (x = 50 twips a point)
    double magnitudeOhm = 0;  // |Z|, mapped like the live |Z| curve
    double phaseDeg = 0;      // phase, mapped like the live phase curve
};

using PlotCurve = std::vector<CurveSample>;

// The 104 points of a sweep at positions 0..103.
PlotCurve CurveOfSweep(const engine::MeasuredSweep &sweep);

// The colour between `colour` and `background` in which a reference curve is
// drawn: 40 % of the curve colour over the background, channel by channel
// (0x00BBGGRR in and out).
std::uint32_t DimmedColour(std::uint32_t colour, std::uint32_t background);

// The overlay's colour: a green of its own, or the first of a few others
// (purple, teal, ...) that none of the seven colours the user chose has.
std::uint32_t OverlayColour(const ColourScheme &colours);

}  // namespace na::plot
