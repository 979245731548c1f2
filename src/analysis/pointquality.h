#pragma once
// What a measurement's invalid points give a reader to heed. Whether a point
// can be trusted is engine::AssessPoint's (engine/pointquality.h).

#include "engine/measurement.h"
#include "engine/pointquality.h"

#include <QStringList>

namespace na::analysis {

// What a measurement's invalid points give a reader to heed, in this order:
// "N 个点超出量程，不可信（第 A–B 点）" when any point is saturated or without
// signal (A and B the first and the last of them, counted from 1; "第 A 点"
// for one), and "N 个点信号太弱，误差可能超过 5%" when any is weak. Empty when
// every point is valid (a point never received says nothing). Damaged points
// are DamagedPointsText's.
QStringList ValidityWarningTexts(const engine::MeasuredSweep &sweep);

// "N 个点数据损坏" when N > 0 points of the measurement came damaged off the
// line (a field of other than four nibbles); empty when none did. Unlike the
// warnings above, which follow the load and the setting, this is an accident
// of one sweep: a reader is told of it for every sweep it befalls.
QString DamagedPointsText(const engine::MeasuredSweep &sweep);

// True when any point of the measurement is saturated, without signal, weak
// or damaged.
bool HasInvalidPoint(const engine::MeasuredSweep &sweep);

}  // namespace na::analysis
