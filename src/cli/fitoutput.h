#pragma once
// The equivalent-circuit fit as `measure --fit` writes it: one JSON object,
// on a line of its own on standard output after the points, or the `fit`
// member of a JSON output.

#include "analysis/circuitfit.h"

#include <QByteArray>
#include <QJsonObject>

namespace na::cli {

// {"model": "series-rlc", "r_ohm", "l_h", "c_f" (the model's elements),
// "f0_hz", "q" (R+L+C models), "residual_percent", "converged"}. Values in SI
// units with the sweep files' 10 significant digits. A fit that did not
// converge has only model, residual_percent (null when no fit could be made)
// and converged: false; its elements are not to be trusted.
QJsonObject FitJsonObject(const analysis::FitResult &fit);
// The object as one compact line ending in "\n".
QByteArray FitJsonLine(const analysis::FitResult &fit);

}  // namespace na::cli
