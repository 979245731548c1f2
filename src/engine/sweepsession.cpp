/*
 * Runs measurements, calibrations and open-fixture sweeps without any display, single or averaged,
 * and reports through signals. start writes the request, ReceiveBlock passes the port's blocks to
 * the decoder, and the on... methods take what it decodes. m_run gathers a complex sum per point;
 * commitSweep adds each finished sweep to it, and onSweepEnded either requests the next sweep or
 * lets finishRun store the result. For a point, onRawPoint has to come before onPointStored, which
 * relies on its mark. Failures go through fail and user stops through cancel, and both put back a
 * half-averaged calibration.
 */
#include "sweepsession.h"

#include "numeric/constants.h"
#include "numeric/numtext.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "protocol/portprofile.h"
#include "protocol/wire.h"

#include <algorithm>
#include <cmath>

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

// The impedance of a magnitude and a phase in degrees, with the readout's pi,
// so that the readout's R and X are this value's parts.
std::complex<double> FromPolar(double magnitude, double phaseDeg)
{
    return std::polar(magnitude, phaseDeg * numeric::kInstrumentPi / 180.0);
}

// Inverse of FromPolar with the same constant. std::arg yields one turn around zero, so a phase of
// 190 degrees comes back as about -170.
double PhaseDegOf(std::complex<double> z) { return std::arg(z) * 180.0 / numeric::kInstrumentPi; }

}  // namespace

bool SweepSession::Fits(const SweepRequest &request)
{
    if (!frequencyFits(request.startHz) || !frequencyFits(request.stepHz))
        return false;
    try {
        // Accepts settling cycles that fit one byte; start relies on this check when it converts
        // them again.
        numeric::ToByte(request.cycles);
    } catch (const numeric::OverflowError &) {
        return false;
    }
    return true;
}

void SweepSession::enter(SweepPhase phase)
{
    // Stored before the signal, so a slot that asks for the phase sees the new one.
    m_phase = phase;
    emit phaseChanged(phase);
}

void SweepSession::fail(SweepFailure reason)
{
    // Comes first because it finds the slot through the decoder's current range and drive. Kind
    // and calibrating flag are reset before the signals, so listeners meet a session that is
    // already closed.
    restoreCalibration();
    endAveraging();
    m_kind = SweepKind::Measurement;
    m_decoder.setCalibrating(false);
    enter(SweepPhase::Failed);
    emit failed(reason);
}

// 0 becomes 1 and 100 becomes 64. A running sweep is unaffected, as start takes its own copy in
// m_runAverages.
void SweepSession::setAverages(int sweeps) { m_averages = std::clamp(sweeps, 1, 64); }

// Emits averagingEnded once per announced run, however many of the closing paths come through
// here.
void SweepSession::endAveraging()
{
    if (!m_averagingOpen)
        return;
    m_averagingOpen = false;
    emit averagingEnded();
}

void SweepSession::restoreCalibration()
{
    if (!m_calibrationBefore)
        return;
    const int r = m_decoder.range();
    const int d = m_decoder.drive();
    // Covers all kPoints entries rather than the sweep's 104, since the decoder can store points
    // beyond the sweep.
    for (int n = 0; n < kPoints; ++n) {
        m_cal.setMagnitudeFactor(r, d, n, m_calibrationBefore->factor[std::size_t(n)]);
        m_cal.setPhaseOffset(r, d, n, m_calibrationBefore->offset[std::size_t(n)]);
    }
    m_calibrationBefore.reset();
}

