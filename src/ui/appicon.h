#pragma once
// The program's window icon, drawn at start: a small impedance curve.

#include <QIcon>

namespace na::ui {

QIcon AppIcon();

}  // namespace na::ui
