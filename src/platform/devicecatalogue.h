#pragma once
// The serial devices present on this computer, as a small interface so the
// choice of a device can be tested without hardware.

#include <QList>
#include <QString>

#include <optional>

namespace na::platform {

struct SerialDeviceInfo {
    // What a port opens: the system location on Linux and macOS
    // ("/dev/ttyUSB0"), the port name on Windows ("COM3").
    QString device;
    QString description;
    QString manufacturer;
    std::optional<quint16> vendorId;    // USB adapters only
    std::optional<quint16> productId;
    QString serialNumber;

    // A USB serial adapter: one with a vendor identifier.
    bool isUsbAdapter() const { return vendorId.has_value(); }
    // "vendor:product" as four lower-case hex digits each ("0403:6001");
    // empty when the device has no vendor identifier.
    QString usbVendorProduct() const;
    // "vendor:product:serial" ("0403:6001:A50285BI", "1a86:7523:" without a
    // serial number); empty when the device has no vendor identifier.
    QString usbIdentity() const;

    bool operator==(const SerialDeviceInfo &) const = default;
};

class DeviceCatalogue {
public:
    virtual ~DeviceCatalogue() = default;
    // The serial devices present now, listed afresh at each call.
    virtual QList<SerialDeviceInfo> devices() const = 0;
    // The USB serial adapters present now: devices() less those without a
    // vendor identifier, in the same order. A catalogue may answer this
    // without listing every device.
    virtual QList<SerialDeviceInfo> adapters() const;
};

// The catalogue over QSerialPortInfo.
class QtDeviceCatalogue : public DeviceCatalogue {
public:
    // `ttyClassFolder`: where Linux lists its terminals (sysfs).
    explicit QtDeviceCatalogue(QString ttyClassFolder = QStringLiteral("/sys/class/tty"));

    QList<SerialDeviceInfo> devices() const override;
    // Empty without listing the devices when mayHaveAdapters() says none
    // can be present (listing them all takes milliseconds: Qt asks udev about
    // every terminal, the virtual consoles too).
    QList<SerialDeviceInfo> adapters() const override;

    // False only when each terminal in `ttyClassFolder` is one that never
    // has a vendor identifier: a virtual one (consoles, ptmx), or a port on
    // the board (pnp, platform) with no USB or PCI device above it. True
    // when the folder cannot be read, and always on systems other than Linux.
    static bool mayHaveAdapters(const QString &ttyClassFolder);

private:
    QString m_ttyClassFolder;
};

}  // namespace na::platform
