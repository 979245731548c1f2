#pragma once
// The resonance method: at the resonance frequency f of an L and a C,
// f = 1 / (2 pi sqrt(LC)), so either value follows from the other.

#include <optional>

namespace na::analysis {

// 1 / (2 pi f)^2 / value (C from L, or L from C), with the calculator's pi;
// nothing where the arithmetic fails: a zero divisor (f = 0, or (2 pi f)^2
// underflowing to 0) or an overflow.
std::optional<double> ResonanceCounterpart(double frequencyHz, double value);

}  // namespace na::analysis
