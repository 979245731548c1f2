#include "sweepsession.h"

#include "numeric/numtext.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "protocol/portprofile.h"
#include "protocol/wire.h"

namespace na::engine {

SweepSession::SweepSession(platform::SerialControl &dataPort, Calibration &calibration,
                           SweepTrace &trace, QObject *parent)
    : QObject(parent), m_port(dataPort), m_cal(calibration), m_trace(trace),
      m_decoder(trace, calibration, m_link), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    connect(&m_port, &platform::SerialControl::comm, this, &SweepSession::ReceiveBlock);
}

namespace {

// A frequency as the request carries it; false when its word does not fit 32 bits.
bool frequencyFits(double hertz)
{
    try {
        const int f = numeric::ToInt32(hertz);
        numeric::ToInt32(double(f) * protocol::kWordUnitsPerHz);
        return true;
    } catch (const numeric::OverflowError &) {
        return false;
    }
}

}  // namespace

bool SweepSession::Fits(const SweepRequest &request)
{
    if (!frequencyFits(request.startHz) || !frequencyFits(request.stepHz))
        return false;
    try {
        numeric::ToByte(request.cycles);
    } catch (const numeric::OverflowError &) {
        return false;
    }
    return true;
}

void SweepSession::enter(SweepPhase phase)
{
    m_phase = phase;
    emit phaseChanged(phase);
}

void SweepSession::fail(SweepFailure reason)
{
    m_kind = SweepKind::Measurement;
    m_decoder.setCalibrating(false);
    enter(SweepPhase::Failed);
    emit failed(reason);
}

void SweepSession::start(const SweepRequest &request, SweepKind kind, int portNumber)
{
    m_draining = false;
    m_request = request;
    m_kind = kind;
    m_decoder.setTarget(int(request.range), DriveCode(request.voltage, request.gain),
                        kind == SweepKind::Calibration);
    m_decoder.reset();
    m_temperatureSum = 0;
    m_temperatureCount = 0;
    m_traceComplete = false;
    m_openError = 0;
    enter(SweepPhase::Requested);

    if (!Fits(request)) {
        fail(SweepFailure::RequestOverflow);
        return;
    }
    const protocol::RequestBytes bytes = protocol::SweepCommand(
        request.startHz, request.stepHz, std::uint8_t(DriveCode(request.voltage, request.gain)),
        numeric::ToByte(request.cycles));
    const QByteArray wire(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    platform::SerialSteps steps;
    steps.then([&] {
             if (m_port.isOpen())
                 m_port.close();
         })
        .configure(m_port, portNumber, protocol::kDataPort)
        .then([&] { m_port.open(); })
        // Emptied once open: the driver may still hold bytes from before the open.
        .then([&] { m_port.clearInput(); })
        .then([&] { m_port.write(wire); });
    if (!steps.run(platform::OnSerialError::StopAtFirst,
                   [this](const platform::SerialError &e) { m_openError = e.number(); })) {
        fail(SweepFailure::PortOpen);
        return;
    }
    // A port that answers inside write() may already have ended or failed the sweep.
    if (m_phase == SweepPhase::Requested)
        enter(SweepPhase::Running);
}

void SweepSession::sendCancel()
{
    // A port that is gone cannot hear the cancel.
    platform::IgnoreSerialError([&] { m_port.write(QByteArray(1, char(protocol::kCancel))); });
}

void SweepSession::cancel(Tail tail)
{
    m_draining = tail == Tail::Decode && isDecoding();
    sendCancel();
    m_kind = SweepKind::Measurement;
    m_decoder.setCalibrating(false);
    enter(SweepPhase::Cancelled);
}

void SweepSession::ReceiveBlock()
{
    if (m_inReceive)
        return;  // taken by the loop below once the current block is done
    m_inReceive = true;
    receiveOneBlock();
    while (m_port.isOpen() && m_port.rThreshold() > 0 && m_port.inBufferCount() >= m_port.rThreshold())
        receiveOneBlock();
    m_inReceive = false;
}

void SweepSession::receiveOneBlock()
{
    const platform::CommEvent event = m_port.commEvent();
    if (event == platform::CommEvent::PortLost) {
        m_draining = false;
        if (isRunning())
            fail(SweepFailure::PortLost);
        // With nothing running the next start reports a port that cannot be opened.
        return;
    }
    if (event != platform::CommEvent::Receive)
        return;

    QByteArray block;
    bool readFailed = false;
    try {
        block = m_port.read();
    } catch (const platform::SerialError &) {
        readFailed = true;
    }
    // Read either way, so the buffer empties; only a sweep's bytes are decoded.
    if (!isDecoding()) {
        m_discarded += block.size();
        return;
    }
    if (readFailed) {
        streamFailed();
        return;
    }
    for (int i = 0; i < block.size(); ++i) {
        // The sweep may end inside the block: what follows its end is not its own.
        if (!isDecoding()) {
            m_discarded += block.size() - i;
            return;
        }
        try {
            m_decoder.ProcessDeviceByte(std::uint8_t(block[i]));
        } catch (const numeric::OverflowError &) {
            m_discarded += block.size() - i - 1;
            streamFailed();
            return;
        } catch (const IndexError &) {
            m_discarded += block.size() - i - 1;
            streamFailed();
            return;
        }
    }
    if (block.size() < protocol::kBlockSize && isDecoding())
        streamFailed();
}

void SweepSession::streamFailed()
{
    // A field that failed to fold stays open and fails every later byte:
    // start afresh, and take nothing more of this sweep.
    m_decoder.reset();
    if (!isRunning()) {
        // The tail of a sweep the user cancelled: it simply ends here.
        m_draining = false;
        return;
    }
    sendCancel();
    fail(SweepFailure::StreamError);
}

void SweepSession::onTemperature(double celsius)
{
    m_temperatureSum += celsius;
    ++m_temperatureCount;
    emit temperatureMeasured(celsius);
}

void SweepSession::onSweepEnded()
{
    m_traceComplete = true;
    m_draining = false;
    const std::optional<double> temperature =
        m_temperatureCount > 0 ? std::optional<double>(m_temperatureSum / m_temperatureCount) : std::nullopt;
    const QDateTime now = m_clock();
    if (m_decoder.calibrating()) {
        m_decoder.setCalibrating(false);
        m_cal.markDone(m_decoder.range(), m_decoder.drive(), temperature, now);
        m_phase = SweepPhase::Finished;
        emit calibrationDone(m_request.slot());
        emit phaseChanged(SweepPhase::Finished);
        return;
    }
    MeasuredSweep sweep;
    sweep.request = m_request;
    sweep.temperatureC = temperature;
    sweep.time = now;
    for (int n = 0; n < kSweepPointCount; ++n) {
        sweep.magnitudeOhm[std::size_t(n)] = m_trace.magnitude(n);
        sweep.phaseDeg[std::size_t(n)] = m_trace.phase(n);
    }
    m_lastMeasurement = sweep;
    m_kind = SweepKind::Measurement;
    enter(SweepPhase::Finished);
}

}  // namespace na::engine
