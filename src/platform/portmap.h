#pragma once
// Port numbers to device names: "COM1"/"COM2" on Windows, /dev/ttyS0 and
// /dev/ttyS1 elsewhere, each overridable (--com1 DEVICE, --com2 DEVICE).

#include <QMap>
#include <QString>

namespace na::platform {

class PortMap {
public:
    // The device that port `number` (1, 2, ...) stands for.
    QString deviceFor(int number) const;
    void setDevice(int number, const QString &device);
    static QString defaultDeviceFor(int number);

private:
    QMap<int, QString> m_overrides;
};

}  // namespace na::platform
