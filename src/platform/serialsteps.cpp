/*
 * Turns port operations into a list of callables, so that one loop decides what a failure does to
 * the rest. The setters of a profile are built in one place and used two ways: queued in a
 * SerialSteps, or called at once by ConfigurePort, which catches nothing. Queuing leaves the port
 * untouched until run.
 */
#include "platform/serialsteps.h"

namespace na::platform {

namespace {

// The profile's setters in their order, one step each.
std::vector<SerialSteps::Step> profileSetters(SerialControl &port, int number, const protocol::PortProfile &profile)
{
    // Each step refers to the caller's port and keeps its own copy of the number or profile, so
    // the port must outlive the steps.
    std::vector<SerialSteps::Step> steps;
    steps.push_back([&port, number] { port.setCommPort(number); });
    steps.push_back([&port, profile] { port.setInputLen(profile.inputLength); });
    if (profile.bufferSize > 0)
        steps.push_back([&port, profile] { port.setInBufferSize(profile.bufferSize); });
    steps.push_back([&port, profile] { port.setInputMode(profile.inputMode); });
    steps.push_back([&port, profile] { port.setSettings(QString::fromLatin1(profile.settings)); });
    steps.push_back([&port, profile] { port.setRThreshold(profile.threshold); });
    return steps;
}

}  // namespace

SerialSteps &SerialSteps::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

SerialSteps &SerialSteps::configure(SerialControl &port, int number, const protocol::PortProfile &profile)
{
    for (Step &step : profileSetters(port, number, profile))
        m_steps.push_back(std::move(step));
    return *this;
}

bool SerialSteps::run(OnSerialError policy, const Report &report) const
{
    bool clean = true;
    // The list is not emptied, so a second run repeats every step.
    for (const Step &step : m_steps) {
        try {
            step();
        } catch (const SerialError &e) {
            clean = false;
            // A SerialError thrown by the report itself is not caught here and ends the run.
            if (policy != OnSerialError::Ignore && report)
                report(e);
            if (policy == OnSerialError::StopAtFirst)
                break;
        }
    }
    return clean;
}

void ConfigurePort(SerialControl &port, int number, const protocol::PortProfile &profile)
{
    // A failure midway leaves the earlier setters applied.
    for (const SerialSteps::Step &step : profileSetters(port, number, profile))
        step();
}

bool HasProfile(const SerialControl &port, const protocol::PortProfile &profile)
{
    // Blanks count: "57600, n,8,1" does not match "57600,n,8,1".
    return port.inputLen() == profile.inputLength && port.rThreshold() == profile.threshold
           && port.inputMode() == profile.inputMode
           && port.settings().compare(QLatin1String(profile.settings), Qt::CaseInsensitive) == 0;
}

bool IgnoreSerialError(const SerialSteps::Step &step)
{
    return SerialSteps().then(step).run(OnSerialError::Ignore);
}

}  // namespace na::platform
