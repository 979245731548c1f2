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

#include <optional>

namespace na::engine {

// The estimated uncertainty of |Z| in percent (see above). A raw value of
// (0, 0) counts as the magnitude 0.1 the pipeline gives it: 1000 % for its share.
double MagnitudeUncertaintyPercent(const RawParts &measured, const std::optional<RawParts> &calibration);

// The point's state, first that applies: Saturated (a raw part of the point
// or of its calibration at 32767 or at -32768 and below), NoSignal (both of
// the point's raw parts 0), Weak (an uncertainty above
// kWeakUncertaintyPercent), else Valid; with its uncertainty.
PointQuality AssessPoint(const RawParts &measured, const std::optional<RawParts> &calibration);

}  // namespace na::engine
