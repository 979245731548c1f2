#include "sweeppoint.h"

#include "numeric/numtext.h"

namespace na::engine {

RawPolar PolarOfRaw(double R, double I)
{
    // A point whose square no longer fits a double is an overflow too:
    // nothing infinite is stored.
    const double squares = I * I + R * R;
    if (!std::isfinite(squares))
        throw numeric::OverflowError();
    RawPolar p;
    const double root = std::sqrt(squares);
    p.magnitude = root == 0.0 ? 0.1 : root;
    const double turn = std::atan(I / (R == 0.0 ? 0.1 : R)) * 180.0 / numeric::kInstrumentPi;
    const double down = R < 0 && I < 0 ? turn - 180.0 : turn;
    p.phaseDeg = R < 0 && I > 0 ? down + 180.0 : down;
    return p;
}

}  // namespace na::engine
