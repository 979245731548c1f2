#pragma once
// The program's icon, for every window: the drawing in the resource
// :/icons/appicon.svg (an analyser's screen with |Z| and phase curves).

#include <QIcon>

namespace na::ui {

// The icon drawn from the resource in the sizes a desktop asks for (16 to
// 256 pixels), rendered once, when a picture of it is first asked for; a
// null icon only if the resource cannot be read.
QIcon AppIcon();

// The discovery window's icon (a serial plug with a signal arc), from
// :/icons/discovery.svg, in 16 and 32 pixels, rendered as AppIcon() is.
QIcon DiscoveryIcon();

}  // namespace na::ui
