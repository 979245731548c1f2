/*
 * Runs a sweep, or several averaged ones, from request to result. start() writes the request,
 * receiveBlock() feeds the port's bytes to the decoder, and decoded points and the end of a sweep
 * are handled in onRawPoint() and onSweepEnded(). Raw parts are summed per point in m_run, and
 * calibration and open compensation are applied to their mean. finishRun() then records a
 * calibration, stores an open or reports a measurement. The range, drive and averaging count are
 * fixed in start(), and the phase tells listeners how far the run has come.
 */
#include "sweepsession.h"

#include "engine/openfixture.h"
#include "engine/pointquality.h"
#include "numeric/numtext.h"
#include "platform/serialcontrol.h"
#include "platform/serialsteps.h"
#include "protocol/portprofile.h"
#include "protocol/wire.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace na::engine {

SweepSession::SweepSession(platform::SerialControl &dataPort, Calibration &calibration,
                           SweepPointSink &points, QObject *parent)
    : QObject(parent), m_port(dataPort), m_cal(calibration), m_sink(points), m_decoder(m_link),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    connect(&m_port, &platform::SerialControl::comm, this, &SweepSession::receiveBlock);
}

namespace {

// A frequency as the request carries it; false when its word does not fit 32 bits.
bool frequencyFits(double hertz)
{
    try {
        // The integer value of the frequency is scaled, not the double itself, so the second
        // conversion tests the very word made from it.
        const int f = numeric::ToInt32(hertz);
        numeric::ToInt32(double(f) * protocol::kWordUnitsPerHz);
        return true;
    } catch (const numeric::OverflowError &) {
        return false;
    }
}

}  // namespace

// start() asks this before it builds the request, so that the conversion of the cycle count to a
// byte cannot throw there.
bool SweepSession::fits(const SweepRequest &request)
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
    // Stored before the signal, so a handler reads the new phase. A handler may also change it
    // again, which is why start() tests m_phase after calling this.
    m_phase = phase;
    emit phaseChanged(phase);
}

void SweepSession::fail(SweepFailure reason)
{
    // The slot is restored while m_range and m_drive still name it. failed() goes out last, when
    // averaging is closed and the phase is already Failed, so its handler finds a settled session.
    restoreCalibration();
    endAveraging();
    m_kind = SweepKind::Measurement;
    m_calibrating = false;
    enter(SweepPhase::Failed);
    emit failed(reason);
}

// Takes effect at the next start(), which copies it to m_runAverages; a run in progress keeps its
// count. 0 becomes 1 and 100 becomes 64.
void SweepSession::setAverages(int sweeps) { m_averages = std::clamp(sweeps, 1, 64); }

void SweepSession::endAveraging()
{
    if (!m_averagingOpen)
        return;
    // Cleared before the signal, so a handler that cancels does not cause a second
    // averagingEnded().
    m_averagingOpen = false;
    emit averagingEnded();
}

void SweepSession::restoreCalibration()
{
    // Only an averaged calibration has saved values; for any other run there is nothing to put
    // back.
    if (!m_calibrationBefore)
        return;
    const int r = m_range;
    const int d = m_drive;
    for (int n = 0; n < kPoints; ++n) {
        m_cal.setMagnitudeFactor(r, d, n, m_calibrationBefore->factor[std::size_t(n)]);
        m_cal.setPhaseOffset(r, d, n, m_calibrationBefore->offset[std::size_t(n)]);
    }
    m_calibrationBefore.reset();
}

