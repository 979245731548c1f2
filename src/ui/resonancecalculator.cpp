/*
 * Handles one question and answer: the typed text is parsed to a number, combined with the
 * frequency text by the analysis code, and the result or an error is shown in a message box.
 * Nothing is kept between calls, and a refused entry ends the call instead of asking again.
 */
#include "resonancecalculator.h"

#include "numeric/numtext.h"
#include "analysis/resonance.h"
#include "platform/boxes.h"

#include <QCoreApplication>

#include <cmath>
#include <optional>

namespace na::ui {

namespace {

void ShowInputError(platform::BoxService &boxes)
{
    platform::MessageBox box;
    box.text = QCoreApplication::translate("ResonanceCalculator", "输入错误！");
    box.title = QCoreApplication::translate("ResonanceCalculator", "错误");
    box.icon = platform::BoxIcon::None;
    box.buttons = platform::BoxButtons::Ok;
    boxes.message(box);
}

}  // namespace

void RunResonanceCalculator(platform::BoxService &boxes, const QString &text4)
{
    const QString answer = boxes.input(
        QCoreApplication::translate("ResonanceCalculator",
                                    "    利用谐振法测量电感或者电容值。当输入值为电感时，计算结果为电容值；当输入值为电容时，"
                                    "计算结果为电感值。请输入电感或者电容的值"),
        QCoreApplication::translate("ResonanceCalculator", "输入"), QString());
    // Henries or farads, with an optional SI prefix and unit: "100uH", "20n", "1e-4".
    const std::optional<double> entry = numeric::PrefixedValue(answer, QStringLiteral("HF"));
    // An unreadable entry becomes 0, so the test below refuses it together with a typed zero.
    const double x = entry.value_or(0.0);
    // A number too large for a double is an overflow, not an entry.
    if (x == 0 || !std::isfinite(x)) {
        ShowInputError(boxes);
        return;
    }
    // L and C enter the resonance formula only as a product, so one call serves both directions:
    // 100uH at 1 MHz pairs with about 253 pF, and 253 pF with about 100uH.
    const std::optional<double> y = analysis::ResonanceCounterpart(numeric::NumericValue(text4), x);
    if (!y) {
        ShowInputError(boxes);
        return;
    }
    platform::MessageBox box;
    box.text = QCoreApplication::translate("ResonanceCalculator", "计算结果为： %1").arg(numeric::GeneralNumberText(*y));
    box.title = QCoreApplication::translate("ResonanceCalculator", "结果");
    box.icon = platform::BoxIcon::None;
    box.buttons = platform::BoxButtons::Ok;
    boxes.message(box);
}

}  // namespace na::ui