void SweepSession::start(const SweepRequest &request, SweepKind kind, int portNumber)
{
    m_draining = false;
    m_request = request;
    m_kind = kind;
    const int range = int(request.range);
    const int drive = DriveCode(request.voltage, request.gain);
    m_decoder.setTarget(range, drive, kind == SweepKind::Calibration);
    m_decoder.reset();
    m_temperatureSum = 0;
    m_temperatureCount = 0;
    m_traceComplete = false;
    m_openError = 0;
    m_runAverages = m_averages;
    m_completed = 0;
    m_cancelled = false;
    m_meanKept = false;
    m_averagingOpen = false;
    // Calibration and open sweeps stay uncorrected: they produce the very values that a
    // compensated measurement is later corrected with.
    m_compensating = kind == SweepKind::Measurement && m_cal.compensates(range, drive);
    m_run.fill(RunPoint{});
    m_requestBytes.clear();
    // Each sweep of an averaged calibration records its own values; only
    // the mean of all of them may stay.
    m_calibrationBefore.reset();
    if (kind == SweepKind::Calibration && m_runAverages > 1) {
        SlotValues before;
        for (int n = 0; n < kPoints; ++n) {
            before.factor[std::size_t(n)] = m_cal.magnitudeFactor(range, drive, n);
            before.offset[std::size_t(n)] = m_cal.phaseOffset(range, drive, n);
        }
        m_calibrationBefore = before;
    }
    // Entered before the checks, so listeners see a refused request as Requested followed by
    // Failed.
    enter(SweepPhase::Requested);

    if (!Fits(request)) {
        fail(SweepFailure::RequestOverflow);
        return;
    }
    const protocol::RequestBytes bytes = protocol::SweepCommand(
        request.startHz, request.stepHz, std::uint8_t(DriveCode(request.voltage, request.gain)),
        numeric::ToByte(request.cycles));
    // Kept for the whole run, because onSweepEnded writes the same bytes again for each further
    // sweep.
    m_requestBytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    // The order matters: the port is closed before it is configured and opened before it is
    // cleared and written. The first error skips the remaining steps and leaves its number in
    // m_openError.
    platform::SerialSteps steps;
    steps.then([&] {
             if (m_port.isOpen())
                 m_port.close();
         })
        .configure(m_port, portNumber, protocol::kDataPort)
        .then([&] { m_port.open(); })
        // Emptied once open: the driver may still hold bytes from before the open.
        .then([&] { m_port.clearInput(); })
        .then([&] { m_port.write(m_requestBytes); });
    if (!steps.run(platform::OnSerialError::StopAtFirst,
                   [this](const platform::SerialError &e) { m_openError = e.number(); })) {
        fail(SweepFailure::PortOpen);
        return;
    }
    // A port that answers inside write() may already have ended or failed the sweep.
    if (m_phase == SweepPhase::Requested) {
        enter(SweepPhase::Running);
        // The phase is tested again because a slot connected to phaseChanged may have cancelled or
        // restarted during enter.
        if (m_runAverages > 1 && m_phase == SweepPhase::Running) {
            m_averagingOpen = true;
            emit averagingSweep(1, m_runAverages);
        }
    }
}

void SweepSession::sendCancel()
{
    // A port that is gone cannot hear the cancel.
    platform::IgnoreSerialError([&] { m_port.write(QByteArray(1, char(protocol::kCancel))); });
}

void SweepSession::cancel(Tail tail)
{
    // Evaluated before the phase changes below, while isDecoding still describes the sweep being
    // cancelled.
    m_draining = tail == Tail::Decode && isDecoding();
    m_cancelled = true;
    restoreCalibration();
    endAveraging();
    // Stopping during the fourth of eight sweeps keeps the mean of three and stores it with
    // averages = 3. The unfinished sweep's points sit in value and not in sum, so they do not
    // enter the mean.
    if (m_kind == SweepKind::Measurement && m_runAverages > 1 && m_completed > 0 && isRunning()) {
        writeMean();
        m_traceComplete = true;
        m_meanKept = true;
        m_lastMeasurement = traceAsSweep(m_completed, m_clock());
    } else {
        // Nothing to keep: the tail is one plain measurement sweep.
        m_runAverages = 1;
        m_completed = 0;
        m_run.fill(RunPoint{});
    }
    sendCancel();
    m_kind = SweepKind::Measurement;
    // finishRun looks at this flag and at m_kind, so a tail decoded to its end cannot mark the
    // slot calibrated or replace its open.
    m_decoder.setCalibrating(false);
    enter(SweepPhase::Cancelled);
}

void SweepSession::ReceiveBlock()
{
    if (m_inReceive)
        return;  // taken by the loop below once the current block is done
    m_inReceive = true;
    receiveOneBlock();
    // Conditions are read anew for each block, since the one before may have ended the sweep,
    // closed the port or let a listener start another.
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
        // Bytes that arrive while nothing is being decoded are only counted.
        m_discarded += block.size();
        return;
    }
    if (readFailed) {
        streamFailed();
        return;
    }
    // The sweep may end inside the block: the decoder stops after the byte
    // that ended it (keepDecoding), and what follows is not the sweep's.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(block.constData());
    const auto size = std::size_t(block.size());
    std::size_t done = 0;
    try {
        m_decoder.ProcessDeviceBytes(bytes, size, done);
    } catch (const numeric::OverflowError &) {
        // done counts the bytes finished before the one that threw, and that one is not counted as
        // discarded: in a block of 8 failing at index 3, 4 bytes remain.
        m_discarded += qint64(size - done - 1);
        streamFailed();
        return;
    } catch (const IndexError &) {
        m_discarded += qint64(size - done - 1);
        streamFailed();
        return;
    }
    m_discarded += qint64(size - done);
    // A short block breaks the stream only while more is expected; if the sweep ended inside it,
    // the missing bytes do not matter.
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
    // Sent before fail, whose signals may lead a listener to start a new sweep that a later cancel
    // byte would hit.
    sendCancel();
    fail(SweepFailure::StreamError);
}

