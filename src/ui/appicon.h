#pragma once
// The program's icon, for every window: the drawing in the resource
// :/icons/appicon.svg (an analyser's screen with |Z| and phase curves).

#include <QIcon>

namespace na::ui {

// The icon rendered from the resource in the sizes a desktop asks for
// (16 to 256 pixels); a null icon only if the resource cannot be read.
QIcon AppIcon();

// The discovery window's icon (a serial plug with a signal arc), from
// :/icons/discovery.svg.
QIcon DiscoveryIcon();

}  // namespace na::ui
