/*
 * Solves LC = 1 / (2 pi f)^2 for the missing factor, testing each intermediate result before it is
 * used.
 */
#include "resonance.h"

#include "numeric/constants.h"

#include <cmath>

namespace na::analysis {

std::optional<double> ResonanceCounterpart(double f, double x)
{
    const double w = 2 * numeric::kResonancePi * f;
    const double w2 = w * w;
    if (!std::isfinite(w2) || w2 == 0)
        return std::nullopt;
    const double inverse = 1 / w2;
    if (!std::isfinite(inverse))
        return std::nullopt;
    // With f = 1000 and x = 0.01, inverse is about 2.53e-8 and y about 2.53e-6.
    const double y = inverse / x;
    if (!std::isfinite(y))
        return std::nullopt;
    return y;
}

}  // namespace na::analysis
