#pragma once
// Corrections of calibrated impedances: the open-circuit compensation of the
// fixture and the mean of repeated sweeps. The session applies both to every
// measured point; the analysis layer offers them under na::analysis too.

#include <complex>
#include <optional>
#include <span>

namespace na::engine {

// The impedance of the part alone, Z = Zm (1 - Zstd/Zo) / (1 - Zm/Zo), from
// the calibrated impedance Zm of a point, the slot's open Zo at that point
// and the value Zstd the slot's calibration took its standard for (its
// resistance; complex when the standard's own stray is known). Exact for a
// fixture that adds an admittance in parallel, which the standard sat behind
// during calibration too. Zm equal to Zo (no part) gives a non-finite value.
std::complex<double> CompensateOpen(std::complex<double> measured, std::complex<double> open,
                                    std::complex<double> standard);

// The complex mean of the values (real and imaginary parts averaged
// separately, never magnitude and phase); nullopt for none.
std::optional<std::complex<double>> ComplexMean(std::span<const std::complex<double>> values);

}  // namespace na::engine
