#pragma once
// The program's values of pi. The instrument's firmware, the phase of a point
// and the cursor readout were matched with 3.141592; the resonance calculator
// has always used 3.14159. Both are kept so every reading stays as it was.

namespace na::numeric {

inline constexpr double kInstrumentPi = 3.141592;
inline constexpr double kInstrumentTwoPi = 6.283184;
inline constexpr double kResonancePi = 3.14159;

}  // namespace na::numeric
