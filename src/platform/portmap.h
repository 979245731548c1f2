#pragma once
// Port numbers to device names. A device set with setDevice() (the command
// line's --com1 DEVICE, --com2 DEVICE) always wins. Otherwise, with a device
// resolver attached, the port stands for what the resolver says at the moment
// of asking (the stored choice, a re-plugged adapter, the automatic choice);
// without one, for the default: "COM1"/"COM2" on Windows, /dev/ttyS0 and
// /dev/ttyS1 elsewhere. Copies share the resolver, so a serial control that
// holds a copy opens what the resolver says when it opens.

#include <QMap>
#include <QString>

#include <memory>

namespace na::platform {

class DeviceResolver;

class PortMap {
public:
    // The device that port `number` (1, 2, ...) stands for now.
    QString deviceFor(int number) const;
    void setDevice(int number, const QString &device);
    static QString defaultDeviceFor(int number);

    // Ports without a device of their own are resolved by `resolver` at every
    // deviceFor() from now on (null: the defaults again).
    void setResolver(std::shared_ptr<const DeviceResolver> resolver);
    const std::shared_ptr<const DeviceResolver> &resolver() const { return m_resolver; }
    // The devices set with setDevice(), by port number.
    const QMap<int, QString> &devices() const { return m_overrides; }

private:
    QMap<int, QString> m_overrides;
    std::shared_ptr<const DeviceResolver> m_resolver;
};

}  // namespace na::platform
