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

QStringList ValidityWarningTexts(const engine::MeasuredSweep &sweep)
{
    int outOfRange = 0;
    int first = 0;
    int last = 0;
    int weak = 0;
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        switch (sweep.quality.at(std::size_t(n)).validity) {
        case engine::PointValidity::Saturated:
        case engine::PointValidity::NoSignal:
            if (outOfRange++ == 0)
                first = n + 1;
            last = n + 1;
            break;
        case engine::PointValidity::Weak: ++weak; break;
        case engine::PointValidity::Missing:
        case engine::PointValidity::Valid: break;
        }
    }
    QStringList texts;
    if (outOfRange > 0) {
        const QString where = first == last ? QString::number(first) : QStringLiteral("%1–%2").arg(first).arg(last);
        texts << QStringLiteral("%1 个点超出量程，不可信（第 %2 点）").arg(outOfRange).arg(where);
    }
    if (weak > 0)
        texts << QStringLiteral("%1 个点信号太弱，误差可能超过 5%").arg(weak);
    return texts;
}

bool HasInvalidPoint(const engine::MeasuredSweep &sweep)
{
    for (const engine::PointQuality &quality : sweep.quality)
        if (quality.validity == engine::PointValidity::Saturated || quality.validity == engine::PointValidity::NoSignal
            || quality.validity == engine::PointValidity::Weak)
            return true;
    return false;
}

}  // namespace na::analysis
