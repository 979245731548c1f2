/*
 * Opens a serial port, sends one probe byte and reports whether the expected byte comes back in
 * time. probe() starts the wait; onReceive(), onTimeOut() or a serial error ends it through
 * finish(), which closes the port before the result goes out from the event loop. m_probing marks
 * a running wait, and m_generation tells a current result from an outdated one.
 */
#include "link/portprober.h"

#include "platform/serialcontrol.h"
#include "platform/services.h"
#include "protocol/wire.h"

namespace na::link {

PortProber::PortProber(platform::SerialFactory &serial, QObject *parent)
    : QObject(parent), m_port(serial.create(this))
{
    m_port->setObjectName(QStringLiteral("probePort"));
    m_timeOut.setObjectName(QStringLiteral("probeTimeOut"));
    m_timeOut.setSingleShot(true);
    connect(&m_timeOut, &QTimer::timeout, this, &PortProber::onTimeOut);
    connect(m_port.get(), &platform::SerialControl::comm, this, &PortProber::onReceive);
}

PortProber::~PortProber()
{
    // Disconnected first, so that closing the port in cancel() cannot call onReceive().
    m_port->disconnect(this);
    cancel();
}

void PortProber::probe(int port, int timeoutMs)
{
    cancel();
    m_portNumber = port;
    // Set before the port opens, because onReceive() ignores events while it is false.
    m_probing = true;
    try {
        m_port->setCommPort(port);
        m_port->setSettings(QString::fromLatin1(protocol::kProbePortSettings));
        m_port->setInputLen(1);
        m_port->setRThreshold(1);
        m_port->setInputMode(platform::InputMode::Text);
        m_port->open();
        // Emptied before the probe byte goes out, so that bytes already waiting are not taken for
        // its answer.
        m_port->clearInput();
        m_port->write(QByteArray(1, char(protocol::kProbe)));
    } catch (const platform::SerialError &e) {
        // Any failing step ends here, the write included, and the time-out is not started.
        finish(ProbeResult::Outcome::OpenFailed, e.number(), e.text());
        return;
    }
    m_timeOut.start(timeoutMs);
}

void PortProber::cancel()
{
    ++m_generation;  // a result on its way is dropped
    m_probing = false;
    m_timeOut.stop();
    try {
        if (m_port->isOpen())
            m_port->close();
    } catch (const platform::SerialError &) {
        // Closing a port that went away.
    }
}

void PortProber::onReceive()
{
    if (!m_probing || m_port->commEvent() != platform::CommEvent::Receive)
        return;
    QByteArray input;
    try {
        input = m_port->read();
    } catch (const platform::SerialError &) {
        // The probe goes on; the time-out ends it if no later read brings the answer.
        return;
    }
    if (input.contains(char(protocol::kProbeAnswer)))
        finish(ProbeResult::Outcome::Answered);
}

void PortProber::onTimeOut()
{
    if (m_probing)
        finish(ProbeResult::Outcome::NoAnswer);
}

void PortProber::finish(ProbeResult::Outcome outcome, int errorNumber, const QString &errorText)
{
    ProbeResult result;
    result.port = m_portNumber;
    result.outcome = outcome;
    result.errorNumber = errorNumber;
    result.errorText = errorText;
    cancel();
    // From the event loop, so that it never comes inside probe().
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, result, generation] {
        if (generation == m_generation)
            emit finished(result);
    });
}

}  // namespace na::link
