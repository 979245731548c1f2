#pragma once
// The font every window of the program uses.

#include <QFont>

namespace na::ui {

// `base` with the program's families and size: the windows are laid out in
// twips for a 9-point Chinese font (12 pixels), so every caption fits its
// place; the first of the families that is installed is used.
QFont ProgramFont(const QFont &base);

}  // namespace na::ui
