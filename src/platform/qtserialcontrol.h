#pragma once
// The serial control over QSerialPort. The port number becomes a device
// through the port map when the port opens. Raw line, no flow control: every
// byte passes unaltered.
//
// When the device behind the open port goes away (a USB adapter unplugged, the
// far end of a pseudo-terminal closed) the port is closed at the first error,
// and comm() comes once, from the event loop, with commEvent() PortLost; a
// later open() may be tried again. A write that meets the loss throws
// kErrReadWrite; writes after it throw kErrPortNotOpen.
//
// clearInput() also flushes the line (Qt does not at open); called on a
// closed port it flushes at the next open.

#include "platform/bufferedserialcontrol.h"
#include "platform/portmap.h"

#include <QSerialPort>

namespace na::platform {

class QtSerialControl : public BufferedSerialControl {
    Q_OBJECT
public:
    explicit QtSerialControl(const PortMap &ports, QObject *parent = nullptr);
    ~QtSerialControl() override;

    void open() override;
    void close() override;
    bool isOpen() const override;
    void clearInput() override;
    void write(const QByteArray &bytes) override;

    // The device that the current port number stands for.
    QString deviceName() const override;

protected:
    void pullIncoming() override;
    void settingsChanged() override;

private:
    void applySettings();
    void onReadyRead();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    SerialError openError(QSerialPort::SerialPortError error, const QString &device, const QString &why) const;

    PortMap m_ports;
    QSerialPort *m_port;
    bool m_flushAtOpen = false;
};

}  // namespace na::platform
