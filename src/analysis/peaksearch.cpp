/*
 * Finds the extreme magnitude in one pass over the drawn points, with strict comparisons that keep
 * the earliest of equal values and pass over NaN.
 */
#include "peaksearch.h"

#include "engine/measurement.h"

namespace na::analysis {

int MaxPeakSearch(std::span<const double> magnitudes)
{
    double best = 0.0;
    int index = 0;
    for (int i = 0; i <= engine::kLastDrawnPoint; ++i) {
        if (magnitudes[std::size_t(i)] > best) {
            best = magnitudes[std::size_t(i)];
            index = i;
        }
    }
    return index;
}

int MinPeakSearch(std::span<const double> magnitudes)
{
    double best = 1e30;
    int index = 0;
    for (int i = 0; i <= engine::kLastDrawnPoint; ++i) {
        // For 5, 3, 3 the index stays 1, the second 3 not being below best.
        if (magnitudes[std::size_t(i)] < best) {
            best = magnitudes[std::size_t(i)];
            index = i;
        }
    }
    return index;
}

}  // namespace na::analysis