void SweepSession::onTemperature(double celsius)
{
    // Summed over all sweeps of the run and cleared only by start, so readings of 25 and 26
    // degrees give 25.5.
    m_temperatureSum += celsius;
    ++m_temperatureCount;
    emit temperatureMeasured(celsius);
}

void SweepSession::onRawPoint(int n, double re, double im)
{
    if (n < 0 || n >= kSweepPointCount)
        return;
    RunPoint &p = m_run[std::size_t(n)];
    // Calibration and open sweeps average the raw parts. A measurement averages calibrated
    // impedances, so its value is filled in by onPointStored instead.
    if (m_kind != SweepKind::Measurement)
        p.value = {re, im};
    p.have = true;
    // Stays set for the rest of the run: one reading at the limit is enough for finishRun to leave
    // the point out of an open.
    if (DeviceFrameDecoder::AtLimit(re) || DeviceFrameDecoder::AtLimit(im))
        p.saturated = true;
}

void SweepSession::onPointStored(int n)
{
    if (n < 0 || n >= kSweepPointCount) {
        emit pointStored(n);  // beyond the sweep: as decoded
        return;
    }
    RunPoint &p = m_run[std::size_t(n)];
    if (m_meanKept) {
        // The tail of a cancelled averaged measurement: the mean stays.
        if (p.count > 0)
            writeTrace(n, p.sum / double(p.count));
        return;
    }
    if (m_kind == SweepKind::Measurement) {
        // Reads back what the decoder has just put into the trace. A single sweep without
        // compensation needs no rewrite, because that value is already final.
        const std::complex<double> measured = FromPolar(m_trace.magnitude(n), m_trace.phase(n));
        p.value = m_compensating ? m_cal.compensated(m_decoder.range(), m_decoder.drive(), n, measured) : measured;
        // The trace shows the mean so far: 100 ohms from the first sweep and 104 now, both at
        // phase 0, give 102. The value is present because onRawPoint has marked the point.
        if (m_runAverages > 1)
            writeTrace(n, *runningValue(n));
        else if (m_compensating)
            writeTrace(n, p.value);
    } else if (m_runAverages > 1 && p.count > 0) {
        writeTrace(n, *runningValue(n));  // an open: the calibrated running mean
    }
    emit pointStored(n);
}

