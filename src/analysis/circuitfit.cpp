#include "circuitfit.h"

#include "impedance.h"

#include <Eigen/Core>
#include <Eigen/Cholesky>
#include <unsupported/Eigen/NonLinearOptimization>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace na::analysis {

namespace {

using Complex = std::complex<double>;
constexpr Complex kJ(0, 1);

// The elements of a model, in the order of the solver's parameters.
struct Elements {
    bool r = true;
    bool l = false;
    bool c = false;
};

Elements ElementsOf(CircuitModel model)
{
    switch (model) {
    case CircuitModel::SeriesRlc:
    case CircuitModel::ParallelRlc:
        return {true, true, true};
    case CircuitModel::SeriesRl:
        return {true, true, false};
    case CircuitModel::SeriesRc:
    case CircuitModel::ParallelRc:
        return {true, false, true};
    }
    return {};
}

bool IsParallel(CircuitModel model)
{
    return model == CircuitModel::ParallelRlc || model == CircuitModel::ParallelRc;
}

// R, L, C of a model (an absent element is ignored).
struct Values {
    double r = 0;
    double l = 0;
    double c = 0;
};

// Z at w and, when asked, dZ/d(ln value) of each present element in the
// order R, L, C. Series: Z = R + jwL + 1/(jwC). Parallel: Y = 1/R + 1/(jwL)
// + jwC and dZ = -Z^2 dY.
Complex ModelImpedance(CircuitModel model, const Values &v, double omega, Complex *derivatives)
{
    const Elements e = ElementsOf(model);
    int k = 0;
    if (!IsParallel(model)) {
        Complex z = v.r;
        if (derivatives)
            derivatives[k++] = v.r;
        if (e.l) {
            z += kJ * omega * v.l;
            if (derivatives)
                derivatives[k++] = kJ * omega * v.l;
        }
        if (e.c) {
            z += -kJ / (omega * v.c);
            if (derivatives)
                derivatives[k++] = kJ / (omega * v.c);
        }
        return z;
    }
    Complex y = 1 / v.r;
    Complex dy[3];
    dy[k++] = -1 / v.r;
    if (e.l) {
        y += -kJ / (omega * v.l);
        dy[k++] = kJ / (omega * v.l);
    }
    if (e.c) {
        y += kJ * omega * v.c;
        dy[k++] = kJ * omega * v.c;
    }
    const Complex z = 1.0 / y;
    if (derivatives)
        for (int i = 0; i < k; ++i)
            derivatives[i] = -z * z * dy[i];
    return z;
}

// Parameters are the logarithms of the values, which keeps every value
// positive and gives the solver steps of the same size for ohms and farads.
Values ValuesOf(CircuitModel model, const Eigen::VectorXd &p)
{
    const Elements e = ElementsOf(model);
    Values v;
    int k = 0;
    v.r = std::exp(p[k++]);
    if (e.l)
        v.l = std::exp(p[k++]);
    if (e.c)
        v.c = std::exp(p[k++]);
    return v;
}

Eigen::VectorXd ParametersOf(CircuitModel model, const Values &v)
{
    const Elements e = ElementsOf(model);
    Eigen::VectorXd p(FitParameterCount(model));
    int k = 0;
    p[k++] = std::log(v.r);
    if (e.l)
        p[k++] = std::log(v.l);
    if (e.c)
        p[k++] = std::log(v.c);
    return p;
}

struct Point {
    double omega;
    Complex z;
    double weight;  // 1/|Z|
    double sigma;   // the uncertainty of each part of Z/|Z|, as a fraction
};

// Residuals (Zfit - Z)/|Z|, real and imaginary part of each point.
struct FitFunctor {
    using Scalar = double;
    CircuitModel model;
    const std::vector<Point> *points;

    int inputs() const { return FitParameterCount(model); }
    int values() const { return 2 * int(points->size()); }

