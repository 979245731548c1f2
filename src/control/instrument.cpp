/*
 * Runs two serial controls from one factory: a data port for sweeps, and the prober's port, which
 * discovery and the connection test share. Since both can stand for the same device, the test
 * closes one before opening the other and reopens the data port at its end. Device work goes
 * through step lists that either report each failure or stop at the first, and results leave as
 * signals. Probe results and test answers come back later as signals, so m_discovering and
 * m_testing decide whether an arriving one still counts. BusyPorts, filled by checkPortFree(),
 * later steers selectPort() away from a busy port.
 */
#include "control/instrument.h"

#include "platform/qtserialfactory.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "platform/services.h"
#include "protocol/portprofile.h"

namespace na::control {

// m_ownSerial is declared before m_serial, so it is already built when its pointer is taken here;
// keep that order in the class.
Instrument::Instrument(const platform::PortMap &ports, QObject *parent)
    : QObject(parent), m_ownSerial(std::make_unique<platform::QtSerialFactory>(ports)), m_serial(m_ownSerial.get())
{
    makePorts();
}

Instrument::Instrument(platform::SerialFactory &serial, QObject *parent) : QObject(parent), m_serial(&serial)
{
    makePorts();
}

void Instrument::makePorts()
{
    // The data port first: a test's factory may tell its controls apart by order.
    m_dataPort = m_serial->create();
    m_prober = std::make_unique<PortProber>(*m_serial);
    // The old names of the main window's two serial controls.
    m_dataPort->setObjectName(QStringLiteral("MSComm1"));
    probePort().setObjectName(QStringLiteral("MSComm2"));
    connect(m_prober.get(), &PortProber::finished, this, &Instrument::onProbeFinished);
    m_testTimer.setObjectName(QStringLiteral("Timer3"));
    connect(&m_testTimer, &QTimer::timeout, this, &Instrument::testTimedOut);
    connect(&probePort(), &platform::SerialControl::comm, this, &Instrument::onTestAnswer);
}

Instrument::~Instrument()
{
    // Needs m_prober alive, so it comes before the reset; after it, no notification raised while
    // the port goes down can reach onTestAnswer().
    probePort().disconnect(this);
    // The controls go before the factory that made them.
    m_prober.reset();
    m_dataPort.reset();
}

platform::PortMap Instrument::portsFor(const QString &com1, const QString &com2,
                                       std::shared_ptr<const platform::DeviceResolver> resolver)
{
    platform::PortMap ports;
    if (resolver)
        ports.setResolver(std::move(resolver));
    // An empty name sets nothing, which leaves that port to the resolver or the defaults.
    if (!com1.isEmpty())
        ports.setDevice(1, com1);
    if (!com2.isEmpty())
        ports.setDevice(2, com2);
    return ports;
}

QString Instrument::deviceFor(int number) const
{
    // A throwaway control is asked for the name, so the data port's own port number and state stay
    // untouched.
    std::unique_ptr<platform::SerialControl> control = m_serial->create();
    control->setCommPort(number);
    return control->deviceName();
}

void Instrument::usePort(int number) { m_portInUse = number; }

void Instrument::tell(LinkStatus::State state, LinkStatus::Action action, int port, const QString &device,
                      std::optional<LinkError> error)
{
    LinkStatus status;
    status.state = state;
    status.action = action;
    status.port = port;
    status.device = device;
    status.error = std::move(error);
    emit linkChanged(status);
}

void Instrument::selectPort(int number)
{
    m_portInUse = number;
    emit portChanged(number);
    // BusyPorts is a sum of flags: 1 for COM1, 2 for COM2, 3 for both. With 1, choosing COM1
    // reports Busy and goes on to COM2, whose flag 2 does not match, so the recursion ends there.
    // With 3 neither flag matches, and the chosen port is tried after all.
    const int busyFlag = number == 1 ? 1 : 2;
    if (m_link.BusyPorts == busyFlag) {
        tell(LinkStatus::State::Busy, LinkStatus::Action::Selection, number, deviceFor(number));
        selectPort(number == 1 ? 2 : 1);
        return;
    }
    platform::SerialSteps steps;
    steps
        .then([this] {
            if (m_dataPort->isOpen())
                m_dataPort->close();
        })
        .configure(*m_dataPort, number, protocol::kMenuDataPort)
        .then([this] { m_dataPort->open(); });
    // COM1 reports every failing step and goes on; COM2 stops at the first.
    steps.run(number == 1 ? platform::OnSerialError::ReportEach : platform::OnSerialError::StopAtFirst,
              [&](const platform::SerialError &e) {
                  tell(LinkStatus::State::Busy, LinkStatus::Action::Selection, number, m_dataPort->deviceName(),
                       LinkError{e.number(), e.text()});
              });
}

void Instrument::testConnection()
{
    platform::SerialControl &test = probePort();
    // Discovery uses the same port, so a probe under way has to end before the test configures it.
    if (m_prober->isProbing())
        stopProbing();
    // Set before the port opens, because onTestAnswer() drops notifications while this is false.
    m_testing = true;
    const auto failed = [&](const platform::SerialError &e) {
        tell(LinkStatus::State::Busy, LinkStatus::Action::TestStart, m_portInUse, test.deviceName(),
             LinkError{e.number(), e.text()});
    };
    // Every step that fails is told, and the next one still runs.
    platform::SerialSteps()
        .then([&] {
            if (m_dataPort->isOpen())
                m_dataPort->close();
        })
        .then([&] {
            if (test.isOpen())
                test.close();
        })
        .then([&] { emit selectionAllowed(false); })
        .configure(test, m_portInUse, protocol::kTestPort)
        .then([&] { test.open(); })
        // A stale byte waiting on the line is no answer to this probe.
        .then([&] { test.clearInput(); })
        .then([&] { test.write(QByteArray(1, char(protocol::kProbe))); })
        .then([&] {
            // Runs even when opening or writing failed, so such a test still ends through
            // testTimedOut(), which gives the port menu back.
            m_testTimer.setInterval(kConnectionTestMs);
            m_testTimer.start();
        })
        .run(platform::OnSerialError::ReportEach, failed);
}

void Instrument::onTestAnswer()
{
    // The prober's own traffic raises the same signal; outside a test it must not touch the menu
    // or the data port.
    if (!m_testing)
        return;
    platform::SerialControl &test = probePort();
    // Failures here are never told.
    emit selectionAllowed(true);
    if (test.commEvent() == platform::CommEvent::Receive) {
        QByteArray input;
        platform::IgnoreSerialError([&] { input = test.read(); });
        // Only the first byte counts, compared as unsigned because char may be signed. Any other
        // input leaves the timer running, so the test can still be answered or time out.
        if (!input.isEmpty() && quint8(input.at(0)) == protocol::kProbeAnswer) {
            m_testTimer.stop();
            m_testing = false;
            // Closed before the data port is reopened below, as both may stand for the same
            // device.
            platform::IgnoreSerialError([&] { test.close(); });
            tell(LinkStatus::State::Connected, LinkStatus::Action::TestEnd, test.commPort(), test.deviceName());
        }
    }
    platform::IgnoreSerialError([&] { reopenDataPort(); });
}

void Instrument::testTimedOut()
{
    platform::SerialControl &test = probePort();
    // Cleared first, so that a notification during the steps below is no longer taken for an
    // answer.
    m_testing = false;
    const int port = test.commPort();
    const auto failed = [&](const platform::SerialError &e) {
        tell(LinkStatus::State::Busy, LinkStatus::Action::TestEnd, port, m_dataPort->deviceName(),
             LinkError{e.number(), e.text()});
    };
    // Every step that fails is told, and the next one still runs.
    platform::SerialSteps()
        .then([&] { test.close(); })
        .then([&] { m_testTimer.stop(); })
        .then([&] { tell(LinkStatus::State::NotFound, LinkStatus::Action::TestEnd, port, test.deviceName()); })
        .then([&] { emit selectionAllowed(true); })
        .then([&] { reopenDataPort(); })
        .run(platform::OnSerialError::ReportEach, failed);
}

void Instrument::stopTest()
{
    // Emits nothing and leaves the data port closed, unlike the two regular ends of a test.
    m_testing = false;
    m_testTimer.stop();
    platform::IgnoreSerialError([&] {
        if (probePort().isOpen())
            probePort().close();
    });
}

void Instrument::reopenDataPort()
{
    if (m_dataPort->isOpen())
        return;
    // Never configured since start-up: give it the data port's profile on
    // the port in use, as a sweep would.
    if (!platform::HasProfile(*m_dataPort, protocol::kDataPort))
        platform::ConfigurePort(*m_dataPort, m_portInUse, protocol::kDataPort);
    m_dataPort->open();
}

void Instrument::discover()
{
    // Set before the probe starts, since onProbeFinished() reads it to decide whether COM2
    // follows. The returned failure is not needed here: it also arrives there as OpenFailed.
    m_discovering = true;
    emit probing(1);
    m_prober->probe(1, kDiscoveryProbeMs);
}

void Instrument::beginDiscovery()
{
    // Cancelled before the fields are cleared, so a late result cannot write DiscoveredPort into
    // the new search.
    stopProbing();
    m_link.DiscoveredPort = 0;
    m_link.BusyPorts = 0;
}

std::optional<LinkError> Instrument::checkPortFree(int number)
{
    platform::SerialControl &port = probePort();
    std::optional<LinkError> error;
    platform::SerialSteps()
        .then([&] { port.setCommPort(number); })
        .then([&] { port.open(); })
        .then([&] { port.close(); })
        .run(platform::OnSerialError::StopAtFirst,
             [&](const platform::SerialError &e) { error = LinkError{e.number(), e.text()}; });
    // Added to the sum, so COM1 and COM2 both failing gives 3; beginDiscovery() sets it back to 0
    // before a new round.
    if (error)
        m_link.BusyPorts += number == 1 ? 1 : 2;
    return error;
}

std::optional<LinkError> Instrument::startProbe(int number)
{
    // m_discovering is not set here, so a single probe of COM1 does not lead on to COM2.
    const std::optional<ProbeResult> failure = m_prober->probe(number, kDiscoveryProbeMs);
    if (!failure)
        return std::nullopt;
    // Told here; the result on its way says no more.
    m_prober->cancel();
    return LinkError{failure->errorNumber, failure->errorText};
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
        // Assigned directly: portChanged() is not emitted, and listeners learn the port from
        // linkChanged().
        m_portInUse = result.port;
        m_link.DiscoveredPort = std::uint8_t(result.port);
        break;
    case ProbeResult::Outcome::NoAnswer:
        status.state = LinkStatus::State::NotFound;
        break;
    case ProbeResult::Outcome::OpenFailed:
        status.state = LinkStatus::State::Busy;
        status.error = LinkError{result.errorNumber, result.errorText};
        break;
    }
    // Only an unanswered or unopened COM1 within a discovery goes on; a result for COM2 always
    // ends the search.
    const bool goOn = m_discovering && status.state != LinkStatus::State::Connected && result.port == 1;
    m_discovering = goOn;
    emit linkChanged(status);
    // Checked again because a slot on linkChanged() may have called stopProbing() or started a
    // connection test, and COM2 must then not be probed.
    if (goOn && m_discovering) {
        emit probing(2);
        m_prober->probe(2, kDiscoveryProbeMs);
    }
}

}  // namespace na::control
