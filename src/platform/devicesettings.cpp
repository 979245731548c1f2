/*
 * Keeps a slot's choice as two text values in one section, with the key names built in one place
 * so that loading and saving agree. An empty name and the automatic word both count as automatic,
 * so a slot never saved behaves like one set to automatic.
 */
#include "platform/devicesettings.h"

#include "platform/settingsstore.h"

namespace na::platform {

QString devicesSection() { return QStringLiteral("devices"); }
QString automaticDevice() { return QStringLiteral("自动"); }
QString deviceKey(int slot) { return QStringLiteral("COM%1").arg(slot); }
QString deviceUsbKey(int slot) { return QStringLiteral("COM%1_usb").arg(slot); }

bool StoredDevice::isAutomatic() const
{
    return device.isEmpty() || device == automaticDevice();
}

StoredDevice loadStoredDevice(SettingsStore &store, const QString &app, int slot)
{
    StoredDevice choice;
    choice.device = store.getSetting(app, devicesSection(), deviceKey(slot), QString()).trimmed();
    choice.usbIdentity = store.getSetting(app, devicesSection(), deviceUsbKey(slot), QString()).trimmed();
    return choice;
}

void saveStoredDevice(SettingsStore &store, const QString &app, int slot, const StoredDevice &choice)
{
    const bool automatic = choice.isAutomatic();
    store.saveSetting(app, devicesSection(), deviceKey(slot), automatic ? automaticDevice() : choice.device);
    // Overwrites the identity of an earlier adapter, which would otherwise stay beside the
    // automatic word.
    store.saveSetting(app, devicesSection(), deviceUsbKey(slot), automatic ? QString() : choice.usbIdentity);
}

}  // namespace na::platform
