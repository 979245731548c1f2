#pragma once
// The program-wide records that live from start to end.

#include "engine/calibration.h"
#include "ui/preferences.h"

namespace na::ui {

struct ProgramState {
    engine::Calibration calibration;
    Preferences preferences;
};

}  // namespace na::ui
