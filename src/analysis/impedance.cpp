/*
 * Forwards to the engine's conversion, so both layers share one arithmetic.
 */
#include "impedance.h"

#include "engine/sweeppoint.h"

namespace na::analysis {

std::complex<double> ImpedanceOf(double magnitudeOhm, double phaseDeg)
{
    return engine::ImpedanceOf(magnitudeOhm, phaseDeg);
}

}  // namespace na::analysis
