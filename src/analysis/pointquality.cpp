/*
 * Turns the validity of a sweep's points into warning texts and a yes/no answer. Each function
 * walks sweep.quality by itself and shares no state, so they can be called in any order.
 */
#include "pointquality.h"

#include <QCoreApplication>
#include <algorithm>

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
            // Only the first hit sees a count of 0, so first is set once while last moves on: hits
            // at n = 4 and n = 9 read 5–10, even if points between them are valid.
            if (outOfRange++ == 0)
                first = n + 1;
            last = n + 1;
            break;
        case engine::PointValidity::Weak: ++weak; break;
        case engine::PointValidity::Damaged:
        case engine::PointValidity::Missing:
        case engine::PointValidity::Valid: break;
        }
    }
    QStringList texts;
    if (outOfRange > 0) {
        const QString where = first == last ? QString::number(first) : QStringLiteral("%1–%2").arg(first).arg(last);
        // translate fills %n from the count and leaves %1 for arg.
        texts << QCoreApplication::translate("PointQuality", "%n 个点超出量程，不可信（第 %1 点）", nullptr, outOfRange).arg(where);
    }
    if (weak > 0)
        texts << QCoreApplication::translate("PointQuality", "%n 个点信号太弱，误差可能超过 5%", nullptr, weak);
    return texts;
}

QString DamagedPointsText(const engine::MeasuredSweep &sweep)
{
    const auto damaged = std::count_if(sweep.quality.begin(), sweep.quality.end(), [](const engine::PointQuality &q) {
        return q.validity == engine::PointValidity::Damaged;
    });
    return damaged > 0 ? QCoreApplication::translate("PointQuality", "%n 个点数据损坏", nullptr, int(damaged)) : QString();
}

bool HasInvalidPoint(const engine::MeasuredSweep &sweep)
{
    // Tests by exclusion: a validity added to the enum later counts as invalid here until it is
    // listed.
    for (const engine::PointQuality &quality : sweep.quality)
        if (quality.validity != engine::PointValidity::Missing && quality.validity != engine::PointValidity::Valid)
            return true;
    return false;
}

}  // namespace na::analysis
