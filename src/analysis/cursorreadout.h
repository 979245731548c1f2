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

// Readout for point n with magnitude (ohms) and phase (degrees), frequency
// start + n * step from the texts of the start and step entries. Pure; never
// fails (a zero frequency shows "∞").
CursorReadoutTexts ComputeCursorReadout(double magnitude, double phase, const QString &startText,
                                        const QString &stepText, int n);

}  // namespace na::analysis
