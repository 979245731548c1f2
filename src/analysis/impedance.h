#pragma once
// The complex impedance of a measured point, with the arithmetic the cursor
// readout uses, so every front end shows the same R and X.

#include <complex>

namespace na::analysis {

// R + jX of |Z| at a phase in degrees (R = |Z| cos phi, X = |Z| sin phi).
std::complex<double> ImpedanceOf(double magnitudeOhm, double phaseDeg);

}  // namespace na::analysis
