#pragma once
// The buttons of each message box set, their texts, and what Escape or the
// close box answers.

#include "platform/boxes.h"

#include <QList>
#include <QString>

#include <optional>

namespace na::platform {

// The buttons of `set`, left to right.
QList<BoxButton> buttonsOf(BoxButtons set);
// The answer of Escape and of the close box: Ok for the Ok set, Cancel where
// the set has it; none for YesNo and AbortRetryIgnore, which only a button
// closes.
std::optional<BoxButton> escapeButtonOf(BoxButtons set);
// The button that `box.defaultButton` names (the first when out of range).
BoxButton defaultButtonOf(const MessageBox &box);
// The caption of a button, whatever the user's language: 确定, 取消, 终止, 重试, 忽略, 是, 否.
QString buttonText(BoxButton button);

}  // namespace na::platform
