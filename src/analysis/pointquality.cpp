#include "pointquality.h"

#include <cmath>

namespace na::analysis {

namespace {

// Relative change of |R + jI| from one count in each part, to first order.
double CountShare(const engine::RawParts &raw)
{
    const double squares = raw.re * raw.re + raw.im * raw.im;
    // The pipeline takes a point of 0 as magnitude 0.1: a count is ten times it.
    if (squares == 0)
        return 1 / 0.1;
    return (std::abs(raw.re) + std::abs(raw.im)) / squares;
}

bool Saturated(const engine::RawParts &raw)
{
    // A calibration's parts come back from its magnitude and phase: a part
    // at the limit may lie a few millionths of a count inside it.
    return engine::AtLimit(std::round(raw.re)) || engine::AtLimit(std::round(raw.im));
}

}  // namespace

double MagnitudeUncertaintyPercent(const engine::RawParts &measured,
                                   const std::optional<engine::RawParts> &calibration)
{
    double share = CountShare(measured);
    if (calibration)
        share += CountShare(*calibration);
    return 100 * share;
}

engine::PointQuality AssessPoint(const engine::RawParts &measured,
                                 const std::optional<engine::RawParts> &calibration)
{
    using engine::PointValidity;
    engine::PointQuality q;
    q.uncertaintyPercent = MagnitudeUncertaintyPercent(measured, calibration);
    if (Saturated(measured) || (calibration && Saturated(*calibration)))
        q.validity = PointValidity::Saturated;
    else if (measured.re == 0 && measured.im == 0)
        q.validity = PointValidity::NoSignal;
    else if (!(q.uncertaintyPercent <= engine::kWeakUncertaintyPercent))
        q.validity = PointValidity::Weak;
    else
        q.validity = PointValidity::Valid;
    return q;
}

}  // namespace na::analysis
