#pragma once
// The equivalent circuit that explains a whole sweep: least squares on the
// complex impedance of its valid points, every point weighted by 1/|Z| so
// both ends of the curve count, solved by Levenberg-Marquardt from starts
// read off the curve, and judged against the points' own uncertainty.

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

// The elements of a model (1 to 3), and the fewest points a fit of it is
// made on: twice as many.
int FitParameterCount(CircuitModel model);
int FitPointsNeeded(CircuitModel model);

// How well the fitted curve explains the points, judged against each point's
// estimated uncertainty (its standard deviation) and against the pattern of
// the residuals along the sweep:
// - good: the residuals lie within the points' uncertainty (reduced
//   chi-square at most kFitChiSquareLimit), or beyond it but scattered at
//   random (noise the model cannot and need not follow) and below
//   kFitNoiseLimitPercent;
// - doubtful: beyond the uncertainty with some pattern (runs score at most
//   kFitDoubtfulRunsScore), or scattered at random but so widely (an RMS
//   residual above kFitNoiseLimitPercent) that a wrong model would hide in it;
// - poor: beyond the uncertainty and in a pattern (runs score at most
//   kFitPoorRunsScore): the curve has a shape the model does not have.
// The runs score is the Wald-Wolfowitz runs test over the signs of the real
// and of the imaginary residuals in sweep order: (runs - expected) / its
// standard deviation; a model that misses the curve leaves long runs of one
// sign, noise about as many runs as chance gives.
enum class FitQuality { Good, Doubtful, Poor };
inline constexpr double kFitChiSquareLimit = 2.0;
inline constexpr double kFitNoiseLimitPercent = 5.0;
inline constexpr double kFitDoubtfulRunsScore = -2.5;
inline constexpr double kFitPoorRunsScore = -3.5;

// "good", "doubtful", "poor".
QString FitQualityName(FitQuality quality);

struct FitResult {
    CircuitModel model = CircuitModel::SeriesRlc;
    // The solver converged, the quality is good or doubtful and the curve
    // determines every element (each one's standard error at most 10 % of
    // its value: a coil fitted as R+L+C shows no C). When false the values
    // below are the best found, for diagnosis only: never shown.
    bool converged = false;
    // The points the fit was made on, and those it was given but left out
    // (not valid, or without a usable frequency, value or uncertainty).
    int pointsUsed = 0;
    int pointsLeftOut = 0;
    // Fewer than FitPointsNeeded(model) points were usable: no fit was tried.
    bool tooFewPoints = false;
    // Once a fit could be made: its quality, the reduced chi-square of the
    // residuals against the points' uncertainty and the runs score.
    std::optional<FitQuality> quality;
    std::optional<double> chiSquare;
    std::optional<double> runsScore;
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
    // nullopt when no fit could be made (too few usable points, or the
    // solver ran an element beyond the range of a double).
    std::optional<double> residualPercent;
};

// fits the model to the points, given in sweep order (frequency in Hz,
// impedance R + jX in ohm, and the estimated uncertainty of |Z| in percent,
// taken as the standard deviation of each part of Z / |Z|). A point with a
// frequency <= 0, a non-finite value, Z = 0 or an uncertainty that is
// negative or no number is left out (an uncertainty of 0 claims the point
// exact: any residual there lies beyond it); spans of different sizes give
// no fit. Every value of a result is positive.
FitResult FitCircuit(CircuitModel model, std::span<const double> frequenciesHz,
                     std::span<const std::complex<double>> impedances,
                     std::span<const double> uncertaintiesPercent);
// fits the valid points of a sweep (|Z| and phase read as the cursor does,
// each with its own uncertainty); every other point is left out.
FitResult FitCircuit(CircuitModel model, const engine::MeasuredSweep &sweep);

// The impedance of the fitted circuit at a frequency (for drawing the fitted
// curve); nullopt when the result lacks an element of its model.
std::optional<std::complex<double>> FittedImpedance(const FitResult &fit, double frequencyHz);

}  // namespace na::analysis