std::optional<std::complex<double>> SweepSession::runningValue(int n) const
{
    const RunPoint &p = m_run[std::size_t(n)];
    std::complex<double> sum = p.sum;
    int count = p.count;
    // Adds the current sweep's reading without committing it, so asking repeatedly does not count
    // it twice.
    if (p.have) {
        sum += p.value;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    const std::complex<double> mean = sum / double(count);
    // Raw means are calibrated after averaging, whereas measurement values were calibrated before
    // they were summed.
    return m_kind == SweepKind::Measurement ? mean : calibratedFromRaw(n, mean);
}

std::complex<double> SweepSession::calibratedFromRaw(int n, std::complex<double> raw) const
{
    // Calibration works on magnitude and phase, so the raw parts are turned to polar form,
    // corrected with the slot's values for this point and turned back.
    const RawPolar polar = DeviceFrameDecoder::Polar(raw.real(), raw.imag());
    const int r = m_decoder.range();
    const int d = m_decoder.drive();
    return FromPolar(m_cal.magnitude(r, d, n, polar.magnitude), m_cal.phase(r, d, n, polar.phaseDeg));
}

void SweepSession::writeTrace(int n, std::complex<double> z)
{
    m_trace.setMagnitude(n, std::abs(z));
    m_trace.setPhase(n, PhaseDegOf(z));
}

void SweepSession::writeMean()
{
    for (int n = 0; n < kSweepPointCount; ++n) {
        const RunPoint &p = m_run[std::size_t(n)];
        // Points without a committed reading keep what the trace holds. Unlike runningValue, this
        // ignores a sweep still in progress.
        if (p.count == 0)
            continue;
        const std::complex<double> mean = p.sum / double(p.count);
        writeTrace(n, m_kind == SweepKind::Measurement ? mean : calibratedFromRaw(n, mean));
    }
}

void SweepSession::commitSweep()
{
    for (RunPoint &p : m_run) {
        // A point missing from one sweep is skipped and keeps a lower count: three readings in
        // four sweeps are divided by three. Clearing have readies the point for the next sweep.
        if (!p.have)
            continue;
        p.sum += p.value;
        ++p.count;
        p.have = false;
    }
    ++m_completed;
}

MeasuredSweep SweepSession::traceAsSweep(int averages, const QDateTime &time) const
{
    MeasuredSweep sweep;
    sweep.request = m_request;
    sweep.temperatureC =
        m_temperatureCount > 0 ? std::optional<double>(m_temperatureSum / m_temperatureCount) : std::nullopt;
    sweep.time = time;
    sweep.averages = averages;
    sweep.openCompensated = m_compensating;
    // Copies the sweep's 104 points only; the trace has room for more. The result is independent
    // of later changes to the trace.
    for (int n = 0; n < kSweepPointCount; ++n) {
        sweep.magnitudeOhm[std::size_t(n)] = m_trace.magnitude(n);
        sweep.phaseDeg[std::size_t(n)] = m_trace.phase(n);
    }
    return sweep;
}

void SweepSession::onSweepEnded()
{
    if (m_runAverages > 1) {
        // A cancelled run takes no more sweeps; an end with no new point 0
        // is the tail of the sweep before (points beyond the last).
        if (m_cancelled) {
            m_draining = false;  // the cancelled sweep's tail ends here
            return;
        }
        if (!m_run[0].have)
            return;
        // Must precede the comparison, which counts the sweep that has just ended.
        commitSweep();
        if (m_completed < m_runAverages) {
            // Replaces the last sweep's values with the mean before the next sweep is announced;
            // after the first of four the signal carries 2 and 4.
            writeMean();
            emit averagingSweep(m_completed + 1, m_runAverages);
            platform::SerialSteps next;
            // The port is still open and configured, so repeating the request is enough. The phase
            // stays Running between sweeps.
            next.then([&] { m_port.write(m_requestBytes); });
            if (!next.run(platform::OnSerialError::StopAtFirst,
                          [this](const platform::SerialError &e) { m_openError = e.number(); }))
                fail(SweepFailure::PortOpen);
            return;
        }
    } else {
        // Also reached by the decoded tail of a cancelled sweep with nothing kept, which then
        // finishes as a plain measurement.
        commitSweep();
    }
    m_traceComplete = true;
    m_draining = false;
    const std::optional<double> temperature =
        m_temperatureCount > 0 ? std::optional<double>(m_temperatureSum / m_temperatureCount) : std::nullopt;
    finishRun(temperature, m_clock());
}

void SweepSession::finishRun(std::optional<double> temperature, const QDateTime &now)
{
    endAveraging();
    const int r = m_decoder.range();
    const int d = m_decoder.drive();
    if (m_decoder.calibrating()) {
        m_decoder.setCalibrating(false);
        // Dropping the saved values makes the new calibration final; nothing can restore the old
        // ones after this.
        m_calibrationBefore.reset();
        if (m_runAverages > 1) {
            for (int n = 0; n < kSweepPointCount; ++n) {
                const RunPoint &p = m_run[std::size_t(n)];
                if (p.count == 0)
                    continue;
                const std::complex<double> mean = p.sum / double(p.count);
                const RawPolar polar = DeviceFrameDecoder::Polar(mean.real(), mean.imag());
                // Replaces the values recorded by the last single sweep with those of the complex
                // mean of all sweeps.
                m_cal.record(r, d, n, polar.magnitude, polar.phaseDeg);
                m_trace.setPhase(n, polar.phaseDeg);
            }
        }
        m_cal.markDone(r, d, temperature, now);
        // Set directly instead of through enter, so that calibrationDone goes out before
        // phaseChanged while listeners to either already see Finished.
        m_phase = SweepPhase::Finished;
        emit calibrationDone(m_request.slot());
        emit phaseChanged(SweepPhase::Finished);
        return;
    }
    if (m_kind == SweepKind::Open) {
        if (m_runAverages > 1)
            writeMean();
        OpenPoints open;
        int leftOut = 0;
        for (int n = 0; n < kSweepPointCount; ++n) {
            const RunPoint &p = m_run[std::size_t(n)];
            // A point with no reading or one at the limit stays nullopt in the open and is counted
            // for the listener.
            if (p.count == 0 || p.saturated) {
                ++leftOut;
                continue;
            }
            open[std::size_t(n)] = calibratedFromRaw(n, p.sum / double(p.count));
        }
        m_cal.setOpen(r, d, open);
        m_phase = SweepPhase::Finished;
        emit openDone(m_request.slot(), leftOut);
        emit phaseChanged(SweepPhase::Finished);
        return;
    }
    if (m_runAverages > 1)
        writeMean();
    // Taken after the mean is in the trace and before Finished is announced, so a listener to
    // phaseChanged finds the new measurement in place.
    m_lastMeasurement = traceAsSweep(m_completed, now);
    m_kind = SweepKind::Measurement;
    enter(SweepPhase::Finished);
}

}  // namespace na::engine
