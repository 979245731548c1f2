#pragma once
// Sweeps of known circuits for the analysis tests: the impedance of a circuit
// at every point, stored as the instrument reports it (|Z| and phase).

#include "engine/measurement.h"
#include "numeric/constants.h"

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace fixture {

using Circuit = std::function<std::complex<double>(double frequencyHz)>;

inline na::engine::MeasuredSweep SweepOf(const Circuit &circuit, double startHz = 5000, double stepHz = 100)
{
    na::engine::MeasuredSweep sweep;
    sweep.request.startHz = startHz;
    sweep.request.stepHz = stepHz;
    for (int n = 0; n < na::engine::kSweepPointCount; ++n) {
        // Measured at the frequency the synthesiser makes for the point.
        const std::complex<double> z = circuit(sweep.request.synthesisedHz(n));
        sweep.magnitudeOhm[std::size_t(n)] = std::abs(z);
        // The phase the instrument path reports, with the pi it converts with.
        sweep.phaseDeg[std::size_t(n)] = std::atan2(z.imag(), z.real()) * 180 / na::numeric::kInstrumentPi;
    }
    return sweep;
}

inline double Omega(double frequencyHz) { return 2 * std::numbers::pi * frequencyHz; }

// 22 nF in series with 1 ohm: |Z| 1446.86 at 5 kHz down to 472.83 at 15.3 kHz.
inline std::complex<double> SeriesRc(double f) { return {1, -1 / (Omega(f) * 22e-9)}; }

// 10 ohm, 10 mH and 22 nF in series: resonance at 10730 Hz, the least |Z| of the
// sweep at its point 10700 Hz (10.699 ohm).
inline std::complex<double> SeriesRlc(double f)
{
    return {10, Omega(f) * 10e-3 - 1 / (Omega(f) * 22e-9)};
}

}  // namespace fixture
