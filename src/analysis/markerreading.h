#pragma once
// What a marker of the analysis window reads on a trace at its frequency,
// between points as well as on them: each value linear in itself between the
// two points around the frequency (|Z| in |Z|, the phase in degrees, R in R,
// X in X, the view's quantity in that quantity), and the delta of one
// marker's reading to the reference marker's.

#include "analysis/impedancetrace.h"

#include <optional>

namespace na::analysis {

struct MarkerReading {
    double frequencyHz = 0;
    double magnitudeOhm = 0;
    double phaseDeg = 0;
    double rOhm = 0;
    double xOhm = 0;
    double value = 0;  // the view's quantity (NaN where it has none)
};

// The reading at frequencyHz on the trace; nullopt outside its frequencies.
std::optional<MarkerReading> ReadMarker(const ImpedanceTrace &trace, TraceQuantity quantity, double frequencyHz);

struct MarkerDelta {
    double frequencyHz = 0;   // Δf: marker − reference
    double magnitudeOhm = 0;  // Δ|Z|
    double phaseDeg = 0;      // Δphase, folded into (−180, 180]
    double ratio = 0;         // |Z| / |Z| of the reference
};
MarkerDelta DeltaOf(const MarkerReading &marker, const MarkerReading &reference);

// a − b in degrees, folded into (−180, 180].
double PhaseDifference(double aDeg, double bDeg);

}  // namespace na::analysis
