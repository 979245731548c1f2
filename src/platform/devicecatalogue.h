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
};

// The catalogue over QSerialPortInfo.
class QtDeviceCatalogue : public DeviceCatalogue {
public:
    QList<SerialDeviceInfo> devices() const override;
};

}  // namespace na::platform
