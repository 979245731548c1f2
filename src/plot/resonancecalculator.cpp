#include "resonancecalculator.h"

#include "numeric/numtext.h"
#include "platform/boxes.h"

#include <cmath>
#include <optional>

namespace na::plot {

namespace {

// The calculator's own pi, to six digits.
constexpr double kPi = 3.14159;

const QString kPrompt = QStringLiteral(
    "    利用谐振法测量电感或者电容值。当输入值为电感时，计算结果为电容值；当输入值为电容时，"
    "计算结果为电感值。请输入电感或者电容的值");

void ShowInputError(platform::BoxService &boxes)
{
    platform::MessageBox box;
    box.text = QStringLiteral("输入错误！");
    box.title = QStringLiteral("错误");
    box.icon = platform::BoxIcon::None;
    box.buttons = platform::BoxButtons::Ok;
    boxes.message(box);
}

// y = 1 / ((2 pi f)^2) / x, or nothing where the arithmetic fails: a zero
// divisor (f = 0, or (2 pi f)^2 underflowing to 0) or an overflow.
std::optional<double> Resonance(double f, double x)
{
    const double w = 2 * kPi * f;
    const double w2 = w * w;
    if (!std::isfinite(w2) || w2 == 0)
        return std::nullopt;
    const double inverse = 1 / w2;
    if (!std::isfinite(inverse))
        return std::nullopt;
    const double y = inverse / x;
    if (!std::isfinite(y))
        return std::nullopt;
    return y;
}

}  // namespace

void RunResonanceCalculator(platform::BoxService &boxes, const QString &text4)
{
    const QString answer = boxes.input(kPrompt, QStringLiteral("输入"), QString());
    const double x = numeric::NumericValue(answer);
    // A number too large for a double is an overflow, not an entry.
    if (x == 0 || !std::isfinite(x)) {
        ShowInputError(boxes);
        return;
    }
    const std::optional<double> y = Resonance(numeric::NumericValue(text4), x);
    if (!y) {
        ShowInputError(boxes);
        return;
    }
    platform::MessageBox box;
    box.text = QStringLiteral("计算结果为： ") + numeric::GeneralNumberText(*y);
    box.title = QStringLiteral("结果");
    box.icon = platform::BoxIcon::None;
    box.buttons = platform::BoxButtons::Ok;
    boxes.message(box);
}

}  // namespace na::plot
