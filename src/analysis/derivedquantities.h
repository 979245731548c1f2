#pragma once
// What an impedance at one frequency says about the part: resistance and
// reactance, quality factor and dissipation, and the two-element series and
// parallel circuits that have the same impedance there. Plus the texts the
// readouts show these values in.

#include <QString>

#include <complex>
#include <optional>

namespace na::analysis {

// A resistance with at most one reactive element: an inductance for a
// positive reactance, a capacitance for a negative one, neither for zero.
struct EquivalentCircuit {
    double rOhm = 0;
    std::optional<double> lH;
    std::optional<double> cF;
};

struct DerivedQuantities {
    double rOhm = 0;  // R of Z = R + jX
    double xOhm = 0;  // X
    double q = 0;     // |X| / R, +infinity where R = 0
    double d = 0;     // R / |X|, +infinity where X = 0
    EquivalentCircuit series;    // Rs = R; Ls = X/w or Cs = -1/(wX)
    EquivalentCircuit parallel;  // from Y = 1/Z = G + jB: Rp = 1/G; Lp = -1/(wB) or Cp = B/w
};

// The quantities of z at frequencyHz (w = 2 pi f, f > 0). A negative R (a
// calibration that overshoots) keeps its sign in Q, D and Rp. Rp is
// +infinity where G = 0; z = 0 gives Rp = 0 and no parallel reactance.
DerivedQuantities DeriveQuantities(std::complex<double> z, double frequencyHz);

// Texts with four significant digits (trailing zeros kept: "100.0 Ω") and
// the prefix that puts the number in [1, 1000), or the nearest prefix the
// unit has; the number in the regional format of QLocale(), a blank, the
// unit. Any infinite value reads "∞"; NaN gives an empty text.
QString ResistanceText(double ohm);     // mΩ, Ω, kΩ, MΩ
QString CapacitanceText(double farad);  // pF, nF, µF
QString InductanceText(double henry);   // nH, µH, mH, H
QString PrefixedFrequencyText(double hertz);  // Hz, kHz, MHz
// Q or D: four significant digits, no unit; "∞" when infinite.
QString RatioText(double value);

}  // namespace na::analysis
