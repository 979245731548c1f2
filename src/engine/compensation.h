#pragma once
// The open-circuit compensation of the fixture, which the session applies
// to every measured point of a slot that has an open.

#include <complex>

namespace na::engine {

// The impedance of the part alone, Z = Zm (1 - Zstd/Zo) / (1 - Zm/Zo), from
// the calibrated impedance Zm of a point, the slot's open Zo at that point
// and the value Zstd the slot's calibration took its standard for (its
// resistance; complex when the standard's own stray is known). Exact for a
// fixture that adds an admittance in parallel, which the standard sat behind
// during calibration too. Zm equal to Zo (no part) gives a non-finite value.
std::complex<double> CompensateOpen(std::complex<double> measured, std::complex<double> open,
                                    std::complex<double> standard);

}  // namespace na::engine
