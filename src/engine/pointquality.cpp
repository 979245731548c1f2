#include "pointquality.h"

#include <cmath>

namespace na::engine {

namespace {

// Relative change of |R + jI| from one count in each part, to first order.
double CountShare(const RawParts &raw)
{
    const double squares = raw.re * raw.re + raw.im * raw.im;
    // The pipeline takes a point of 0 as magnitude 0.1: a count is ten times it.
    if (squares == 0)
        return 1 / 0.1;
    return (std::abs(raw.re) + std::abs(raw.im)) / squares;
}

bool Saturated(const RawParts &raw)
{
    // A calibration's parts come back from its magnitude and phase: a part
    // at the limit may lie a few millionths of a count inside it.
    return AtLimit(std::round(raw.re)) || AtLimit(std::round(raw.im));
}

}  // namespace

double MagnitudeUncertaintyPercent(const RawParts &measured, const std::optional<RawParts> &calibration)
{
    double share = CountShare(measured);
    if (calibration)
        share += CountShare(*calibration);
    return 100 * share;
}

PointQuality AssessPoint(const RawParts &measured, const std::optional<RawParts> &calibration)
{
    PointQuality q;
    q.uncertaintyPercent = MagnitudeUncertaintyPercent(measured, calibration);
    if (Saturated(measured) || (calibration && Saturated(*calibration)))
        q.validity = PointValidity::Saturated;
    else if (measured.re == 0 && measured.im == 0)
        q.validity = PointValidity::NoSignal;
    else if (!(q.uncertaintyPercent <= kWeakUncertaintyPercent))
        q.validity = PointValidity::Weak;
    else
        q.validity = PointValidity::Valid;
    return q;
}

}  // namespace na::engine
