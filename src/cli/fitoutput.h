#pragma once
// The equivalent-circuit fit as `measure --fit` writes it: one JSON object,
// on a line of its own on standard output after the points, or the `fit`
// member of a JSON output.

#include "analysis/circuitfit.h"

#include <QByteArray>
#include <QJsonObject>

namespace na::cli {

// {"model": "series-rlc", "r_ohm", "l_h", "c_f" (the model's elements),
// "f0_hz", "q" (R+L+C models), "residual_percent", "quality" ("good",
// "doubtful", "poor"), "points_used", "points_left_out", "not_fitted",
// "converged"}. Values in SI units with the sweep files' 10 significant
// digits. A fit that did not converge has no elements (they are not to be
// trusted); one that could not be made at all has residual_percent and
// quality null and says why in not_fitted: "too_few_valid_points" (fewer
// valid points than twice the model's elements) or "no_solution" (the
// solver ran off); not_fitted is null whenever a fit was made.
QJsonObject FitJsonObject(const analysis::FitResult &fit);
// The object as one compact line ending in "\n".
QByteArray FitJsonLine(const analysis::FitResult &fit);

}  // namespace na::cli
