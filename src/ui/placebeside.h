#pragma once
// Where a secondary window opens, and that it stays in front of the main
// window: the one rule for every window the main window opens.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace na::ui {

// The side of the main window a secondary window would rather open on.
enum class Side { Right, Left, Below, Above };

// A window with this property set (true) opens with all its parts ask for
// (sizeHint), not the two thirds of the screen at most Qt gives a window of
// its own; one larger than the screen whose parts scroll is then made as
// large as the screen allows.
inline constexpr char kAsksForAllParts[] = "asksForAllParts";

// Space kept between the main window, or another secondary window, and the
// window placed where there is room for it.
inline constexpr int kPlacementGap = 8;

// The top-left of a window's frame of size `frame`, wholly inside
// `available` when it fits there (else at its top-left): beside the main
// window's frame `mainFrame`, on `preferred` first and then right, left,
// below and above, `kPlacementGap` away; along that side level with the main
// window, or next to one of the `others` (the frames of the other open
// secondary windows). What it never does where it can help it is cover one
// of the others; then, as little of the main window as it can; the first
// of equal spots wins.
QPoint PlacementBeside(const QRect &mainFrame, const QSize &frame, const QRect &available, Side preferred,
                       const QList<QRect> &others = {});

// Makes `window` a secondary window of `mainWindow`: parented to it as a
// dialog (a tool window stays one), so that the window manager keeps it
// above the main window, topmost or not, and raises it when clicked; then
// moves it where PlacementBeside puts it on the main window's screen, away
// from the main window's other visible secondary windows. A window not shown
// yet gets its size hint if it has no size of its own, and is taken to have
// the main window's frame margins. Nothing happens without a main window,
// and nothing moves without a screen.
void PlaceSecondaryWindow(QWidget &window, QWidget *mainWindow, Side preferred);

}  // namespace na::ui
