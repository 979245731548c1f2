#pragma once
// The texts of the "光标处" frame and the complex impedance label for one
// cursor position.

#include <QString>

namespace na::analysis {

struct CursorReadoutTexts {
    QString frequency;    // frequency in Hz, plain decimal text that is read back
    QString magnitude;    // |Z| in ohms, three decimals, regional format
    QString phase;    // phase in degrees, three decimals, regional format
    QString reactiveValue;    // capacitance or inductance in the unit of reactiveCaption, or "∞"
    QString reactiveCaption;  // quantity and unit, e.g. "容性(pF)", "感性(mH)"
    QString complexImpedance;  // complex impedance R±jX, e.g. "12.35+67.89jΩ"
};

// Readout for a point of magnitude (ohms) and phase (degrees) at
// frequencyHz. Pure; never fails (a zero frequency shows "∞").
CursorReadoutTexts ComputeCursorReadout(double magnitude, double phase, double frequencyHz);

}  // namespace na::analysis
