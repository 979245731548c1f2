#pragma once
// A trace: complex impedances at rising frequencies, whatever their source (the
// live sweep, a stored copy of it, a file another tool wrote). What the
// analysis window shows of one (the quantities of a view), the value of a
// quantity between two points, and the trace maths of one trace against
// another.

#include "engine/measurement.h"

#include <complex>
#include <optional>
#include <span>
#include <vector>

namespace na::analysis {

struct ImpedanceTrace {
    std::vector<double> frequencyHz;                 // strictly rising, above 0
    std::vector<std::complex<double>> impedanceOhm;  // one per frequency

    std::size_t size() const { return frequencyHz.size(); }
};

// A measured sweep as a trace, as its files would give it back: the 104
// points at their nominal frequencies (SweepRequest::frequencyHz), Z from
// |Z| and phase by the points' own conversion.
ImpedanceTrace TraceOfSweep(const engine::MeasuredSweep &sweep);

// The quantities a view plots against frequency. The inductances and
// capacitances are those of DeriveQuantities' equivalent circuits: a point
// whose reactance has the other sign has none (NaN, a gap in the curve).
enum class TraceQuantity {
    Magnitude,           // |Z| in Ω
    Phase,               // degrees
    Resistance,          // R in Ω
    Reactance,           // X in Ω
    Q,                   // |X| / R
    D,                   // R / |X|
    SeriesInductance,    // Ls in H
    SeriesCapacitance,   // Cs in F
    ParallelInductance,  // Lp in H
    ParallelCapacitance, // Cp in F
    ParallelResistance,  // Rp in Ω
};

// The quantity of z at frequencyHz.
double QuantityValue(TraceQuantity quantity, std::complex<double> z, double frequencyHz);
// The quantity at every point of the trace.
std::vector<double> QuantityValues(const ImpedanceTrace &trace, TraceQuantity quantity);

// The value at frequencyHz, linear in the value between the two points around
// it (the value of a point itself at its frequency); nullopt outside the
// first and the last frequency, or for fewer than one point. frequencies rise
// strictly; values has one per frequency.
std::optional<double> InterpolateAt(std::span<const double> frequencies, std::span<const double> values,
                                    double frequencyHz);
// The impedance at frequencyHz, R and X each interpolated as above.
std::optional<std::complex<double>> ImpedanceAt(const ImpedanceTrace &trace, double frequencyHz);

// Trace maths of data against memory, at the data's frequencies: memory is
// interpolated (R and X) where its points lie elsewhere; a data point outside
// memory's frequencies gets NaN. Difference: data − memory (Ω); ratio: data /
// memory (a number: its |·| is the ratio of magnitudes, its phase the
// difference of phases).
ImpedanceTrace TraceDifference(const ImpedanceTrace &data, const ImpedanceTrace &memory);
ImpedanceTrace TraceRatio(const ImpedanceTrace &data, const ImpedanceTrace &memory);

}  // namespace na::analysis
