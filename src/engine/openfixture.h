#pragma once
// Whether an open measurement looks like an open fixture, before it is
// stored as a slot's open: what is left in the fixture would otherwise be
// taken out of every later sweep.

#include "engine/calibration.h"

namespace na::engine {

// An open reads at least this many times the range's standard at every valid
// point (a part in the fixture reads about the standard or less; the strays
// of an empty fixture, a few pF on the 1MΩ range or a cable's 100 pF at the
// top of the 1KΩ range's frequencies, read 3 to 10 times it)...
inline constexpr double kOpenMagnitudeFactor = 2.0;
// ...at a phase within this many degrees of a capacitor's -90.
inline constexpr double kOpenPhaseToleranceDeg = 45.0;

// True unless a point of `validPoints` (the open's calibrated impedances at
// its valid points; empty elsewhere) lies below kOpenMagnitudeFactor ×
// standardOhm or more than kOpenPhaseToleranceDeg from -90 degrees (or is
// not a number). An open without a valid point (no signal anywhere, as a
// low range reads an open fixture) looks like one.
bool LooksLikeOpen(const OpenPoints &validPoints, double standardOhm);

}  // namespace na::engine