void SweepSession::start(const SweepRequest &request, SweepKind kind, int portNumber)
{
    // All state of the run is set up before the first signal and before the port is written,
    // because both can call back into the session.
    m_draining = false;
    m_request = request;
    m_kind = kind;
    const int range = int(request.range);
    const int drive = DriveCode(request.voltage, request.gain);
    m_range = range;
    m_drive = drive;
    m_calibrating = kind == SweepKind::Calibration;
    // A slot that does not exist does not fail here: both pointers stay null, and calibrated()
    // tests for that when the first point arrives.
    try {
        m_factors = m_cal.magnitudeFactors(range, drive);
        m_offsets = m_cal.phaseOffsets(range, drive);
    } catch (const IndexError &) {
        m_factors = nullptr;
        m_offsets = nullptr;
    }
    // Copied once for the uncertainty of each point. A calibration sweep gets none, since it
    // replaces the very values it would be compared with.
    m_calibrationRaw.fill(std::nullopt);
    if (m_factors && kind != SweepKind::Calibration) {
        for (int n = 0; n < kSweepPointCount; ++n)
            m_calibrationRaw[std::size_t(n)] = m_cal.recordedRaw(range, drive, n);
    }
    m_decoder.reset();
    m_temperatureSum = 0;
    m_temperatureCount = 0;
    m_traceComplete = false;
    m_openError = 0;
    m_openErrorText.clear();
    m_runAverages = m_averages;
    m_completed = 0;
    m_cancelled = false;
    m_meanKept = false;
    m_averagingOpen = false;
    // An open is never compensated: it is itself what compensation is later computed from.
    m_compensating = kind == SweepKind::Measurement && m_cal.compensates(range, drive);
    m_run.fill(RunPoint{});
    m_requestBytes.clear();
    // Each sweep of an averaged calibration records its own values; only
    // the mean of all of them may stay.
    m_calibrationBefore.reset();
    if (kind == SweepKind::Calibration && m_runAverages > 1) {
        SlotValues before;
        // Saves all kPoints values, not just the sweep's, because onRawPoint() records points past
        // the last one into the slot as well.
        for (int n = 0; n < kPoints; ++n) {
            before.factor[std::size_t(n)] = m_cal.magnitudeFactor(range, drive, n);
            before.offset[std::size_t(n)] = m_cal.phaseOffset(range, drive, n);
        }
        m_calibrationBefore = before;
    }
    // Entered before the request is checked, so listeners see Requested and then Failed for a
    // refused request just as for a port that does not open.
    enter(SweepPhase::Requested);

    if (!fits(request)) {
        fail(SweepFailure::RequestOverflow);
        return;
    }
    const protocol::RequestBytes bytes = protocol::SweepCommand(
        request.startHz, request.stepHz, std::uint8_t(DriveCode(request.voltage, request.gain)),
        numeric::ToByte(request.cycles));
    m_requestBytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    // A kept port is used again only if its number, profile and input buffer size all match;
    // otherwise it is closed, configured and opened anew.
    const bool reuse = m_keepsPortOpen && m_port.isOpen() && m_port.commPort() == portNumber
                       && platform::HasProfile(m_port, protocol::kDataPort)
                       && m_port.inBufferSize() == protocol::kDataPort.bufferSize;
    platform::SerialSteps steps;
    if (!reuse) {
        steps.then([&] {
                 if (m_port.isOpen())
                     m_port.close();
             })
            .configure(m_port, portNumber, protocol::kDataPort)
            .then([&] { m_port.open(); });
    }
    // Emptied once open (or before each sweep on a kept port): the driver may
    // still hold bytes from before.
    steps.then([&] { m_port.clearInput(); })
        .then([&] { m_port.write(m_requestBytes); });
    // Stopping at the first error keeps the request from being written to a port that did not
    // open. The error's number and text are stored before failed() is emitted.
    if (!steps.run(platform::OnSerialError::StopAtFirst,
                   [this](const platform::SerialError &e) { keepOpenError(e); })) {
        fail(SweepFailure::PortOpen);
        return;
    }
    // A port that answers inside write() may already have ended or failed the sweep.
    if (m_phase == SweepPhase::Requested) {
        enter(SweepPhase::Running);
        // The phase is tested again because a handler of phaseChanged() may have cancelled the
        // run; averagingSweep() must not follow that.
        if (m_runAverages > 1 && m_phase == SweepPhase::Running) {
            m_averagingOpen = true;
            emit averagingSweep(1, m_runAverages);
        }
    }
}

void SweepSession::keepOpenError(const platform::SerialError &error)
{
    // Also used when a later sweep's request cannot be written, so these fields describe the error
    // behind either kind of PortOpen failure. start() clears them.
    m_openError = error.number();
    m_openErrorText = error.text();
}

