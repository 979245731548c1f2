#pragma once
// The serial communications control the program relies on: a port number,
// a settings text, block reads of a fixed length and a receive notification
// that comes only when at least a threshold of bytes waits.

#include "protocol/portprofile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace na::platform {

// Error numbers raised by serial controls.
enum SerialErrorNumber : int {
    kErrInvalidPortNumber = 8002,   // the port does not exist on this computer
    kErrPortAlreadyOpen = 8005,     // the control's port is already open
    kErrInvalidSettings = 8007,     // the settings text is not understood
    kErrPortInUse = 8010,           // another program holds the port
    kErrPortNotOpen = 8012,         // write or read on a closed port
    kErrPermissionDenied = 8014,    // no right to open the device
    kErrReadWrite = 8020,           // reading or writing failed
    kErrPortVanished = 8021,        // the device behind the open port went away
    kErrOther = 8099,
};

// A failure of a serial control; number() is one of SerialErrorNumber.
class SerialError : public std::runtime_error {
public:
    SerialError(int number, const QString &text)
        : std::runtime_error(text.toStdString()), m_number(number), m_text(text) {}
    int number() const { return m_number; }
    QString text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// Kinds of notification; Receive is the only one the program acts on.
enum class CommEvent { None, Receive, Send, LineError, Overrun, PortLost };

using protocol::InputMode;

class SerialControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialControl() override = default;

    // Port number 1, 2, ... (mapped to a device by the port map).
    virtual void setCommPort(int port) = 0;
    virtual int commPort() const = 0;
    // The device the current port number stands for now (as the port map
    // says), for the boxes that tell why an open failed; empty when unknown.
    virtual QString deviceName() const = 0;
    // "57600,n,8,1": baud, parity n/e/o/m/s in either case, data bits, stop bits.
    // Throws SerialError(kErrInvalidSettings) for a text it cannot read.
    virtual void setSettings(const QString &settings) = 0;
    virtual QString settings() const = 0;
    // Bytes taken by one read(); 0 takes everything waiting.
    virtual void setInputLen(int bytes) = 0;
    virtual int inputLen() const = 0;
    // The receive notification comes when at least this many bytes wait; 0 turns it off.
    virtual void setRThreshold(int bytes) = 0;
    virtual int rThreshold() const = 0;
    virtual void setInBufferSize(int bytes) = 0;
    virtual int inBufferSize() const = 0;
    virtual void setInputMode(InputMode mode) = 0;
    virtual InputMode inputMode() const = 0;

    // Opens the port; throws SerialError (kErrInvalidPortNumber for a missing
    // device, kErrPortInUse, kErrPermissionDenied, kErrPortAlreadyOpen, ...).
    virtual void open() = 0;
    // Closes the port; closing a closed port does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Bytes waiting in the receive buffer.
    virtual int inBufferCount() const = 0;
    // Empties the receive buffer (InBufferCount = 0).
    virtual void clearInput() = 0;

    // Writes all bytes; throws SerialError(kErrPortNotOpen) on a closed port
    // and kErrReadWrite when the write fails.
    virtual void write(const QByteArray &bytes) = 0;
    // Takes inputLen() bytes (all when 0, fewer when fewer wait).
    virtual QByteArray read() = 0;

    // Kind of the latest notification.
    virtual CommEvent commEvent() const = 0;

signals:
    // A notification of the port: data received (at least rThreshold bytes
    // wait) or, once, the loss of the open port.
    void comm();
};

}  // namespace na::platform
