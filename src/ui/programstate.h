#pragma once
// The program-wide records that live from start to end.

#include "engine/measurementstate.h"
#include "engine/sweepcontroller.h"
#include "link/linkstate.h"

namespace na::ui {

struct ProgramState {
    engine::MeasurementData measurement;
    engine::Preferences preferences;
    link::LinkState link;
};

}  // namespace na::ui
