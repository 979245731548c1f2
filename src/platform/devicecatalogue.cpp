#include "platform/devicecatalogue.h"

#include <QSerialPortInfo>

namespace na::platform {

namespace {

QString hex4(quint16 v)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

}  // namespace

QString SerialDeviceInfo::usbVendorProduct() const
{
    if (!vendorId)
        return {};
    return hex4(*vendorId) + QLatin1Char(':') + (productId ? hex4(*productId) : QString());
}

QString SerialDeviceInfo::usbIdentity() const
{
    if (!vendorId)
        return {};
    return usbVendorProduct() + QLatin1Char(':') + serialNumber;
}

QList<SerialDeviceInfo> QtDeviceCatalogue::devices() const
{
    QList<SerialDeviceInfo> out;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        SerialDeviceInfo d;
#ifdef Q_OS_WIN
        d.device = p.portName();
#else
        d.device = p.systemLocation();
#endif
        d.description = p.description();
        d.manufacturer = p.manufacturer();
        if (p.hasVendorIdentifier())
            d.vendorId = p.vendorIdentifier();
        if (p.hasProductIdentifier())
            d.productId = p.productIdentifier();
        d.serialNumber = p.serialNumber();
        out.append(d);
    }
    return out;
}

}  // namespace na::platform
