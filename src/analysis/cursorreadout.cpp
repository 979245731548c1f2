#include "cursorreadout.h"

#include "numeric/constants.h"
#include "numeric/numtext.h"

#include <QCoreApplication>

#include <cmath>

namespace na::analysis {

namespace {

// The readout's own constants: pi and 2 pi to seven digits.
constexpr double kPi = numeric::kInstrumentPi;
constexpr double kTwoPi = numeric::kInstrumentTwoPi;

const QString kInfinity = QStringLiteral("∞");

struct UnitRow {
    double bound;       // the row applies below this bound
    const char *caption;  // source text of "CursorReadout"
    double factor;
};

// First row that applies wins; a value equal to a bound belongs to the next.
constexpr UnitRow kInductanceUnits[] = {
    {1e-6, QT_TRANSLATE_NOOP("CursorReadout", "感性(nH)"), 1e9},
    {1e-3, QT_TRANSLATE_NOOP("CursorReadout", "感性(uH)"), 1e6},
    {1.0, QT_TRANSLATE_NOOP("CursorReadout", "感性(mH)"), 1e3},
};
constexpr UnitRow kInductanceLast = {0.0, QT_TRANSLATE_NOOP("CursorReadout", "感性(H)"), 1.0};

constexpr UnitRow kCapacitanceUnits[] = {
    {1e-9, QT_TRANSLATE_NOOP("CursorReadout", "容性(pF)"), 1e12},
    {1e-6, QT_TRANSLATE_NOOP("CursorReadout", "容性(nF)"), 1e9},
    {1e-3, QT_TRANSLATE_NOOP("CursorReadout", "容性(uF)"), 1e6},
};
constexpr UnitRow kCapacitanceLast = {0.0, QT_TRANSLATE_NOOP("CursorReadout", "容性(mF)"), 1e3};

template <std::size_t N>
const UnitRow &ChooseUnit(const UnitRow (&rows)[N], const UnitRow &last, double key)
{
    for (const UnitRow &row : rows) {
        if (key < row.bound)
            return row;
    }
    return last;
}

}  // namespace

CursorReadoutTexts ComputeCursorReadout(double magnitude, double phase, double frequencyHz)
{
    using numeric::FixedText;
    CursorReadoutTexts out;

    out.frequency = numeric::PlainNumberText(frequencyHz);
    out.magnitude = FixedText(magnitude, 3);
    out.phase = FixedText(phase, 3);

    const double theta = phase * kPi / 180;
    const double x = magnitude * std::sin(theta);
    const double r = magnitude * std::cos(theta);
    // + 0.0 turns a negative zero into 0, so X = 0 reads "-0.00", not "--0.00".
    out.complexImpedance = FixedText(r, 2) + (x > 0 ? QLatin1Char('+') + FixedText(x, 2)
                                           : QLatin1Char('-') + FixedText(-x + 0.0, 2))
                  + QStringLiteral("jΩ");

    // The capacitance or inductance uses the frequency as it was written.
    const double fr = numeric::NumericValue(out.frequency);
    if (x > 0) {
        const double l = x / (kTwoPi * fr);
        if (!std::isfinite(l)) {
            // A zero frequency: the inductance is infinite.
            out.reactiveValue = kInfinity;
            out.reactiveCaption = QCoreApplication::translate("CursorReadout", "感性(H)");
            return out;
        }
        const UnitRow &unit = ChooseUnit(kInductanceUnits, kInductanceLast, l);
        out.reactiveCaption = QCoreApplication::translate("CursorReadout", unit.caption);
        out.reactiveValue = FixedText(l * unit.factor, 3);
        return out;
    }

    const double t = fr * kTwoPi * x;
    if (std::fabs(t) < 1e-6) {
        out.reactiveValue = kInfinity;
        out.reactiveCaption = QCoreApplication::translate("CursorReadout", "容性(F)");
        return out;
    }
    const double c = -1 / t;
    const UnitRow &unit = ChooseUnit(kCapacitanceUnits, kCapacitanceLast, std::fabs(c));
    out.reactiveCaption = QCoreApplication::translate("CursorReadout", unit.caption);
    out.reactiveValue = FixedText(c * unit.factor, 3);
    return out;
}

}  // namespace na::analysis
