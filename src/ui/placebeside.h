#pragma once
// Where a secondary window opens: beside the main window, on its screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace na::ui {

// A window's rule for its spot: the top-left of its frame, from the main
// window's frame, its own frame size and the available area of the screen.
using PlacementRule = QPoint (*)(const QRect &mainFrame, const QSize &frame, const QRect &available);

// Moves `window` where `rule` puts it beside `mainWindow`, on the main
// window's screen. A window not shown yet has no frame of its own: it is
// taken to have the main window's. Nothing moves without a main window or a
// screen.
void PlaceBeside(QWidget &window, const QWidget *mainWindow, PlacementRule rule);

}  // namespace na::ui
