#pragma once
// A device catalogue for tests: lists what the test sets, and counts how
// often it was asked.

#include "platform/devicecatalogue.h"

namespace na::platform {

class FakeDeviceCatalogue : public DeviceCatalogue {
public:
    FakeDeviceCatalogue() = default;
    explicit FakeDeviceCatalogue(QList<SerialDeviceInfo> devices) : m_devices(std::move(devices)) {}

    QList<SerialDeviceInfo> devices() const override;

    // The devices listed from now on (an adapter plugged in or pulled out).
    void setDevices(QList<SerialDeviceInfo> devices) { m_devices = std::move(devices); }
    // How many times devices() was called.
    int listings() const { return m_listings; }

    // A USB adapter, and a device without USB identifiers, for test tables.
    static SerialDeviceInfo adapter(const QString &device, quint16 vendor, quint16 product,
                                    const QString &serial, const QString &description = QString(),
                                    const QString &manufacturer = QString());
    static SerialDeviceInfo plain(const QString &device, const QString &description = QString());

private:
    QList<SerialDeviceInfo> m_devices;
    mutable int m_listings = 0;
};

}  // namespace na::platform
