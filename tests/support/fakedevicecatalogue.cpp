/*
 * Hands out the device list a test has set, counting each request, and builds list entries with or
 * without USB identifiers.
 */
#include "support/fakedevicecatalogue.h"

namespace na::platform {

QList<SerialDeviceInfo> FakeDeviceCatalogue::devices() const
{
    // The counter is mutable, so this const query can still count itself.
    ++m_listings;
    return m_devices;
}

SerialDeviceInfo FakeDeviceCatalogue::adapter(const QString &device, quint16 vendor, quint16 product,
                                              const QString &serial, const QString &description,
                                              const QString &manufacturer)
{
    SerialDeviceInfo d;
    d.device = device;
    d.description = description;
    d.manufacturer = manufacturer;
    d.vendorId = vendor;
    d.productId = product;
    d.serialNumber = serial;
    return d;
}

SerialDeviceInfo FakeDeviceCatalogue::plain(const QString &device, const QString &description)
{
    // The vendor, product and serial number fields keep whatever defaults SerialDeviceInfo gives
    // them.
    SerialDeviceInfo d;
    d.device = device;
    d.description = description;
    return d;
}

}  // namespace na::platform