    int operator()(const Eigen::VectorXd &p, Eigen::VectorXd &f) const
    {
        const Values v = ValuesOf(model, p);
        for (std::size_t n = 0; n < points->size(); ++n) {
            const Point &pt = (*points)[n];
            const Complex r = (ModelImpedance(model, v, pt.omega, nullptr) - pt.z) * pt.weight;
            f[Eigen::Index(2 * n)] = r.real();
            f[Eigen::Index(2 * n + 1)] = r.imag();
        }
        return 0;
    }

    int df(const Eigen::VectorXd &p, Eigen::MatrixXd &jac) const
    {
        const Values v = ValuesOf(model, p);
        const int count = inputs();
        Complex d[3];
        for (std::size_t n = 0; n < points->size(); ++n) {
            const Point &pt = (*points)[n];
            ModelImpedance(model, v, pt.omega, d);
            for (int k = 0; k < count; ++k) {
                jac(Eigen::Index(2 * n), k) = d[k].real() * pt.weight;
                jac(Eigen::Index(2 * n + 1), k) = d[k].imag() * pt.weight;
            }
        }
        return 0;
    }
};

bool Usable(double value)
{
    return std::isfinite(value) && value > 0;
}

// a, b of y ~ a u + b v by least squares, each point weighted by w.
struct TwoTerms {
    double a = 0;
    double b = 0;
};

TwoTerms FitTwoTerms(const std::vector<double> &y, const std::vector<double> &u,
                     const std::vector<double> &v, const std::vector<double> &w)
{
    double uu = 0, uv = 0, vv = 0, uy = 0, vy = 0;
    for (std::size_t n = 0; n < y.size(); ++n) {
        const double ww = w[n] * w[n];
        uu += ww * u[n] * u[n];
        uv += ww * u[n] * v[n];
        vv += ww * v[n] * v[n];
        uy += ww * u[n] * y[n];
        vy += ww * v[n] * y[n];
    }
    const double det = uu * vv - uv * uv;
    if (det == 0)
        return {};
    return {(uy * vv - vy * uv) / det, (vy * uu - uy * uv) / det};
}

// One term of y ~ a u by least squares, weighted by w.
double FitOneTerm(const std::vector<double> &y, const std::vector<double> &u,
                  const std::vector<double> &w)
{
    double uu = 0, uy = 0;
    for (std::size_t n = 0; n < y.size(); ++n) {
        const double ww = w[n] * w[n];
        uu += ww * u[n] * u[n];
        uy += ww * u[n] * y[n];
    }
    return uu == 0 ? 0 : uy / uu;
}

// Mean of y weighted by w^2.
double WeightedMean(const std::vector<double> &y, const std::vector<double> &w)
{
    double sum = 0, weights = 0;
    for (std::size_t n = 0; n < y.size(); ++n) {
        sum += w[n] * w[n] * y[n];
        weights += w[n] * w[n];
    }
    return sum / weights;
}

// The start read off the curve. Series models work on Z = R + jX, where
// X = wL - (1/C)/w; parallel models on Y = G + jB, where B = wC - (1/L)/w.
// Both reactive terms are linear in the curve, so a least-squares fit of X
// (or B) over the sweep gives them, exact for a clean curve of the model on
// whichever side of the window its resonance lies (the slope of X at the
// minimum of |Z| is the special case). R is the real part weighted towards
// the resonance: 1/|Z|^2 in series, |Z|^2 (of Y) in parallel. An element the
// curve does not show (an estimate <= 0) starts where its effect is 1 % of
// the curve's typical size.
Values Start(CircuitModel model, const std::vector<Point> &points)
{
    const bool parallel = IsParallel(model);
    const Elements e = ElementsOf(model);
    const std::size_t count = points.size();

    // The quantity the model is linear in: Z for series, Y for parallel.
    std::vector<double> re(count), im(count), w(count), omega(count), negInvOmega(count);
    double logOmega = 0, logSize = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const Complex s = parallel ? 1.0 / points[n].z : points[n].z;
        re[n] = s.real();
        im[n] = s.imag();
        w[n] = 1 / std::abs(s);
        omega[n] = points[n].omega;
        negInvOmega[n] = -1 / points[n].omega;
        logOmega += std::log(points[n].omega);
        logSize += std::log(std::abs(s));
    }
    const double midOmega = std::exp(logOmega / double(count));
    const double typical = std::exp(logSize / double(count));

