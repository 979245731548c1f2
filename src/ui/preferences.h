#pragma once
// The nine persisted preferences: the plot colours, the preferred port name
// and whether the main window stays on top.

#include "plot/colourscheme.h"

#include <QString>

namespace na::ui {

struct Preferences {
    plot::ColourScheme colours;
    QString Port_Address;
    bool Always_Top = false;
};

}  // namespace na::ui
