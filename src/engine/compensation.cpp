#include "compensation.h"

namespace na::engine {

std::complex<double> CompensateOpen(std::complex<double> measured, std::complex<double> open,
                                    std::complex<double> standard)
{
    // The calibration scaled every reading by (1 + Zstd Yf), Yf the fixture's
    // admittance; the open reads (1 + Zstd Yf)/Yf. The numerator undoes the
    // scale, the denominator takes Yf out of the part's admittance.
    return measured * (1.0 - standard / open) / (1.0 - measured / open);
}

}  // namespace na::engine
