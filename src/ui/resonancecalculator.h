#pragma once
// The "计算电感电容" button: inductance or capacitance by the resonance method,
// f = 1 / (2 pi sqrt(LC)), at the cursor frequency.

#include <QString>

namespace na::platform {
class BoxService;
}

namespace na::ui {

// The resonance button: asks for L (or C) in an input box, shows C (or L) at the
// frequency in `text4`, or "输入错误！" for a zero, unreadable or
// non-computable entry (also a zero frequency). The entry is read in henries or
// farads with an optional SI prefix and unit ("100uH", "20n", "0.02uF").
void RunResonanceCalculator(platform::BoxService &boxes, const QString &text4);

}  // namespace na::ui
