/*
 * Turns sweeps into impedance traces, reads plot quantities off them and combines two traces point
 * by point. QuantityValues maps a trace through QuantityValue, which calls DeriveQuantities for
 * whatever |Z|, phase, R and X do not answer. TraceDifference and TraceRatio share Combined, which
 * looks memory up with ImpedanceAt at the data's frequencies. A missing value is NaN inside a
 * series, so indexes stay aligned with the frequencies, and nullopt from a single lookup.
 */
#include "impedancetrace.h"

#include "derivedquantities.h"

#include "engine/sweeppoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace na::analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The result keeps data's frequency grid, whatever grid memory has. Where memory does not reach, a
// NaN pair is pushed rather than the point skipped, which keeps one impedance per frequency.
template <typename Combine>
ImpedanceTrace Combined(const ImpedanceTrace &data, const ImpedanceTrace &memory, Combine combine)
{
    ImpedanceTrace out;
    out.frequencyHz = data.frequencyHz;
    out.impedanceOhm.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::optional<std::complex<double>> m = ImpedanceAt(memory, data.frequencyHz[i]);
        out.impedanceOhm.push_back(m ? combine(data.impedanceOhm[i], *m) : std::complex<double>(kNaN, kNaN));
    }
    return out;
}

}  // namespace

ImpedanceTrace TraceOfSweep(const engine::MeasuredSweep &sweep)
{
    ImpedanceTrace trace;
    trace.frequencyHz.reserve(engine::kSweepPointCount);
    trace.impedanceOhm.reserve(engine::kSweepPointCount);
    for (int n = 0; n < engine::kSweepPointCount; ++n) {
        trace.frequencyHz.push_back(sweep.request.frequencyHz(n));
        trace.impedanceOhm.push_back(
            engine::ImpedanceOf(sweep.magnitudeOhm[std::size_t(n)], sweep.phaseDeg[std::size_t(n)]));
    }
    return trace;
}

double QuantityValue(TraceQuantity quantity, std::complex<double> z, double frequencyHz)
{
    switch (quantity) {
    case TraceQuantity::Magnitude: return std::abs(z);
    case TraceQuantity::Phase: return engine::PhaseDegOf(z);  // the inverse of the points' own ImpedanceOf
    case TraceQuantity::Resistance: return z.real();
    case TraceQuantity::Reactance: return z.imag();
    default: break;
    }
    const DerivedQuantities d = DeriveQuantities(z, frequencyHz);
    switch (quantity) {
    case TraceQuantity::Q: return d.q;
    case TraceQuantity::D: return d.d;
    // The optional is empty for X = 0 as well as for a reactance of the other sign.
    case TraceQuantity::SeriesInductance: return d.series.lH.value_or(kNaN);
    case TraceQuantity::SeriesCapacitance: return d.series.cF.value_or(kNaN);
    case TraceQuantity::ParallelInductance: return d.parallel.lH.value_or(kNaN);
    case TraceQuantity::ParallelCapacitance: return d.parallel.cF.value_or(kNaN);
    case TraceQuantity::ParallelResistance: return d.parallel.rOhm;
    default: break;
    }
    return kNaN;
}

std::vector<double> QuantityValues(const ImpedanceTrace &trace, TraceQuantity quantity)
{
    std::vector<double> values;
    values.reserve(trace.size());
    for (std::size_t i = 0; i < trace.size(); ++i)
        values.push_back(QuantityValue(quantity, trace.impedanceOhm[i], trace.frequencyHz[i]));
    return values;
}

std::optional<double> InterpolateAt(std::span<const double> frequencies, std::span<const double> values,
                                    double frequencyHz)
{
    // The negated form also turns away a NaN frequency, which fails both comparisons. Past this
    // check lower_bound is sure to find a point, so i is a valid index.
    if (frequencies.empty() || !(frequencyHz >= frequencies.front() && frequencyHz <= frequencies.back()))
        return std::nullopt;
    // The first point at or above the frequency.
    const auto above = std::lower_bound(frequencies.begin(), frequencies.end(), frequencyHz);
    const std::size_t i = std::size_t(above - frequencies.begin());
    if (frequencies[i] == frequencyHz)
        return values[i];
    // i is at least 1 here, because a frequency equal to the first point has already returned.
    // With points at 100 and 200 Hz, 150 Hz gives i = 1 and t = 0.5.
    const double f0 = frequencies[i - 1];
    const double f1 = frequencies[i];
    const double t = (frequencyHz - f0) / (f1 - f0);
    return values[i - 1] + t * (values[i] - values[i - 1]);
}

std::optional<std::complex<double>> ImpedanceAt(const ImpedanceTrace &trace, double frequencyHz)
{
    const std::span<const double> f(trace.frequencyHz);
    if (f.empty() || !(frequencyHz >= f.front() && frequencyHz <= f.back()))
        return std::nullopt;
    const auto above = std::lower_bound(f.begin(), f.end(), frequencyHz);
    const std::size_t i = std::size_t(above - f.begin());
    if (f[i] == frequencyHz)
        return trace.impedanceOhm[i];
    // R and X move along a straight line, so halfway between 3 and 4j lies 1.5 + 2j with |Z| =
    // 2.5, not the 3.5 that interpolating the magnitudes would give.
    const double t = (frequencyHz - f[i - 1]) / (f[i] - f[i - 1]);
    return trace.impedanceOhm[i - 1] + t * (trace.impedanceOhm[i] - trace.impedanceOhm[i - 1]);
}

ImpedanceTrace TraceDifference(const ImpedanceTrace &data, const ImpedanceTrace &memory)
{
    return Combined(data, memory, [](std::complex<double> d, std::complex<double> m) { return d - m; });
}

ImpedanceTrace TraceRatio(const ImpedanceTrace &data, const ImpedanceTrace &memory)
{
    return Combined(data, memory, [](std::complex<double> d, std::complex<double> m) { return d / m; });
}

}  // namespace na::analysis
