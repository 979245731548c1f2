#pragma once
// Which device a port slot (1 for COM1, 2 for COM2) stands for.
//
// In this order: the device given on the command line (--com1, --com2); else
// the stored choice, where a stored USB identity that matches a present
// adapter gives that adapter's current name (an adapter that came back as
// /dev/ttyUSB1 is found again), and otherwise the stored name is used as it
// is (a typed path, a pseudo-terminal, a /dev/serial/by-id/ link); else the
// automatic choice. Automatic on Linux and macOS: the USB serial adapters
// present (those with a vendor identifier) in the natural order of their
// names (ttyUSB2 before ttyUSB10), less those the other slot was given on
// the command line or by a stored choice, are handed to the automatic slots
// COM1 first; a slot left without one falls back to /dev/ttyS0 (COM1) and
// /dev/ttyS1 (COM2). Automatic on Windows: COM1 and COM2.

#include "platform/devicecatalogue.h"
#include "platform/devicesettings.h"

#include <QMap>

#include <optional>

namespace na::platform {

class SettingsStore;

enum class PortNaming { Unix, Windows };
// The naming of the system the program was built for.
PortNaming hostPortNaming();

// What one slot was given.
struct SlotRequest {
    QString commandLine;   // empty when not given
    StoredDevice stored;   // automatic when nothing is stored
};

struct DeviceResolution {
    enum class Source {
        CommandLine,     // --comN
        StoredAdapter,   // the stored USB identity matched a present adapter
        Stored,          // the stored name as it is
        Automatic,       // a USB adapter handed out automatically (Windows: COMn)
        Fallback,        // automatic, no adapter left: /dev/ttyS0, /dev/ttyS1
    };
    QString device;
    Source source = Source::Fallback;
    bool operator==(const DeviceResolution &) const = default;
};

// The device `slot` stands for, given what each slot was given (slots missing
// from `requests` were given nothing) and the devices present (only the USB
// adapters among them count). Slots beyond 2 never get an adapter
// automatically. Pure: reads no file and no store.
DeviceResolution resolveDevice(int slot, const QMap<int, SlotRequest> &requests,
                               const QList<SerialDeviceInfo> &present, PortNaming naming);

// The present adapter whose usbIdentity() is `identity`; among several equal
// ones (adapters without serial numbers) the one named `preferredDevice`, else
// the first in name order. nullopt when none matches or `identity` is empty.
std::optional<SerialDeviceInfo> findAdapter(const QString &identity, const QString &preferredDevice,
                                            const QList<SerialDeviceInfo> &present);

// Natural order of device names: digit runs compare as numbers.
bool deviceNameLess(const QString &a, const QString &b);

// The fallback device of `slot`: "COMn" on Windows, /dev/ttyS(n-1) elsewhere.
QString fallbackDevice(int slot, PortNaming naming);

// resolveDevice() over the live catalogue and the stored choices, read afresh
// at every call so that a new choice or a re-plugged adapter counts at once.
class DeviceResolver {
public:
    // `app` is the application name the choices are stored under.
    DeviceResolver(const DeviceCatalogue &catalogue, SettingsStore &store, QString app,
                   PortNaming naming = hostPortNaming());

    // The device `slot` stands for now; `commandLine` holds the devices given
    // on the command line by slot. The catalogue is not asked when the slot's
    // device came from the command line.
    DeviceResolution resolve(int slot, const QMap<int, QString> &commandLine) const;

private:
    const DeviceCatalogue &m_catalogue;
    SettingsStore &m_store;
    QString m_app;
    PortNaming m_naming;
};

}  // namespace na::platform
