#pragma once
// What the real and the fake serial controls share: the properties, the
// receive buffer with its size limit, block reads of inputLen() bytes, and
// the receive notification with its rules:
//  - comm() comes while at least rThreshold() bytes wait (threshold > 0);
//    each emission is expected to be answered by a read();
//  - when a handler takes nothing, the emissions stop until more bytes come,
//    so a handler that does not read cannot spin;
//  - comm() is never emitted while a comm() emission of the same control is
//    running (a handler may open a modal box whose event loop lets more bytes
//    in); once the handler returns the emissions go on while enough bytes wait;
//  - the loss of the open port is told once, as PortLost, after the port has
//    been closed.

#include "platform/serialcontrol.h"
#include "platform/serialsettings.h"

#include <QByteArray>

namespace na::platform {

class BufferedSerialControl : public SerialControl {
    Q_OBJECT
public:
    explicit BufferedSerialControl(QObject *parent = nullptr);

    void setCommPort(int port) override;
    int commPort() const override { return m_commPort; }
    void setSettings(const QString &settings) override;
    QString settings() const override { return m_settingsText; }
    void setInputLen(int bytes) override;
    int inputLen() const override { return m_inputLen; }
    void setRThreshold(int bytes) override;
    int rThreshold() const override { return m_threshold; }
    void setInBufferSize(int bytes) override;
    int inBufferSize() const override { return m_capacity; }
    void setInputMode(InputMode mode) override;
    InputMode inputMode() const override { return m_inputMode; }

    int inBufferCount() const override;
    void clearInput() override;
    QByteArray read() override;
    CommEvent commEvent() const override { return m_event; }

    // The settings last accepted by setSettings(), parsed.
    const SerialSettings &lineSettings() const { return m_lineSettings; }
    // Bytes dropped because the receive buffer was full, since the last open.
    qint64 overrunCount() const { return m_overruns; }

    // The error raised for `number`, with its text; `detail` (such as the
    // device name or the system's reason) is added to the text.
    static SerialError error(int number, const QString &detail = {});
    static QString errorText(int number);

protected:
    // Moves bytes that the device has received into the receive buffer.
    virtual void pullIncoming() {}
    // The line settings changed (already parsed and stored).
    virtual void settingsChanged() {}

    // Appends received bytes; what does not fit in inBufferSize() is dropped.
    void appendReceived(const QByteArray &bytes);
    // Room left in the receive buffer.
    qsizetype freeSpace() const { return m_capacity > m_buffer.size() ? m_capacity - m_buffer.size() : 0; }
    // Empties the receive buffer (at open and close).
    void resetReceiveBuffer();
    // Emits the receive notifications that are due, following the rules above.
    void deliver();
    // The open port was lost and has been closed: tell it once, later.
    void portLost();
    // As portLost(), but tells it now unless a notification is running.
    void portLostNow();

private:
    int m_commPort = 1;
    QString m_settingsText = QStringLiteral("9600,n,8,1");
    SerialSettings m_lineSettings;
    int m_inputLen = 0;
    int m_threshold = 0;
    int m_capacity = 1024;
    InputMode m_inputMode = InputMode::Text;
    CommEvent m_event = CommEvent::None;

    QByteArray m_buffer;
    quint64 m_consumed = 0;   // bytes taken by read() or clearInput(): progress of a handler
    qint64 m_overruns = 0;
    bool m_delivering = false;
    bool m_lostPending = false;
};

}  // namespace na::platform
