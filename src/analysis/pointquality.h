#pragma once
// Whether a measured point can be trusted, from the raw parts it was computed
// with: the point's own and those of the calibration point it was divided by.
//
// |Z| = standard × |c| / |m|, with m the point's raw parts and c its
// calibration's. One count in a raw part (R, I) moves its magnitude by at
// most (|R| + |I|) / |R + jI| to first order, so the estimated uncertainty of
// |Z| in percent is
//     u = 100 × ((|mR| + |mI|) / |m|² + (|cR| + |cI|) / |c|²),
// the calibration's term left out when the point has no calibration. The
// instrument rounds each part to the nearest count (half a count of error at
// most), so the true error of the quantisation lies below u.

#include "engine/measurement.h"
#include "engine/sweeppoint.h"

#include <QStringList>

#include <optional>

namespace na::analysis {

// The estimated uncertainty of |Z| in percent (see above). A raw value of
// (0, 0) counts as the magnitude 0.1 the pipeline gives it: 1000 % for its share.
double MagnitudeUncertaintyPercent(const engine::RawParts &measured,
                                   const std::optional<engine::RawParts> &calibration);

// The point's state, first that applies: Saturated (a raw part of the point
// or of its calibration at 32767 or at -32768 and below), NoSignal (both of
// the point's raw parts 0), Weak (an uncertainty above
// engine::kWeakUncertaintyPercent), else Valid; with its uncertainty.
engine::PointQuality AssessPoint(const engine::RawParts &measured,
                                 const std::optional<engine::RawParts> &calibration);

// What a measurement's invalid points give a reader to heed, in this order:
// "N 个点超出量程，不可信（第 A–B 点）" when any point is saturated or without
// signal (A and B the first and the last of them, counted from 1; "第 A 点"
// for one), and "N 个点信号太弱，误差可能超过 5%" when any is weak. Empty when
// every point is valid (a point never received says nothing).
QStringList ValidityWarningTexts(const engine::MeasuredSweep &sweep);

// True when any point of the measurement is saturated, without signal or weak.
bool HasInvalidPoint(const engine::MeasuredSweep &sweep);

}  // namespace na::analysis
