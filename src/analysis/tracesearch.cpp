/*
 * Searches a trace held as parallel spans and returns a point's index, an interpolated frequency
 * or a bandwidth, with nullopt for no result. The searches are independent and stateless, but an
 * index from BandExtremum or NextPeak can serve as the starting point of ThreeDbBandwidth, which
 * runs LevelCrossing once to each side of it. Values are read at the positions of the frequencies
 * without a length check, so the caller must supply at least one for each.
 */
#include "tracesearch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace na::analysis {

std::optional<std::size_t> BandExtremum(std::span<const double> frequencies, std::span<const double> values,
                                        double lowHz, double highHz, Extremum extremum)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // A NaN must not become `best`: every later comparison with it would be false and it would
        // stay to the end.
        if (!(frequencies[i] >= lowHz && frequencies[i] <= highHz) || std::isnan(values[i]))
            continue;
        if (!best || (extremum == Extremum::Maximum ? values[i] > values[*best] : values[i] < values[*best]))
            best = i;
    }
    return best;
}

std::optional<std::size_t> NextPeak(std::span<const double> frequencies, std::span<const double> values,
                                    double fromHz, SearchDirection direction)
{
    const std::size_t n = frequencies.size();
    // Reads both neighbours, so `i` must be from 1 to n - 2. In 1, 3, 3, 2 the first 3 is a peak
    // and the second is not; a NaN at any of the three points gives false.
    auto isPeak = [&](std::size_t i) { return values[i] > values[i - 1] && values[i] >= values[i + 1]; };
    // Also keeps the unsigned n - 2 below from wrapping round.
    if (n < 3)
        return std::nullopt;
    if (direction == SearchDirection::Right) {
        for (std::size_t i = 1; i + 1 < n; ++i) {
            if (frequencies[i] > fromHz && isPeak(i))
                return i;
        }
    } else {
        // Walks downwards so that the first hit is the nearest to fromHz.
        for (std::size_t i = n - 2; i >= 1; --i) {
            if (frequencies[i] < fromHz && isPeak(i))
                return i;
        }
    }
    return std::nullopt;
}

std::optional<double> PhaseZeroCrossing(std::span<const double> frequencies, std::span<const double> phasesDeg,
                                        double lowHz, double highHz)
{
    auto inBand = [&](std::size_t i) { return frequencies[i] >= lowHz && frequencies[i] <= highHz; };
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        if (!inBand(i))
            continue;
        const double p0 = phasesDeg[i];
        if (p0 == 0)
            return frequencies[i];
        // Both ends of a step must lie in the band, so a crossing between the last point inside
        // and the first outside is not reported.
        if (i + 1 >= frequencies.size() || !inBand(i + 1))
            continue;
        const double p1 = phasesDeg[i + 1];
        if (p1 == 0 || !((p0 < 0) != (p1 < 0)) || !(std::abs(p1 - p0) < 180))
            continue;  // an exact zero is found at its own point; a NaN fails the last test
        // The signs differ here, so the divisor is not 0. From 30 at 1000 Hz to -10 at 2000 Hz, t
        // is 30 / 40 = 0.75 and the result 1750 Hz.
        const double t = p0 / (p0 - p1);
        return frequencies[i] + t * (frequencies[i + 1] - frequencies[i]);
    }
    return std::nullopt;
}

namespace {

// Where |Z| passes `level` walking from `index` by `step` (+1 or −1): linear
// between the last point on the peak's side and the first beyond the level.
std::optional<double> LevelCrossing(std::span<const double> f, std::span<const double> m, std::size_t index,
                                    int step, double level, bool beyondIsBelow)
{
    std::size_t inside = index;
    while (true) {
        // Tested before `next` is formed, which would otherwise leave the trace at either end.
        if ((step < 0 && inside == 0) || (step > 0 && inside + 1 >= f.size()))
            return std::nullopt;
        // A step of -1 converts to the largest size_t, and the unsigned addition wraps to inside -
        // 1.
        const std::size_t next = inside + std::size_t(std::ptrdiff_t(step));
        // A gap ends the walk, so no crossing is interpolated over missing values.
        if (std::isnan(m[next]))
            return std::nullopt;
        const bool beyond = beyondIsBelow ? m[next] <= level : m[next] >= level;
        if (beyond) {
            // With 80 at `inside`, 60 at `next` and a level of 70, t is 0.5, halfway between the
            // two frequencies.
            const double t = (level - m[inside]) / (m[next] - m[inside]);
            return f[inside] + t * (f[next] - f[inside]);
        }
        inside = next;
    }
}

}  // namespace

std::optional<Bandwidth> ThreeDbBandwidth(std::span<const double> frequencies, std::span<const double> magnitudes,
                                          std::size_t index, Extremum kind)
{
    if (index >= frequencies.size() || !std::isfinite(magnitudes[index]))
        return std::nullopt;
    const bool peak = kind == Extremum::Maximum;
    const double level = peak ? magnitudes[index] / std::numbers::sqrt2 : magnitudes[index] * std::numbers::sqrt2;
    const std::optional<double> low = LevelCrossing(frequencies, magnitudes, index, -1, level, peak);
    const std::optional<double> high = LevelCrossing(frequencies, magnitudes, index, +1, level, peak);
    // The negated comparisons also reject a NaN crossing, as 0 / 0 gives for a dip of 0 beside
    // another 0. Past this test the bandwidth is above 0, as the division for q needs.
    if (!low || !high || !(*high > *low) || !(*low > 0))
        return std::nullopt;
    Bandwidth b;
    b.lowHz = *low;
    b.highHz = *high;
    // The geometric mean, not the midpoint: 900 and 1600 Hz give a centre of 1200, a bandwidth of
    // 700 and a q of about 1.71.
    b.centreHz = std::sqrt(*low * *high);
    b.bandwidthHz = *high - *low;
    b.q = b.centreHz / b.bandwidthHz;
    return b;
}

}  // namespace na::analysis
