#pragma once
// Serial operations run one after another under one rule for failures, and
// the setters that give a port one of the program's profiles.

#include "platform/serialcontrol.h"
#include "protocol/portprofile.h"

#include <functional>
#include <vector>

namespace na::platform {

// Gives `port` the profile on port number `number`: the number, the input
// length, the buffer size (when the profile sets one), the input mode, the
// settings and the threshold, in that order. Does not open the port. The
// first SerialError ends it and propagates.
void ConfigurePort(SerialControl &port, int number, const protocol::PortProfile &profile);

// True when `port` reads as the profile says: its settings (letters in either
// case), input length, threshold and input mode. The number and the buffer
// size do not count.
bool HasProfile(const SerialControl &port, const protocol::PortProfile &profile);

// What a run of steps does when a step throws a SerialError. Only a
// SerialError counts as a failure: anything else is a fault of the program
// and propagates.
enum class OnSerialError {
    ReportEach,   // report it and go on with the next step
    StopAtFirst,  // report it and run no further step
    Ignore,       // go on with the next step without a word
};

class SerialSteps {
public:
    using Step = std::function<void()>;
    using Report = std::function<void(const SerialError &)>;

    // Adds a step.
    SerialSteps &then(Step step);
    // Adds the setters of ConfigurePort, one step each.
    SerialSteps &configure(SerialControl &port, int number, const protocol::PortProfile &profile);

    // Runs the steps in order under `policy`; `report` (may be empty) gets
    // each failure that the policy reports. True when no step failed.
    bool run(OnSerialError policy, const Report &report = {}) const;

private:
    std::vector<Step> m_steps;
};

// Runs one step whose failure does not matter; true when it did not fail.
bool IgnoreSerialError(const SerialSteps::Step &step);

}  // namespace na::platform
