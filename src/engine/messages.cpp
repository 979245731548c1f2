/*
 * Turns a failure reason into the text shown to the user and separates port failures from the
 * rest; a value matching no case gives an empty string.
 */
#include "messages.h"

#include "engine/sweepsession.h"

namespace na::engine {

QString SweepFailureText(SweepFailure reason)
{
    switch (reason) {
    case SweepFailure::RequestOverflow: return ParameterErrorText();
    case SweepFailure::PortOpen: return OpenErrorText();
    case SweepFailure::PortLost: return PortLostText();
    case SweepFailure::StreamError: return CommErrorText();
    }
    return {};
}

bool IsPortFailure(SweepFailure reason) { return reason == SweepFailure::PortOpen || reason == SweepFailure::PortLost; }

}  // namespace na::engine
