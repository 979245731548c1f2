/*
 * Keeps the received bytes of a serial control in one buffer and tells the program about them
 * through comm(). Bytes enter through appendReceived(), which cuts at the capacity, and leave
 * through read() or clearInput(), which both raise m_consumed. deliver() compares that counter
 * before and after an emission to decide whether to emit again, so a new way of taking bytes must
 * raise it too. portLost() and portLostNow() set a flag that deliver() turns into the PortLost
 * event.
 */
#include "platform/bufferedserialcontrol.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace na::platform {

BufferedSerialControl::BufferedSerialControl(QObject *parent) : SerialControl(parent)
{
    // The result is dereferenced unchecked, so the default text in the header must be one that
    // parse() accepts.
    m_lineSettings = *SerialSettings::parse(m_settingsText);
}

QString BufferedSerialControl::errorText(int number)
{
    switch (number) {
    case kErrInvalidPortNumber:
        return QCoreApplication::translate("SerialControl", "串口不存在");
    case kErrPortAlreadyOpen:
        return QCoreApplication::translate("SerialControl", "串口已经打开");
    case kErrInvalidSettings:
        return QCoreApplication::translate("SerialControl", "无效的串口设置");
    case kErrPortInUse:
        return QCoreApplication::translate("SerialControl", "串口已被其他程序占用");
    case kErrPortNotOpen:
        return QCoreApplication::translate("SerialControl", "串口没有打开");
    case kErrPermissionDenied:
        return QCoreApplication::translate("SerialControl", "没有访问该串口的权限");
    case kErrReadWrite:
        return QCoreApplication::translate("SerialControl", "串口读写错误");
    case kErrPortVanished:
        return QCoreApplication::translate("SerialControl", "串口已断开");
    default:
        return QCoreApplication::translate("SerialControl", "串口错误");
    }
}

SerialError BufferedSerialControl::error(int number, const QString &detail)
{
    QString text = errorText(number);
    if (!detail.isEmpty())
        text += QStringLiteral("：") + detail;
    return SerialError(number, text);
}

void BufferedSerialControl::setCommPort(int port)
{
    // A new number takes effect at the next open().
    m_commPort = port;
}

void BufferedSerialControl::setSettings(const QString &settings)
{
    // Parsed before anything is stored: a refused text throws and leaves the old text and line
    // settings in force together.
    const std::optional<SerialSettings> parsed = SerialSettings::parse(settings);
    if (!parsed)
        throw error(kErrInvalidSettings, settings);
    m_settingsText = settings;
    m_lineSettings = *parsed;
    settingsChanged();
}

void BufferedSerialControl::setInputLen(int bytes)
{
    m_inputLen = std::max(0, bytes);
}

void BufferedSerialControl::setRThreshold(int bytes)
{
    m_threshold = std::max(0, bytes);
}

void BufferedSerialControl::setInBufferSize(int bytes)
{
    m_capacity = std::max(1, bytes);
    // Shrinking keeps the oldest bytes and counts the rest as overruns: with 10 waiting and a new
    // size of 4, the first 4 stay and m_overruns grows by 6.
    if (m_buffer.size() > m_capacity) {
        m_overruns += m_buffer.size() - m_capacity;
        m_buffer.truncate(m_capacity);
    }
}

void BufferedSerialControl::setInputMode(InputMode mode)
{
    m_inputMode = mode;
}

int BufferedSerialControl::inBufferCount() const
{
    const_cast<BufferedSerialControl *>(this)->pullIncoming();
    return int(m_buffer.size());
}

void BufferedSerialControl::clearInput()
{
    pullIncoming();
    m_consumed += quint64(m_buffer.size());
    m_buffer.clear();
}

QByteArray BufferedSerialControl::read()
{
    pullIncoming();
    // With inputLen() 4 and 10 bytes waiting, 4 are returned and 6 stay; with inputLen() 0 all 10
    // go. An empty buffer gives an empty block and leaves m_consumed as it was.
    const qsizetype n = m_inputLen > 0 ? std::min<qsizetype>(m_inputLen, m_buffer.size()) : m_buffer.size();
    QByteArray block = m_buffer.left(n);
    m_buffer.remove(0, n);
    m_consumed += quint64(n);
    return block;
}

void BufferedSerialControl::appendReceived(const QByteArray &bytes)
{
    const qsizetype room = std::max<qsizetype>(0, m_capacity - m_buffer.size());
    if (bytes.size() <= room) {
        m_buffer.append(bytes);
    } else {
        // Overrun: the bytes that do not fit are lost, as on a real UART.
        m_buffer.append(bytes.left(room));
        m_overruns += bytes.size() - room;
    }
}

void BufferedSerialControl::resetReceiveBuffer()
{
    m_buffer.clear();
    m_overruns = 0;
}

void BufferedSerialControl::deliver()
{
    if (m_delivering)
        return;  // the running emission goes on once its handler returns
    QPointer<BufferedSerialControl> self(this);
    m_delivering = true;
    // Also reset when a handler throws, or the control would stay silent for good.
    struct Reset {
        QPointer<BufferedSerialControl> &control;
        ~Reset()
        {
            if (control)
                control->m_delivering = false;
        }
    } reset{self};
    for (;;) {
        if (m_lostPending) {
            // Cleared before the emission, so a handler that throws does not cause the same loss
            // to be told again.
            m_lostPending = false;
            m_event = CommEvent::PortLost;
            emit comm();
            if (!self)
                return;  // a handler deleted the control
            continue;
        }
        pullIncoming();
        // With a threshold of 5 and a handler that reads 5 bytes at a time, 12 waiting bytes give
        // two emissions, at 12 and at 7, and the loop ends at 2.
        if (!isOpen() || m_threshold <= 0 || m_buffer.size() < m_threshold)
            break;
        const quint64 before = m_consumed;
        m_event = CommEvent::Receive;
        emit comm();
        if (!self)
            return;
        // A loss noted while the handler ran keeps the loop going even without a read, since a
        // nested deliver() returns at once and leaves the flag to this one.
        if (m_consumed == before && !m_lostPending)
            break;  // the handler took nothing: wait for more bytes
    }
}

void BufferedSerialControl::portLost()
{
    m_lostPending = true;
    // Told from the event loop: the loss may be noticed inside write() or
    // inside the device's own signal, where the program must not be re-entered.
    QMetaObject::invokeMethod(this, &BufferedSerialControl::deliver, Qt::QueuedConnection);
}

void BufferedSerialControl::portLostNow()
{
    m_lostPending = true;
    deliver();
}

}  // namespace na::platform