void SweepSession::sendCancel()
{
    // A port that is gone cannot hear the cancel.
    platform::IgnoreSerialError([&] { m_port.write(QByteArray(1, char(protocol::kCancel))); });
}

void SweepSession::cancel(Tail tail)
{
    // Only a sweep that is being decoded has a tail to take. The flag stays up until the tail
    // ends, the stream or port fails, or a new start().
    m_draining = tail == Tail::Decode && isDecoding();
    m_cancelled = true;
    restoreCalibration();
    endAveraging();
    // Keeps what is finished: cancelled during the fourth of 8 sweeps, the result is the mean of
    // 3. Points of the fourth are not in it, as only commitSweep() adds to the sums.
    if (m_kind == SweepKind::Measurement && m_runAverages > 1 && m_completed > 0 && isRunning()) {
        writeMean();
        m_traceComplete = true;
        m_meanKept = true;
        m_lastMeasurement = shownAsSweep(m_completed, m_clock());
        m_sink.sweepCompleted(*m_lastMeasurement);
    } else {
        // Nothing to keep: the tail is one plain measurement sweep.
        m_runAverages = 1;
        m_completed = 0;
        m_run.fill(RunPoint{});
    }
    sendCancel();
    // With both reset, tail points of a cancelled calibration or open take the measurement path
    // and no longer change the slot.
    m_kind = SweepKind::Measurement;
    m_calibrating = false;
    enter(SweepPhase::Cancelled);
}

void SweepSession::receiveBlock()
{
    // Signals sent while a block is handled may lead back here. Returning at once leaves the bytes
    // in the port for the outer call, which keeps the blocks in order.
    if (m_inReceive)
        return;  // taken by the loop below once the current block is done
    m_inReceive = true;
    receiveOneBlock();
    // The test for a positive threshold is needed to end the loop: with a threshold of 0 any
    // count, even of an empty buffer, would be enough.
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
    // A read error is held back until it is known whether a sweep wants the bytes; with none being
    // decoded it is dropped.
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
    // The sweep may end inside the block: the decoder stops after the byte
    // that ended it (keepDecoding), and what follows is not the sweep's.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(block.constData());
    const auto size = std::size_t(block.size());
    // Filled in by the decoder and still readable after it throws, when it gives the position of
    // the failing byte. In a block of 12 that fails at position 4, 12 - 4 - 1 = 7 bytes are
    // discarded.
    std::size_t done = 0;
    try {
        m_decoder.processDeviceBytes(bytes, size, done);
    } catch (const numeric::OverflowError &) {
        m_discarded += qint64(size - done - 1);
        streamFailed();
        return;
    } catch (const IndexError &) {
        m_discarded += qint64(size - done - 1);
        streamFailed();
        return;
    }
    m_discarded += qint64(size - done);
    // A short block is accepted only if the sweep has ended by then; in the middle of a sweep it
    // means that bytes are missing.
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
    // Sent before fail(), since a handler of failed() may start the next sweep and a cancel
    // written after that would hit the new request.
    sendCancel();
    fail(SweepFailure::StreamError);
}

void SweepSession::onTemperature(double celsius)
{
    // Summed over the whole run, so an averaged result carries the mean: readings of 25 and 26
    // give 25.5. The signal carries the single reading.
    m_temperatureSum += celsius;
    ++m_temperatureCount;
    emit temperatureMeasured(celsius);
}

RawPolar SweepSession::calibrated(int n, const RawPolar &raw) const
{
    if (!m_factors) {
        // A slot that does not exist: IndexError, nothing shown.
        return {m_cal.magnitude(m_range, m_drive, n, raw.magnitude), m_cal.phase(m_range, m_drive, n, raw.phaseDeg)};
    }
    const std::size_t i = CheckedPoint(n);
    // The factor is divided by the raw magnitude: 200000 over 100 gives 2000 ohms. PolarOfRaw()
    // returns 0.1 for a point of 0, so the divisor is never zero.
    return {m_factors[i] / raw.magnitude, Calibration::correctedPhase(raw.phaseDeg, m_offsets[i])};
}

