/*
 * Works out a port's device anew at each request: the override map first, then the resolver if one
 * is attached, then the default.
 */
#include "portmap.h"

#include "platform/deviceresolver.h"

namespace na::platform {

QString PortMap::defaultDeviceFor(int number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

QString PortMap::deviceFor(int number) const
{
    auto it = m_overrides.constFind(number);
    if (it != m_overrides.constEnd())
        return *it;
    // The whole map goes along, not just this port's entry: an adapter given to one port must be
    // withheld from the other's automatic choice.
    if (m_resolver && number >= 1)
        return m_resolver->resolve(number, m_overrides).device;
    return defaultDeviceFor(number);
}

void PortMap::setDevice(int number, const QString &device)
{
    m_overrides.insert(number, device);
}

void PortMap::setResolver(std::shared_ptr<const DeviceResolver> resolver)
{
    m_resolver = std::move(resolver);
}

}  // namespace na::platform
