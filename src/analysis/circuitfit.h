#pragma once
// The equivalent circuit that explains a whole sweep: least squares on the
// complex impedance, every point weighted by 1/|Z| so both ends of the curve
// count, solved by Levenberg-Marquardt from starts read off the curve.

#include "engine/measurement.h"

#include <QString>

#include <array>
#include <complex>
#include <optional>
#include <span>

namespace na::analysis {

enum class CircuitModel { SeriesRlc, ParallelRlc, SeriesRl, SeriesRc, ParallelRc };

inline constexpr std::array<CircuitModel, 5> kAllCircuitModels{
    CircuitModel::SeriesRlc, CircuitModel::ParallelRlc, CircuitModel::SeriesRl,
    CircuitModel::SeriesRc, CircuitModel::ParallelRc};

// "series-rlc", "parallel-rlc", "series-rl", "series-rc", "parallel-rc".
QString CircuitModelName(CircuitModel model);
// The model of one of those names exactly; nullopt for any other text.
std::optional<CircuitModel> CircuitModelFromName(const QString &name);

// A fit whose residual is above this is not trusted.
inline constexpr double kFitResidualLimitPercent = 20.0;

struct FitResult {
    CircuitModel model = CircuitModel::SeriesRlc;
    // The solver converged, the residual is at most 20 % and the curve
    // determines every element (each one's standard error at most 10 % of
    // its value: a coil fitted as R+L+C shows no C). When false the values
    // below are the best found, for diagnosis only: never shown.
    bool converged = false;
    // The model's elements in ohm, henry and farad (set as the model has
    // them, once a fit could be made at all).
    std::optional<double> rOhm;
    std::optional<double> lH;
    std::optional<double> cF;
    // R+L+C models: f0 = 1/(2 pi sqrt(LC)); Q = sqrt(L/C)/R in series,
    // R sqrt(C/L) in parallel.
    std::optional<double> f0Hz;
    std::optional<double> q;
    // Root mean square of |Zfit - Z| / |Z| over the points, in percent;
    // nullopt when no fit could be made (fewer than 3 usable points, or the
    // solver ran an element beyond the range of a double).
    std::optional<double> residualPercent;
};

// Fits the model to the points (frequency in Hz, impedance R + jX in ohm).
// A point with a frequency <= 0, a non-finite value or Z = 0 is left out;
// spans of different sizes give no fit. Every value of a result is positive.
FitResult FitCircuit(CircuitModel model, std::span<const double> frequenciesHz,
                     std::span<const std::complex<double>> impedances);
// Fits the 104 points of a sweep (|Z| and phase read as the cursor does).
FitResult FitCircuit(CircuitModel model, const engine::MeasuredSweep &sweep);

// The impedance of the fitted circuit at a frequency (for drawing the fitted
// curve); nullopt when the result lacks an element of its model.
std::optional<std::complex<double>> FittedImpedance(const FitResult &fit, double frequencyHz);

}  // namespace na::analysis
