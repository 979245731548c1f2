#pragma once
// Corrections of calibrated impedances: the open-circuit compensation of the
// fixture and the mean of repeated sweeps. They live in the engine, whose
// session applies them to every measured point; see engine/compensation.h
// for their contracts.

#include "engine/compensation.h"

namespace na::analysis {

using engine::CompensateOpen;
using engine::ComplexMean;

}  // namespace na::analysis
