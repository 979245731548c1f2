#pragma once
// The program-wide records that live from start to end.

#include "engine/calibration.h"
#include "engine/sweeptrace.h"
#include "ui/preferences.h"

namespace na::ui {

struct ProgramState {
    engine::Calibration calibration;
    engine::SweepTrace trace;
    Preferences preferences;
};

}  // namespace na::ui
