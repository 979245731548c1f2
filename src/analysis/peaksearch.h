#pragma once
// Peak search of the tools menu: the point 0..100 with the largest or the
// smallest magnitude; among equal extremes the lowest index wins. The
// magnitudes hold points 0..100 at least.

#include <span>

namespace na::analysis {

// Index of the first largest magnitude above 0 (0 when none exceeds 0).
int MaxPeakSearch(std::span<const double> magnitudes);
// Index of the first smallest magnitude below 1e30 (0 when none is below).
int MinPeakSearch(std::span<const double> magnitudes);

}  // namespace na::analysis
