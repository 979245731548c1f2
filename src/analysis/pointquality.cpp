#include "pointquality.h"

namespace na::analysis {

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