    // Series: R, L (coefficient of w), 1/C (of -1/w).
    // Parallel: G, C (of w), 1/L (of -1/w).
    double resistive = WeightedMean(re, w);
    double ofOmega = 0, ofInverse = 0;
    if (e.l && e.c) {
        const TwoTerms t = FitTwoTerms(im, omega, negInvOmega, w);
        ofOmega = t.a;
        ofInverse = t.b;
    } else if (parallel ? e.c : e.l) {
        ofOmega = FitOneTerm(im, omega, w);
    } else {
        ofInverse = FitOneTerm(im, negInvOmega, w);
    }
    if (!Usable(resistive))
        resistive = 0.01 * typical;
    if (!Usable(ofOmega))
        ofOmega = 0.01 * typical / midOmega;
    if (!Usable(ofInverse))
        ofInverse = 0.01 * typical * midOmega;

    if (parallel)
        return {1 / resistive, 1 / ofInverse, ofOmega};
    return {resistive, ofOmega, 1 / ofInverse};
}

// (Zfit - Z)/|Z| at each point.
std::vector<Complex> Residuals(CircuitModel model, const Values &v, const std::vector<Point> &points)
{
    std::vector<Complex> out;
    out.reserve(points.size());
    for (const Point &pt : points)
        out.push_back((ModelImpedance(model, v, pt.omega, nullptr) - pt.z) * pt.weight);
    return out;
}

double ResidualPercent(const std::vector<Complex> &residuals)
{
    double sum = 0;
    for (const Complex &r : residuals)
        sum += std::norm(r);
    return 100 * std::sqrt(sum / double(residuals.size()));
}

// Sum of the squared residual parts over their variance, per degree of
// freedom (two parts a point, less the parameters).
double ReducedChiSquare(const std::vector<Complex> &residuals, const std::vector<Point> &points,
                        int parameters)
{
    double sum = 0;
    for (std::size_t n = 0; n < residuals.size(); ++n)
        if (const double square = std::norm(residuals[n]); square > 0)
            sum += square / (points[n].sigma * points[n].sigma);
    return sum / double(2 * int(residuals.size()) - parameters);
}

// The runs test over the signs of one part of the residuals, added into
// the observed runs, their expected number and its variance. A residual
// of exactly 0 has no sign and is passed over.
struct Runs {
    double observed = 0;
    double expected = 0;
    double variance = 0;
    int oneSigned = 0;  // the points of a part whose residuals all have one sign
};

void CountRuns(const std::vector<Complex> &residuals, double (*part)(const Complex &), Runs &runs)
{
    double positive = 0, negative = 0, observed = 0;
    int last = 0;
    for (const Complex &r : residuals) {
        const double value = part(r);
        const int sign = value > 0 ? 1 : value < 0 ? -1 : 0;
        if (sign == 0)
            continue;
        (sign > 0 ? positive : negative) += 1;
        if (sign != last)
            observed += 1;
        last = sign;
    }
    const double count = positive + negative;
    if (count < 2)
        return;
    if (positive == 0 || negative == 0) {
        runs.oneSigned = std::max(runs.oneSigned, int(count));
        return;
    }
    const double product = 2 * positive * negative;
    runs.observed += observed;
    runs.expected += 1 + product / count;
    runs.variance += product * (product - count) / (count * count * (count - 1));
}

// (runs - expected) / standard deviation; minus infinity when the residuals
// of a whole part have one sign over more than twice as many points as the
// model has parameters (a single run: the strongest pattern there is).
double RunsScore(const std::vector<Complex> &residuals, int parameters)
{
    Runs runs;
    CountRuns(residuals, [](const Complex &r) { return r.real(); }, runs);
    CountRuns(residuals, [](const Complex &r) { return r.imag(); }, runs);
    if (runs.oneSigned > 2 * parameters)
        return -std::numeric_limits<double>::infinity();
    if (!(runs.variance > 0))
        return 0;
    return (runs.observed - runs.expected) / std::sqrt(runs.variance);
}

