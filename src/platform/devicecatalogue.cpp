#include "platform/devicecatalogue.h"

#include <QFile>
#include <QSerialPortInfo>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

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

QList<SerialDeviceInfo> DeviceCatalogue::adapters() const
{
    QList<SerialDeviceInfo> out = devices();
    out.removeIf([](const SerialDeviceInfo &d) { return !d.isUsbAdapter(); });
    return out;
}

QtDeviceCatalogue::QtDeviceCatalogue(QString ttyClassFolder) : m_ttyClassFolder(std::move(ttyClassFolder)) {}

QList<SerialDeviceInfo> QtDeviceCatalogue::adapters() const
{
    if (!mayHaveAdapters(m_ttyClassFolder))
        return {};
    return DeviceCatalogue::adapters();
}

#ifdef Q_OS_LINUX
namespace {

// Whether the terminal whose sysfs device path is `target` (the link in the
// tty class folder, "../../devices/pnp0/00:00/tty/ttyS0") may have a vendor
// identifier. Qt takes it from udev, whose rules give one to terminals on a
// USB or PCI device only, or from the USB device's idVendor in sysfs.
bool mayHaveVendorIdentifier(QStringView target)
{
    const qsizetype devices = target.indexOf(u"devices/");
    if (devices < 0)
        return true;
    const QList<QStringView> parts = target.sliced(devices + 8).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return true;
    if (parts.front() == u"virtual")
        return false;
    for (QStringView p : parts) {
        if (p.startsWith(u"usb") || p.startsWith(u"pci"))
            return true;
    }
    // On the board itself; any other bus may carry one.
    return !(parts.front().startsWith(u"pnp") || parts.front() == u"platform");
}

}  // namespace
#endif

bool QtDeviceCatalogue::mayHaveAdapters(const QString &ttyClassFolder)
{
#ifdef Q_OS_LINUX
    DIR *dir = ::opendir(QFile::encodeName(ttyClassFolder).constData());
    if (!dir)
        return true;
    bool may = false;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        char target[4096];
        const ssize_t n = ::readlinkat(::dirfd(dir), e->d_name, target, sizeof target);
        // Not a link (an old sysfs lists folders), or too long to tell.
        if (n <= 0 || n == ssize_t(sizeof target) || mayHaveVendorIdentifier(QString::fromLocal8Bit(target, n))) {
            may = true;
            break;
        }
    }
    ::closedir(dir);
    return may;
#else
    Q_UNUSED(ttyClassFolder);
    return true;
#endif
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
