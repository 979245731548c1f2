#include "platform/qtserialfactory.h"

#include "platform/qtserialcontrol.h"

namespace na::platform {

std::unique_ptr<SerialControl> QtSerialFactory::create(QObject *parent)
{
    return std::make_unique<QtSerialControl>(m_ports, parent);
}

}  // namespace na::platform