void SweepSession::show(const SweepPoint &point, PointUpdate update)
{
    // m_shown mirrors what the views hold, and shownAsSweep() builds the result from it. Points
    // beyond the sweep reach the sink but are not kept.
    if (point.index < kSweepPointCount) {
        Shown &s = m_shown[std::size_t(point.index)];
        if (update != PointUpdate::Recorded)
            s.magnitude = point.magnitudeOhm;
        s.phase = point.phaseDeg;
    }
    m_sink.updatePoints(std::span<const SweepPoint>(&point, 1), update);
}

void SweepSession::onRawPoint(int n, RawParts raw)
{
    const bool saturated = AtLimit(raw.re) || AtLimit(raw.im);
    RunPoint *p = n < kSweepPointCount ? &m_run[std::size_t(n)] : nullptr;
    if (p) {
        p->value = {raw.re, raw.im};
        // Marks the point as received in this sweep. It joins the sum only in commitSweep(), so a
        // point sent twice replaces itself and does not count double.
        p->have = true;
        // Never cleared during the run: one saturated sweep marks the point for the final result.
        if (saturated)
            p->saturated = true;
    }
    const RawPolar polar = PolarOfRaw(raw.re, raw.im);
    SweepPoint point;
    point.index = n;
    point.frequencyHz = m_request.frequencyHz(n);
    point.raw = raw;
    point.quality = qualityOf(n, raw);
    // In an averaged calibration these values are provisional; finishRun() records the mean over
    // them.
    if (m_calibrating) {
        // The slot records the point; only the phase it recorded is shown.
        m_cal.record(m_range, m_drive, n, polar.magnitude, polar.phaseDeg);
        point.phaseDeg = polar.phaseDeg;
        show(point, PointUpdate::Recorded);
        return;
    }
    const RawPolar z = calibrated(n, polar);
    point.magnitudeOhm = z.magnitude;
    point.phaseDeg = z.phaseDeg;
    point.z = ImpedanceOf(z.magnitude, z.phaseDeg);
    if (!p) {
        show(point, PointUpdate::Live);  // beyond the sweep: as calibrated
        return;
    }
    // The tail of a cancelled averaged measurement: the mean stays.
    if (m_meanKept)
        return;
    if (m_kind == SweepKind::Measurement) {
        // A single uncompensated measurement skips this and keeps the digits from calibrated(),
        // without a round trip through z. runningValue() cannot be empty here, because the point
        // was marked as received above.
        if (m_runAverages > 1 || m_compensating) {
            const SweepPoint shown = shownAs(
                n, m_runAverages > 1 ? *runningValue(n) : m_cal.compensated(m_range, m_drive, n, point.z));
            point.z = shown.z;
            point.magnitudeOhm = shown.magnitudeOhm;
            point.phaseDeg = shown.phaseDeg;
        }
    } else if (m_runAverages > 1 && p->count > 0) {
        // An open: the calibrated running mean.
        const SweepPoint shown = shownAs(n, *runningValue(n));
        point.z = shown.z;
        point.magnitudeOhm = shown.magnitudeOhm;
        point.phaseDeg = shown.phaseDeg;
    }
    show(point, PointUpdate::Live);
}

