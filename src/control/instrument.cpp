#include "control/instrument.h"

#include "platform/qtserialfactory.h"
#include "platform/serialcontrol.h"
#include "platform/services.h"

namespace na::control {

Instrument::Instrument(const platform::PortMap &ports, QObject *parent)
    : Instrument(*new platform::QtSerialFactory(ports), parent)
{
    m_ownSerial.reset(m_serial);
}

Instrument::Instrument(platform::SerialFactory &serial, QObject *parent)
    : QObject(parent), m_serial(&serial), m_dataPort(serial.create()),
      m_prober(std::make_unique<PortProber>(serial))
{
    m_dataPort->setObjectName(QStringLiteral("dataPort"));
    connect(m_prober.get(), &PortProber::finished, this, &Instrument::onProbeFinished);
}

Instrument::~Instrument()
{
    // The controls go before the factory that made them.
    m_prober.reset();
    m_dataPort.reset();
}

platform::PortMap Instrument::PortsFor(const QString &com1, const QString &com2,
                                       std::shared_ptr<const platform::DeviceResolver> resolver)
{
    platform::PortMap ports;
    if (resolver)
        ports.setResolver(std::move(resolver));
    if (!com1.isEmpty())
        ports.setDevice(1, com1);
    if (!com2.isEmpty())
        ports.setDevice(2, com2);
    return ports;
}

QString Instrument::deviceFor(int number) const
{
    std::unique_ptr<platform::SerialControl> control = m_serial->create();
    control->setCommPort(number);
    return control->deviceName();
}

void Instrument::usePort(int number) { m_portInUse = number; }

void Instrument::discover()
{
    m_discovering = true;
    emit probing(1);
    m_prober->probe(1, kDiscoveryProbeMs);
}

void Instrument::stopProbing()
{
    m_discovering = false;
    m_prober->cancel();
}

void Instrument::onProbeFinished(const ProbeResult &result)
{
    LinkStatus status;
    status.port = result.port;
    status.device = m_prober->probePort().deviceName();
    switch (result.outcome) {
    case ProbeResult::Outcome::Answered:
        status.state = LinkStatus::State::Connected;
        m_portInUse = result.port;
        break;
    case ProbeResult::Outcome::NoAnswer:
        status.state = LinkStatus::State::NotFound;
        break;
    case ProbeResult::Outcome::OpenFailed:
        status.state = LinkStatus::State::Busy;
        status.error = LinkError{result.errorNumber, result.errorText};
        break;
    }
    const bool goOn = m_discovering && status.state != LinkStatus::State::Connected && result.port == 1;
    m_discovering = goOn;
    emit linkChanged(status);
    if (goOn && m_discovering) {
        emit probing(2);
        m_prober->probe(2, kDiscoveryProbeMs);
    }
}

}  // namespace na::control
