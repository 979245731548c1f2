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
    if (R == 0.0 || I == 0.0) {
        // On an axis the quadrant is exact, as atan2 has it: (R < 0, 0) is a
        // half turn, (0, I) a quarter turn either way, and (0, 0), no
        // signal, is 0.
        if (R == 0.0)
            p.phaseDeg = I == 0.0 ? 0.0 : std::atan2(I, 0.0) * 180.0 / numeric::kInstrumentPi;
        else
            p.phaseDeg = R < 0 ? 180.0 : 0.0;
        return p;
    }
    const double turn = std::atan(I / R) * 180.0 / numeric::kInstrumentPi;
    const double down = R < 0 && I < 0 ? turn - 180.0 : turn;
    p.phaseDeg = R < 0 && I > 0 ? down + 180.0 : down;
    return p;
}

}  // namespace na::engine