std::optional<std::complex<double>> SweepSession::runningValue(int n) const
{
    const RunPoint &p = m_run[std::size_t(n)];
    std::complex<double> sum = p.sum;
    int count = p.count;
    // The current sweep's point counts before it is committed, so the display already shows the
    // mean including it.
    if (p.have) {
        sum += p.value;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    // The mean is taken of raw parts, not of impedances. With a factor of 200000, raw magnitudes
    // 100 and 300 in phase average to 200, thus 1000 ohms; averaging 2000 and 667 ohms would give
    // 1333.
    return resultOfRaw(n, sum / double(count));
}

std::complex<double> SweepSession::calibratedFromRaw(int n, std::complex<double> raw) const
{
    // Stops short of open compensation, which resultOfRaw() adds for measurements; finishRun()
    // needs the value without it to store an open.
    const RawPolar polar = PolarOfRaw(raw.real(), raw.imag());
    return ImpedanceOf(m_cal.magnitude(m_range, m_drive, n, polar.magnitude),
                       m_cal.phase(m_range, m_drive, n, polar.phaseDeg));
}

std::complex<double> SweepSession::resultOfRaw(int n, std::complex<double> raw) const
{
    const std::complex<double> z = calibratedFromRaw(n, raw);
    return m_kind == SweepKind::Measurement && m_compensating ? m_cal.compensated(m_range, m_drive, n, z) : z;
}

PointQuality SweepSession::qualityOf(int n, const RawParts &raw) const
{
    // A point outside the sweep or without recorded parts is judged by its own parts alone: (30,
    // 40) gives 100 × 70 / 2500 = 2.8 %.
    const std::optional<RawParts> calibration =
        n >= 0 && n < kSweepPointCount ? m_calibrationRaw[std::size_t(n)] : std::nullopt;
    return AssessPoint(raw, calibration);
}

SweepPoint SweepSession::shownAs(int n, std::complex<double> z) const
{
    // Raw parts and quality stay at their defaults, so callers use only the impedance, magnitude
    // and phase, or pass the point on as a Mean update.
    SweepPoint point;
    point.index = n;
    point.frequencyHz = m_request.frequencyHz(n);
    point.z = z;
    point.magnitudeOhm = std::abs(z);
    point.phaseDeg = PhaseDegOf(z);
    return point;
}

void SweepSession::writeMean()
{
    std::vector<SweepPoint> mean;
    mean.reserve(kSweepPointCount);
    for (int n = 0; n < kSweepPointCount; ++n) {
        const RunPoint &p = m_run[std::size_t(n)];
        // A point that no finished sweep delivered keeps what is shown. For the others m_shown is
        // updated too, so this must run before shownAsSweep() reads it.
        if (p.count == 0)
            continue;
        mean.push_back(shownAs(n, resultOfRaw(n, p.sum / double(p.count))));
        m_shown[std::size_t(n)] = {mean.back().magnitudeOhm, mean.back().phaseDeg};
    }
    if (!mean.empty())
        m_sink.updatePoints(mean, PointUpdate::Mean);
}

void SweepSession::commitSweep()
{
    for (RunPoint &p : m_run) {
        if (!p.have)
            continue;
        p.sum += p.value;
        // Counted per point, since a sweep may lack some: with 3 sweeps and one gap the sum is
        // divided by 2. The value itself is left in place, as finishRun() still reads the last
        // one.
        ++p.count;
        p.have = false;
    }
    ++m_completed;
}

MeasuredSweep SweepSession::shownAsSweep(int averages, const QDateTime &time) const
{
    MeasuredSweep sweep;
    sweep.request = m_request;
    sweep.temperatureC =
        m_temperatureCount > 0 ? std::optional<double>(m_temperatureSum / m_temperatureCount) : std::nullopt;
    sweep.time = time;
    sweep.averages = averages;
    sweep.openCompensated = m_compensating;
    for (int n = 0; n < kSweepPointCount; ++n) {
        sweep.magnitudeOhm[std::size_t(n)] = m_shown[std::size_t(n)].magnitude;
        sweep.phaseDeg[std::size_t(n)] = m_shown[std::size_t(n)].phase;
        // The quality of the raw mean the point's result was made from; a
        // point that saturated in any of the sweeps stays saturated.
        const RunPoint &p = m_run[std::size_t(n)];
        if (p.count > 0) {
            const std::complex<double> mean = p.sum / double(p.count);
            PointQuality &q = sweep.quality[std::size_t(n)];
            q = qualityOf(n, {mean.real(), mean.imag()});
            // The mean alone would hide it: 32767 and 32765 average to 32766, which is not at the
            // limit.
            if (p.saturated)
                q.validity = PointValidity::Saturated;
        }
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
        commitSweep();
        // The next sweep repeats the same request bytes on the open port, and the phase stays as
        // it is. With 4 averages, the end of the first sweep announces number 2.
        if (m_completed < m_runAverages) {
            writeMean();
            emit averagingSweep(m_completed + 1, m_runAverages);
            platform::SerialSteps next;
            next.then([&] { m_port.write(m_requestBytes); });
            if (!next.run(platform::OnSerialError::StopAtFirst,
                          [this](const platform::SerialError &e) { keepOpenError(e); }))
                fail(SweepFailure::PortOpen);
            return;
        }
    } else {
        // A single sweep is committed as well, because finishRun() and shownAsSweep() read sums
        // and counts; here each count is 1.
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
    const int r = m_range;
    const int d = m_drive;
    if (m_calibrating) {
        m_calibrating = false;
        // From here the new values stand: with the saved ones still held, a later cancel() or
        // fail() would put them back.
        m_calibrationBefore.reset();
        if (m_runAverages > 1) {
            std::vector<SweepPoint> recorded;
            for (int n = 0; n < kSweepPointCount; ++n) {
                const RunPoint &p = m_run[std::size_t(n)];
                if (p.count == 0)
                    continue;
                // Averaged as parts and only then made polar: (100, 0) and (0, 100) give (50, 50),
                // magnitude 70.7 at 45 degrees. This overwrites what the last sweep left in the
                // slot.
                const std::complex<double> mean = p.sum / double(p.count);
                const RawPolar polar = PolarOfRaw(mean.real(), mean.imag());
                m_cal.record(r, d, n, polar.magnitude, polar.phaseDeg);
                // The point as the last sweep sent it, with the phase the slot recorded.
                SweepPoint point;
                point.index = n;
                point.frequencyHz = m_request.frequencyHz(n);
                point.raw = {p.value.real(), p.value.imag()};
                point.quality = qualityOf(n, point.raw);
                point.phaseDeg = polar.phaseDeg;
                m_shown[std::size_t(n)].phase = polar.phaseDeg;
                recorded.push_back(point);
            }
            if (!recorded.empty())
                m_sink.updatePoints(recorded, PointUpdate::Recorded);
        }
        m_cal.markDone(r, d, temperature, now);
        // Set directly instead of through enter(), so that the phase already reads Finished in
        // handlers of calibrationDone() while phaseChanged() still comes after it.
        m_phase = SweepPhase::Finished;
        emit calibrationDone(m_request.slot());
        emit phaseChanged(SweepPhase::Finished);
        return;
    }
    if (m_kind == SweepKind::Open) {
        if (m_runAverages > 1)
            writeMean();
        OpenPoints open;
        // Weak points and points without signal are stored with the open but have no say in
        // whether it looks like one. Saturated or missing points are in neither and are counted in
        // leftOut.
        OpenPoints validOpen;
        int leftOut = 0;
        for (int n = 0; n < kSweepPointCount; ++n) {
            const RunPoint &p = m_run[std::size_t(n)];
            if (p.count == 0 || p.saturated) {
                ++leftOut;
                continue;
            }
            const std::complex<double> mean = p.sum / double(p.count);
            open[std::size_t(n)] = calibratedFromRaw(n, mean);
            if (qualityOf(n, {mean.real(), mean.imag()}).valid())
                validOpen[std::size_t(n)] = open[std::size_t(n)];
        }
        // A refused open returns before setOpen(), so this run leaves the slot's earlier open in
        // place.
        if (!LooksLikeOpen(validOpen, m_cal.slotStandard(r, d))) {
            m_phase = SweepPhase::Finished;
            emit openRefused(m_request.slot());
            emit phaseChanged(SweepPhase::Finished);
            return;
        }
        m_cal.setOpen(r, d, open);
        m_phase = SweepPhase::Finished;
        emit openDone(m_request.slot(), leftOut);
        emit phaseChanged(SweepPhase::Finished);
        return;
    }
    // The mean goes to m_shown first, because shownAsSweep() copies magnitude and phase from
    // there.
    if (m_runAverages > 1)
        writeMean();
    m_lastMeasurement = shownAsSweep(m_completed, now);
    m_sink.sweepCompleted(*m_lastMeasurement);
    m_kind = SweepKind::Measurement;
    enter(SweepPhase::Finished);
}

}  // namespace na::engine
