#pragma once
// Makes QtSerialControls, all over one port map.

#include "platform/portmap.h"
#include "platform/services.h"

namespace na::platform {

class QtSerialFactory : public SerialFactory {
public:
    explicit QtSerialFactory(const PortMap &ports = PortMap()) : m_ports(ports) {}
    std::unique_ptr<SerialControl> create() override;
    const PortMap &portMap() const { return m_ports; }

private:
    PortMap m_ports;
};

}  // namespace na::platform
