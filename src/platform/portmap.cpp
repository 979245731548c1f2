#include "portmap.h"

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
    return it != m_overrides.constEnd() ? *it : defaultDeviceFor(number);
}

void PortMap::setDevice(int number, const QString &device)
{
    m_overrides.insert(number, device);
}

}  // namespace na::platform
