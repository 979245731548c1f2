/*
 * Converts magnitude and phase to R + jX; QuantityValue inverts it with the same kInstrumentPi.
 */
#include "impedance.h"

#include "numeric/constants.h"

#include <cmath>

namespace na::analysis {

std::complex<double> ImpedanceOf(double magnitudeOhm, double phaseDeg)
{
    const double theta = phaseDeg * numeric::kInstrumentPi / 180;
    return {magnitudeOhm * std::cos(theta), magnitudeOhm * std::sin(theta)};
}

}  // namespace na::analysis
