#include "control/portprober.h"

#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "platform/services.h"
#include "protocol/portprofile.h"

namespace na::control {

PortProber::PortProber(platform::SerialFactory &serial, QObject *parent)
    : QObject(parent), m_port(serial.create())
{
    m_port->setObjectName(QStringLiteral("probePort"));
    m_timeOut.setObjectName(QStringLiteral("probeTimeOut"));
    m_timeOut.setSingleShot(true);
    connect(&m_timeOut, &QTimer::timeout, this, &PortProber::onTimeOut);
    connect(m_port.get(), &platform::SerialControl::comm, this, &PortProber::onReceive);
}

PortProber::~PortProber()
{
    m_port->disconnect(this);
    cancel();
}

std::optional<ProbeResult> PortProber::probe(int port, int timeoutMs)
{
    cancel();
    m_portNumber = port;
    m_probing = true;
    int errorNumber = 0;
    QString errorText;
    const bool sent = platform::SerialSteps()
                          .configure(*m_port, port, protocol::kProbePort)
                          .then([this] { m_port->open(); })
                          .then([this] { m_port->clearInput(); })
                          .then([this] { m_port->write(QByteArray(1, char(protocol::kProbe))); })
                          .run(platform::OnSerialError::StopAtFirst, [&](const platform::SerialError &e) {
                              errorNumber = e.number();
                              errorText = e.text();
                          });
    if (!sent) {
        return finish(ProbeResult::Outcome::OpenFailed, errorNumber, errorText);
    }
    m_timeOut.start(timeoutMs);
    return std::nullopt;
}

void PortProber::cancel()
{
    ++m_generation;  // a result on its way is dropped
    m_probing = false;
    m_timeOut.stop();
    // Closing a port that went away may fail; that changes nothing here.
    platform::IgnoreSerialError([this] {
        if (m_port->isOpen())
            m_port->close();
    });
}

void PortProber::onReceive()
{
    if (!m_probing || m_port->commEvent() != platform::CommEvent::Receive)
        return;
    QByteArray input;
    if (!platform::IgnoreSerialError([&] { input = m_port->read(); }))
        return;
    // The answer is the first byte of a read; another byte (a lower-case "a"
    // too) is no answer, and a later read may still bring the "A".
    if (!input.isEmpty() && quint8(input.at(0)) == protocol::kProbeAnswer)
        finish(ProbeResult::Outcome::Answered);
}

void PortProber::onTimeOut()
{
    if (m_probing)
        finish(ProbeResult::Outcome::NoAnswer);
}

ProbeResult PortProber::finish(ProbeResult::Outcome outcome, int errorNumber, const QString &errorText)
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
    return result;
}

}  // namespace na::control
