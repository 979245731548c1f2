/*
 * Checks each present point of an open and stops at the first that fails. With a 1000 ohm
 * standard, 2500 ohms at -60 degrees passes (30 off), at -40 degrees it fails (50 off).
 */
#include "openfixture.h"

#include <numbers>

#include <cmath>

namespace na::engine {

bool LooksLikeOpen(const OpenPoints &validPoints, double standardOhm)
{
    for (const std::optional<std::complex<double>> &z : validPoints) {
        if (!z)
            continue;
        const double magnitude = std::abs(*z);
        const double phaseDeg = std::arg(*z) * 180 / std::numbers::pi;
        // Written so that NaN refuses.
        if (!(magnitude >= kOpenMagnitudeFactor * standardOhm))
            return false;
        if (!(std::abs(phaseDeg + 90) <= kOpenPhaseToleranceDeg))
            return false;
    }
    return true;
}

}  // namespace na::engine