FitQuality QualityOf(double chiSquare, double runsScore, double residualPercent)
{
    if (chiSquare <= kFitChiSquareLimit)
        return FitQuality::Good;
    if (runsScore <= kFitPoorRunsScore)
        return FitQuality::Poor;
    if (runsScore <= kFitDoubtfulRunsScore || residualPercent > kFitNoiseLimitPercent)
        return FitQuality::Doubtful;
    return FitQuality::Good;
}

// True when the curve determines every element of the fit: each changes the
// curve by more than rounding (an element the curve does not show runs off
// towards 0 or infinity, or settles on the noise) and its standard error,
// from the Jacobian and the scatter of the residuals, is at most 10 % of its
// value. The parameters are logarithms, so their errors are relative.
constexpr double kMaxRelativeError = 0.1;
constexpr double kMinRelativeEffect = 1e-6;

bool ElementsDetermined(const FitFunctor &functor, const Values &v)
{
    const Eigen::VectorXd p = ParametersOf(functor.model, v);
    const int k = functor.inputs();
    const int m = functor.values();
    Eigen::VectorXd f(m);
    Eigen::MatrixXd jac(m, k);
    functor(p, f);
    functor.df(p, jac);

    for (int i = 0; i < k; ++i) {
        const double effect = jac.col(i).norm() / std::sqrt(double(m));
        if (!(effect > kMinRelativeEffect))
            return false;
    }
    const Eigen::MatrixXd normal = jac.transpose() * jac;
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(normal);
    if (ldlt.info() != Eigen::Success)
        return false;
    const Eigen::MatrixXd covariance = ldlt.solve(Eigen::MatrixXd::Identity(k, k));
    const double scatter = f.squaredNorm() / double(m - k);
    for (int i = 0; i < k; ++i) {
        const double sigma = std::sqrt(scatter * covariance(i, i));
        if (!(sigma <= kMaxRelativeError))
            return false;
    }
    return true;
}

bool SolverConverged(int status)
{
    using namespace Eigen::LevenbergMarquardtSpace;
    switch (status) {
    case RelativeReductionTooSmall:
    case RelativeErrorTooSmall:
    case RelativeErrorAndReductionTooSmall:
    case CosinusTooSmall:
    case FtolTooSmall:  // no further reduction is possible at this precision
    case XtolTooSmall:
    case GtolTooSmall:
        return true;
    default:
        return false;
    }
}

}  // namespace

int FitParameterCount(CircuitModel model)
{
    const Elements e = ElementsOf(model);
    return int(e.r) + int(e.l) + int(e.c);
}

int FitPointsNeeded(CircuitModel model)
{
    return 2 * FitParameterCount(model);
}

QString FitQualityName(FitQuality quality)
{
    switch (quality) {
    case FitQuality::Good:
        return QStringLiteral("good");
    case FitQuality::Doubtful:
        return QStringLiteral("doubtful");
    case FitQuality::Poor:
        return QStringLiteral("poor");
    }
    return {};
}

QString CircuitModelName(CircuitModel model)
{
    switch (model) {
    case CircuitModel::SeriesRlc:
        return QStringLiteral("series-rlc");
    case CircuitModel::ParallelRlc:
        return QStringLiteral("parallel-rlc");
    case CircuitModel::SeriesRl:
        return QStringLiteral("series-rl");
    case CircuitModel::SeriesRc:
        return QStringLiteral("series-rc");
    case CircuitModel::ParallelRc:
        return QStringLiteral("parallel-rc");
    }
    return {};
}

std::optional<CircuitModel> CircuitModelFromName(const QString &name)
{
    for (CircuitModel model : kAllCircuitModels)
        if (CircuitModelName(model) == name)
            return model;
    return std::nullopt;
}

