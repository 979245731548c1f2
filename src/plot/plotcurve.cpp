/*
 * Builds the sample list of a measured sweep and works out colours for the curves drawn beside the
 * live ones. The colour functions do plain arithmetic on packed values and disregard the top byte
 * of their inputs.
 */
#include "plotcurve.h"

#include <array>
#include <cmath>

namespace na::plot {

PlotCurve CurveOfSweep(const engine::MeasuredSweep &sweep)
{
    PlotCurve curve;
    curve.reserve(engine::kSweepPointCount);
    for (int n = 0; n < engine::kSweepPointCount; ++n)
        curve.push_back({double(n), sweep.magnitudeOhm[std::size_t(n)], sweep.phaseDeg[std::size_t(n)]});
    return curve;
}

std::uint32_t DimmedColour(std::uint32_t colour, std::uint32_t background)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c = double((colour >> shift) & 0xFF);
        const double b = double((background >> shift) & 0xFF);
        // Red 0x000000FF over white 0x00FFFFFF keeps 255 in the red byte and gets 0.6 * 255 = 153
        // in the others: 0x009999FF. The weights add up to 1, so no channel spills into the next.
        out |= std::uint32_t(std::lround(0.4 * c + 0.6 * b)) << shift;
    }
    return out;
}

std::uint32_t OverlayColour(const ColourScheme &c)
{
    const std::array<std::uint32_t, 7> taken{c.Back_Color, c.Grid_Color, c.Mid_Line_Color, c.Wave_Color,
                                             c.Point_Color, c.Phase_Zero_Color, c.Phase_Color};
    // Eight candidates: the seven colours cannot take them all.
    constexpr std::array<std::uint32_t, 8> candidates{0x0000A000, 0x00C000C0, 0x00A0A000, 0x000060C0,
                                                      0x000000A0, 0x0000A0A0, 0x00A00000, 0x00808080};
    for (std::uint32_t candidate : candidates) {
        bool free = true;
        // The mask lets a stored colour with a non-zero top byte still block its candidate.
        for (std::uint32_t t : taken)
            free = free && (t & 0x00FFFFFF) != candidate;
        if (free)
            return candidate;
    }
    return candidates[0];
}

}  // namespace na::plot
