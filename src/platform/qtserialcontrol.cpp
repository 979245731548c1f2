#include "platform/qtserialcontrol.h"

#include "platform/seriallock.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace na::platform {

namespace {

QSerialPort::Parity toQt(SerialSettings::Parity p)
{
    switch (p) {
    case SerialSettings::Parity::Even:
        return QSerialPort::EvenParity;
    case SerialSettings::Parity::Odd:
        return QSerialPort::OddParity;
    case SerialSettings::Parity::Mark:
        return QSerialPort::MarkParity;
    case SerialSettings::Parity::Space:
        return QSerialPort::SpaceParity;
    case SerialSettings::Parity::None:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits toQt(SerialSettings::StopBits s)
{
    switch (s) {
    case SerialSettings::StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case SerialSettings::StopBits::Two:
        return QSerialPort::TwoStop;
    case SerialSettings::StopBits::One:
        break;
    }
    return QSerialPort::OneStop;
}

}  // namespace

QtSerialControl::QtSerialControl(const PortMap &ports, QObject *parent)
    : BufferedSerialControl(parent), m_ports(ports), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &QtSerialControl::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &QtSerialControl::onErrorOccurred);
}

QtSerialControl::~QtSerialControl()
{
    // Close quietly: no notification from a control that is going away.
    m_port->disconnect(this);
    if (m_port->isOpen())
        m_port->close();
}

QString QtSerialControl::deviceName() const
{
    return commPort() >= 1 ? m_ports.deviceFor(commPort()) : QString();
}

bool QtSerialControl::isOpen() const
{
    return m_port->isOpen();
}

void QtSerialControl::applySettings()
{
    const SerialSettings &s = lineSettings();
    m_port->setBaudRate(s.baudRate);
    m_port->setParity(toQt(s.parity));
    m_port->setDataBits(QSerialPort::DataBits(s.dataBits));
    m_port->setStopBits(toQt(s.stopBits));
    m_port->setFlowControl(QSerialPort::NoFlowControl);
}

void QtSerialControl::settingsChanged()
{
    // While open the new settings go to the line at once; closed, they are
    // applied by open().
    if (m_port->isOpen())
        applySettings();
}

void QtSerialControl::open()
{
    if (m_port->isOpen())
        throw error(kErrPortAlreadyOpen, deviceName());
    const QString device = deviceName();
    if (device.isEmpty())
        throw error(kErrInvalidPortNumber, QStringLiteral("COM%1").arg(commPort()));
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(device))
        throw error(kErrInvalidPortNumber, device);
#endif
#ifndef Q_OS_WIN
    // A lock left by a run that was killed would make Qt report the port busy.
    seriallock::removeStaleLock(seriallock::lockFolder(), device);
#endif
    m_port->setPortName(device);
    applySettings();
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError e = m_port->error();
        const QString why = m_port->errorString();
        m_port->clearError();
        throw openError(e, device, why);
    }
    resetReceiveBuffer();
    if (m_flushAtOpen) {
        m_port->clear(QSerialPort::Input);
        m_flushAtOpen = false;
    }
}

SerialError QtSerialControl::openError(QSerialPort::SerialPortError e, const QString &device,
                                       const QString &why) const
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError:
        return error(kErrInvalidPortNumber, device);
    case QSerialPort::PermissionError:
#ifndef Q_OS_WIN
        // Qt reports both a lock file held by another program (or EBUSY) and
        // EACCES on the device as a permission error; the device's access
        // rights tell them apart.
        if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
            return error(kErrPermissionDenied, device);
#endif
        return error(kErrPortInUse, device);
    default:
        break;
    }
#ifndef Q_OS_WIN
    // A device node without hardware behind it (a /dev/ttyS* with no UART)
    // fails with ENXIO, ENODEV or EIO: for the program that port does not exist.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno == ENXIO || errno == ENODEV || errno == EIO || errno == ENOENT) {
        return error(kErrInvalidPortNumber, device);
    }
#endif
    return error(kErrOther, device + QStringLiteral("，") + why);
}

void QtSerialControl::close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    m_port->clearError();
    resetReceiveBuffer();
}

void QtSerialControl::clearInput()
{
    if (m_port->isOpen()) {
        // Qt 6.4 does not flush the line at open: what the far end sent before
        // the port was opened would otherwise still come in.
        m_port->clear(QSerialPort::Input);
    } else {
        m_flushAtOpen = true;
    }
    BufferedSerialControl::clearInput();
}

void QtSerialControl::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        throw error(kErrPortNotOpen, deviceName());
    if (bytes.isEmpty())
        return;
    if (m_port->write(bytes) != bytes.size())
        throw error(kErrReadWrite, m_port->errorString());
    // Hand the bytes to the line now; what it does not take at once goes on
    // from the event loop. A failure here closes the port (onErrorOccurred).
    m_port->flush();
    if (!m_port->isOpen())
        throw error(kErrReadWrite, deviceName());
}

void QtSerialControl::pullIncoming()
{
    // Take only what the receive buffer has room for; the rest waits in the
    // driver (QSerialPort's own buffer, the line's flow) until the program
    // has read a block, as bytes wait in a UART driver's queue.
    if (!m_port->isOpen())
        return;
    const qsizetype room = freeSpace();
    if (room > 0 && m_port->bytesAvailable() > 0)
        appendReceived(m_port->read(room));
}

void QtSerialControl::onReadyRead()
{
    pullIncoming();
    deliver();
}

void QtSerialControl::onErrorOccurred(QSerialPort::SerialPortError e)
{
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError
        || e == QSerialPort::UnsupportedOperationError)
        return;
    // Errors of a failed open come while the port is closed and are thrown
    // by open(). On an open port an error means the device is gone: Qt 6.4
    // would repeat it without end, so close at the first one.
    if (!m_port->isOpen())
        return;
    m_port->close();
    m_port->clearError();
    resetReceiveBuffer();
    portLost();
}

}  // namespace na::platform
