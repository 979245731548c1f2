#pragma once
// The device chosen for each port slot (1 for COM1, 2 for COM2), kept in the
// settings store in a group of its own, "devices", apart from the program's
// other preferences: key COMn holds the device name or "自动", key COMn_usb
// the USB adapter's "vendor:product:serial" when the chosen device has one.

#include <QString>

namespace na::platform {

class SettingsStore;

// "devices"
QString devicesSection();
// "自动": the slot's device is chosen automatically.
QString automaticDevice();
// "COM1", "COM2" ...; and "COM1_usb", "COM2_usb" ...
QString deviceKey(int slot);
QString deviceUsbKey(int slot);

struct StoredDevice {
    QString device;        // a device name or path; empty or "自动" for automatic
    QString usbIdentity;   // "vendor:product:serial", or empty

    bool isAutomatic() const;
    bool operator==(const StoredDevice &) const = default;
};

// The choice stored for `slot` under application `app`; nothing stored reads
// as automatic. Blanks around a hand-edited value are ignored.
StoredDevice loadStoredDevice(SettingsStore &store, const QString &app, int slot);
// Writes both keys of `slot` (an automatic choice as "自动" with no identity).
void saveStoredDevice(SettingsStore &store, const QString &app, int slot, const StoredDevice &choice);

}  // namespace na::platform