FitResult FitCircuit(CircuitModel model, std::span<const double> frequenciesHz,
                     std::span<const std::complex<double>> impedances,
                     std::span<const double> uncertaintiesPercent)
{
    FitResult result;
    result.model = model;
    if (frequenciesHz.size() != impedances.size() || frequenciesHz.size() != uncertaintiesPercent.size())
        return result;

    std::vector<Point> points;
    points.reserve(impedances.size());
    for (std::size_t n = 0; n < impedances.size(); ++n) {
        const double f = frequenciesHz[n];
        const Complex z = impedances[n];
        const double size = std::abs(z);
        const double sigma = uncertaintiesPercent[n] / 100;
        if (std::isfinite(f) && f > 0 && std::isfinite(size) && size > 0 && std::isfinite(sigma) && sigma >= 0)
            points.push_back({2 * std::numbers::pi * f, z, 1 / size, sigma});
    }
    result.pointsUsed = int(points.size());
    result.pointsLeftOut = int(impedances.size() - points.size());
    if (result.pointsUsed < FitPointsNeeded(model)) {
        result.tooFewPoints = true;
        return result;
    }

    FitFunctor functor{model, &points};
    Eigen::VectorXd p = ParametersOf(model, Start(model, points));
    Eigen::LevenbergMarquardt<FitFunctor> solver(functor);
    const int status = solver.minimize(p);
    const Values best = ValuesOf(model, p);
    const Elements e = ElementsOf(model);
    if (!Usable(best.r) || (e.l && !Usable(best.l)) || (e.c && !Usable(best.c)))
        return result;
    const std::vector<Complex> residuals = Residuals(model, best, points);
    const double residual = ResidualPercent(residuals);
    if (!std::isfinite(residual))
        return result;

    result.rOhm = best.r;
    if (e.l)
        result.lH = best.l;
    if (e.c)
        result.cF = best.c;
    if (e.l && e.c) {
        result.f0Hz = 1 / (2 * std::numbers::pi * std::sqrt(best.l * best.c));
        result.q = IsParallel(model) ? best.r * std::sqrt(best.c / best.l)
                                     : std::sqrt(best.l / best.c) / best.r;
    }
    result.residualPercent = residual;
    const int parameters = FitParameterCount(model);
    result.chiSquare = ReducedChiSquare(residuals, points, parameters);
    result.runsScore = RunsScore(residuals, parameters);
    result.quality = QualityOf(*result.chiSquare, *result.runsScore, residual);
    result.converged = SolverConverged(status) && *result.quality != FitQuality::Poor
                       && ElementsDetermined(functor, best);
    return result;
}

FitResult FitCircuit(CircuitModel model, const engine::MeasuredSweep &sweep)
{
    std::array<double, engine::kSweepPointCount> frequencies{};
    std::array<Complex, engine::kSweepPointCount> impedances{};
    std::array<double, engine::kSweepPointCount> uncertainties{};
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        const engine::ImpedancePoint p = sweep.point(n);
        const engine::PointQuality &quality = sweep.quality[std::size_t(n)];
        frequencies[std::size_t(n)] = p.frequencyHz;
        impedances[std::size_t(n)] = ImpedanceOf(p.magnitudeOhm, p.phaseDeg);
        uncertainties[std::size_t(n)] =
            quality.valid() ? quality.uncertaintyPercent : std::numeric_limits<double>::quiet_NaN();
    }
    return FitCircuit(model, frequencies, impedances, uncertainties);
}

std::optional<std::complex<double>> FittedImpedance(const FitResult &fit, double frequencyHz)
{
    const Elements e = ElementsOf(fit.model);
    if (!fit.rOhm || (e.l && !fit.lH) || (e.c && !fit.cF))
        return std::nullopt;
    const Values v{*fit.rOhm, fit.lH.value_or(0), fit.cF.value_or(0)};
    return ModelImpedance(fit.model, v, 2 * std::numbers::pi * frequencyHz, nullptr);
}

}  // namespace na::analysis
