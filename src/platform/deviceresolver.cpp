/*
 * Turns a slot number into a device name by trying the sources in a fixed order and stopping at
 * the first that answers. DeviceResolver::resolve() gathers one SlotRequest for the asked slot and
 * for each automatic slot, then passes them with the present adapters to resolveDevice(), which
 * makes the decision. The answer for one slot depends on what the other was given, so both
 * requests are needed even when one device is asked for. Identity lookup and automatic hand-out
 * both walk the adapters through adaptersInOrder(), so name order decides, not the order of the
 * catalogue.
 */
#include "platform/deviceresolver.h"

#include <algorithm>

namespace na::platform {

namespace {

// Bounds both the hand-out in resolveDevice() and the set of requests resolve() gathers, so the
// two stay in step.
constexpr int kAutomaticSlots = 2;

QList<SerialDeviceInfo> adaptersInOrder(const QList<SerialDeviceInfo> &present)
{
    QList<SerialDeviceInfo> adapters;
    for (const SerialDeviceInfo &d : present) {
        if (d.isUsbAdapter())
            adapters.append(d);
    }
    std::stable_sort(adapters.begin(), adapters.end(), [](const SerialDeviceInfo &a, const SerialDeviceInfo &b) {
        return deviceNameLess(a.device, b.device);
    });
    return adapters;
}

// The device a slot was given explicitly, or nullopt when it is automatic.
std::optional<DeviceResolution> explicitDevice(const SlotRequest &request, const QList<SerialDeviceInfo> &present)
{
    // Returned without a look at `present`: a named device need not be plugged in.
    if (!request.commandLine.isEmpty())
        return DeviceResolution{request.commandLine, DeviceResolution::Source::CommandLine};
    if (request.stored.isAutomatic())
        return std::nullopt;
    // Only an identity match may change the stored name. With no identity stored, findAdapter()
    // gives nullopt and the name below is used, present or not.
    if (const auto adapter = findAdapter(request.stored.usbIdentity, request.stored.device, present))
        return DeviceResolution{adapter->device, DeviceResolution::Source::StoredAdapter};
    return DeviceResolution{request.stored.device, DeviceResolution::Source::Stored};
}

}  // namespace

PortNaming hostPortNaming()
{
#ifdef Q_OS_WIN
    return PortNaming::Windows;
#else
    return PortNaming::Unix;
#endif
}

QString fallbackDevice(int slot, PortNaming naming)
{
    if (naming == PortNaming::Windows)
        return QStringLiteral("COM%1").arg(slot);
    return QStringLiteral("/dev/ttyS%1").arg(slot - 1);
}

bool deviceNameLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // "ttyUSB2" and "ttyUSB10" agree up to the digits; the runs "2" and "10" then have sizes 1
        // and 2, so ttyUSB2 comes first, where plain text order would put it last.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i;
            qsizetype je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            // Compare the runs as numbers without converting: leading zeros
            // off, then the longer run is the larger number.
            QStringView ra = QStringView(a).sliced(i, ie - i);
            QStringView rb = QStringView(b).sliced(j, je - j);
            // The last digit stays, so "00" becomes "0" and not an empty run.
            while (ra.size() > 1 && ra.front() == QLatin1Char('0'))
                ra = ra.sliced(1);
            while (rb.size() > 1 && rb.front() == QLatin1Char('0'))
                rb = rb.sliced(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size();
            // With equal lengths, text order and number order are the same.
            if (const int c = ra.compare(rb); c != 0)
                return c < 0;
            // Equal numbers may differ in length ("01", "1"), so each name keeps an index of its
            // own.
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // What is left counts, not the whole size, since the indices may have drifted apart; "ttyS"
    // comes before "ttyS1".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;  // equal as numbers ("ttyS01", "ttyS1"): a stable tie-break
}

std::optional<SerialDeviceInfo> findAdapter(const QString &identity, const QString &preferredDevice,
                                            const QList<SerialDeviceInfo> &present)
{
    if (identity.isEmpty())
        return std::nullopt;
    std::optional<SerialDeviceInfo> first;
    for (const SerialDeviceInfo &d : adaptersInOrder(present)) {
        if (d.usbIdentity() != identity)
            continue;
        if (d.device == preferredDevice)
            return d;
        // Remembered but not returned yet, as a later one may bear the preferred name. With equal
        // adapters on ttyUSB0 and ttyUSB1, a stored ttyUSB1 gives ttyUSB1, and a stored ttyUSB5
        // gives ttyUSB0.
        if (!first)
            first = d;
    }
    return first;
}

DeviceResolution resolveDevice(int slot, const QMap<int, SlotRequest> &requests,
                               const QList<SerialDeviceInfo> &present, PortNaming naming)
{
    // A slot missing from the map yields a default SlotRequest, whose empty names read as
    // automatic.
    const SlotRequest request = requests.value(slot);
    if (auto given = explicitDevice(request, present))
        return *given;
    if (naming == PortNaming::Windows || slot < 1 || slot > kAutomaticSlots)
        return {fallbackDevice(slot, naming), naming == PortNaming::Windows ? DeviceResolution::Source::Automatic
                                                                              : DeviceResolution::Source::Fallback};

    // Hand the adapters nobody was given to the automatic slots, COM1 first.
    QList<SerialDeviceInfo> free = adaptersInOrder(present);
    // Counts the automatic slots ahead of this one, and so is its index in `free`. For slot 2 with
    // ttyUSB0 and ttyUSB1 present: if slot 1 is automatic, place is 1 and gives ttyUSB1; if slot 1
    // was given ttyUSB0, that one is removed, place stays 0 and gives ttyUSB1 too. With one
    // adapter and both slots automatic, place 1 is past the end and slot 2 falls back.
    int place = 0;
    for (int other = 1; other <= kAutomaticSlots; ++other) {
        if (other == slot)
            continue;
        if (const auto taken = explicitDevice(requests.value(other), present)) {
            free.removeIf([&](const SerialDeviceInfo &d) { return d.device == taken->device; });
        } else if (other < slot) {
            ++place;
        }
    }
    if (place < free.size())
        return {free[place].device, DeviceResolution::Source::Automatic};
    return {fallbackDevice(slot, naming), DeviceResolution::Source::Fallback};
}

DeviceResolver::DeviceResolver(const DeviceCatalogue &catalogue, SettingsStore &store, QString app,
                               PortNaming naming)
    : m_catalogue(catalogue), m_store(store), m_app(std::move(app)), m_naming(naming)
{
}

DeviceResolution DeviceResolver::resolve(int slot, const QMap<int, QString> &commandLine) const
{
    if (const QString given = commandLine.value(slot); !given.isEmpty())
        return {given, DeviceResolution::Source::CommandLine};
    QMap<int, SlotRequest> requests;
    // Covers the automatic slots and the asked one: slot 5 loads 1, 2 and 5, slot 1 loads 1 and 2.
    for (int s = 1; s <= std::max(slot, kAutomaticSlots); ++s) {
        if (s != slot && s > kAutomaticSlots)
            continue;
        SlotRequest r;
        r.commandLine = commandLine.value(s);
        // explicitDevice() ignores the stored choice once a command line device is set, so the
        // store is not read for it.
        if (r.commandLine.isEmpty())
            r.stored = loadStoredDevice(m_store, m_app, s);
        requests.insert(s, r);
    }
    // Only the adapters count, and a catalogue may list them more quickly
    // than every device.
    return resolveDevice(slot, requests, m_catalogue.adapters(), m_naming);
}

}  // namespace na::platform
