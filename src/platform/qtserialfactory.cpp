/*
 * Hands each caller a new, unopened serial control built over m_ports.
 */
#include "platform/qtserialfactory.h"

#include "platform/qtserialcontrol.h"

namespace na::platform {

std::unique_ptr<SerialControl> QtSerialFactory::create()
{
    return std::make_unique<QtSerialControl>(m_ports);
}

}  // namespace na::platform
