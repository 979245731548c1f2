/*
 * Plays the measuring end of a byte line, on a clock in milliseconds that the caller passes in.
 * feed() turns the host's bytes into probes, cancels and sweep requests, and take() hands out the
 * emissions whose time has come. Between them stand m_line, the queue of timed emissions, and
 * m_cursor, the time the next byte may start. A running sweep adds to the queue only when it is
 * empty, computing raw values from load, fixture, range and drive at that moment. The misbehaviour
 * settings bend the answer on its way into the queue.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace na::sim {

using namespace na::protocol;

// The tolerance is relative: 1000 ohms matches within a millionth of an ohm. No match gives -1,
// which setRange() ignores.
int RangeIndexOfOhms(double ohms)
{
    for (int i = 0; i < kRangeCount; ++i) {
        if (std::fabs(ohms - kFeedbackOhms[i]) <= kFeedbackOhms[i] * 1e-9)
            return i;
    }
    return -1;
}

// The phase lag grows linearly from -2 degrees: at 20000 Hz it is -5. The sign of the frequency
// does not matter.
double SystemPhaseDegrees(double hertz)
{
    return -2.0 - 3.0 * std::fabs(hertz) / 20000.0;
}

std::int16_t Saturate16(double v)
{
    // clamp() lets NaN through and lround() has no defined result for it, so it is caught first.
    // Otherwise 40000 becomes 32767.
    if (std::isnan(v))
        return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

namespace {

SweepRequest requestOf(const DecodedRequest &d)
{
    SweepRequest r;
    r.words = d;
    r.startHz = FrequencyOfWord(d.startWord);
    // The step is a 24-bit two's complement number: 0xFFFFFF has the sign bit set, so it becomes
    // minus the frequency of word 1, and the sweep runs downward.
    const std::uint32_t step = d.stepWord & 0xFFFFFFu;
    r.stepHz = (step & 0x800000u) ? -FrequencyOfWord(0x1000000u - step) : FrequencyOfWord(step);
    r.driveCode = d.driveCode;
    r.settlingCycles = d.settlingCycles;
    return r;
}

double settleMs(double hertz, int cycles)
{
    if (cycles <= 0)
        return 0.0;
    const double f = std::fabs(hertz);
    // Comparing products instead of dividing makes 0 Hz take the cap rather than divide by zero.
    // Past this test, the cycles take less than kMaxSettleMs.
    if (f * kMaxSettleMs <= 1000.0 * cycles)
        return kMaxSettleMs;
    return 1000.0 * cycles / f;
}

}  // namespace

// Fixed seeds make runs repeatable. Noise has a generator of its own, so switching random garbage
// on does not shift the noise sequence.
Instrument::Instrument() : m_random(0x5eed), m_noiseRandom(0x5eed + 1) {}

void Instrument::setRange(int index)
{
    // An index out of range leaves the old range in place, which keeps the lookup in scale()
    // within kFeedbackOhms.
    if (index >= 0 && index < kRangeCount)
        m_range = index;
}

double Instrument::scale(int driveCode) const
{
    const auto code = static_cast<std::uint8_t>(driveCode);
    return kRawPerVoltAndGain * DriveVoltsPeakToPeak(code) * DriveGainFactor(code) * kFeedbackOhms[m_range];
}

void Instrument::setFixture(double farads)
{
    // NaN, infinity and negative values all mean no fixture.
    m_fixtureFarads = std::isfinite(farads) && farads > 0 ? farads : 0.0;
}

void Instrument::setNoise(double fraction)
{
    m_noise = std::isfinite(fraction) && fraction > 0 ? fraction : 0.0;
}

std::complex<double> Instrument::terminalImpedance(double hertz) const
{
    using Complex = std::complex<double>;
    const Complex z = m_load.impedance(hertz);
    const double wc = 2.0 * std::numbers::pi * std::fabs(hertz) * m_fixtureFarads;
    // Without fixture or at 0 Hz the load stands alone. A short stays a short in parallel with
    // anything, and must not reach the 1 / z below.
    if (wc == 0 || z == Complex(0.0, 0.0))
        return z;
    return 1.0 / (1.0 / z + Complex(0.0, wc));
}

// *huge: the point lies far beyond 16 bits, so it saturates whatever is added.
std::complex<double> Instrument::idealRaw(double hertz, int driveCode, bool *huge) const
{
    using Complex = std::complex<double>;
    const Complex z = terminalImpedance(hertz);
    const double k = scale(driveCode);
    const double phi = SystemPhaseDegrees(hertz) * std::numbers::pi / 180.0;
    constexpr double kHuge = 1e9;
    *huge = std::abs(z) * kHuge <= k;
    if (*huge)
        return std::polar(kHuge, phi + std::arg(z));  // also a short: no division by zero
    // Dividing by the conjugate gives magnitude k / |z| but keeps the load's own phase sign, so
    // the result's angle is phi + arg(z), the same as in the huge case.
    return k * std::polar(1.0, phi) / std::conj(z);
}

// Draws no noise, so calling it leaves the values of a later measuredPoint() unchanged.
RawPoint Instrument::rawPoint(double hertz, int driveCode) const
{
    bool huge = false;
    const std::complex<double> raw = idealRaw(hertz, driveCode, &huge);
    return {Saturate16(raw.real()), Saturate16(raw.imag())};
}

RawPoint Instrument::measuredPoint(double hertz, int driveCode)
{
    bool huge = false;
    std::complex<double> raw = idealRaw(hertz, driveCode, &huge);
    if (m_noise > 0 && !huge && std::abs(raw) > 0) {
        // The deviation follows the signal: noise 0.01 on a magnitude of 1000 gives 10 for each
        // part. The two draws are separate statements because the order of evaluating function
        // arguments is not fixed.
        std::normal_distribution<double> gauss(0.0, m_noise * std::abs(raw));
        const double re = gauss(m_noiseRandom);
        const double im = gauss(m_noiseRandom);
        raw += std::complex<double>(re, im);
    }
    return {Saturate16(raw.real()), Saturate16(raw.imag())};
}

std::int16_t Instrument::temperatureValue() const
{
    // In 1/128 degree steps: 25.5 degrees gives 3264, and values from 256 degrees up saturate.
    return Saturate16(m_celsius * 128.0);
}

std::vector<InputEvent> Instrument::feed(const std::uint8_t *data, std::size_t size, double nowMs)
{
    std::vector<InputEvent> events;
    m_input.insert(m_input.end(), data, data + size);
    // A refused request puts bytes back at the front of m_input, but always without its two header
    // bytes, so the loop ends.
    while (!m_input.empty()) {
        const std::uint8_t b = m_input.front();
        m_input.pop_front();
        handleByte(b, nowMs, events);
    }
    // Runs after all the input is handled, so a request followed by a cancel in the same call puts
    // no sweep bytes on the line.
    refill();
    return events;
}

void Instrument::handleByte(std::uint8_t b, double nowMs, std::vector<InputEvent> &events)
{
    if (!m_candidate.empty()) {
        if (m_candidate.size() == 1) {
            if (b == kHeader1) {
                m_candidate.push_back(b);
                return;
            }
            m_candidate.clear();  // a lone 0xAA; b is read afresh below
        } else {
            // Inside a candidate, bytes equal to kProbe or kCancel are data. An incomplete
            // candidate waits in m_candidate for the next feed().
            m_candidate.push_back(b);
            if (m_candidate.size() < std::size_t(kRequestSize))
                return;
            DecodedRequest d;
            if (ParseSweepCommand(m_candidate.data(), d)) {
                m_candidate.clear();
                const SweepRequest r = requestOf(d);
                onRequest(r, nowMs);
                events.push_back({InputEvent::Kind::Request, r});
                return;
            }
            // Not a request after all: what followed its header is read
            // again, so a request that starts inside it is still found.
            m_input.insert(m_input.begin(), m_candidate.begin() + 2, m_candidate.end());
            m_candidate.clear();
            return;
        }
    }

    if (b == kHeader0) {
        m_candidate.push_back(b);
    } else if (b == kProbe) {
        if (streaming()) {
            events.push_back({InputEvent::Kind::ProbeIgnored, {}});
            return;
        }
        events.push_back({InputEvent::Kind::Probe, {}});
        if (m_misbehaviour.noAnswer)
            return;
        m_cursor = std::max(m_cursor, nowMs);
        appendByte(Emission::Kind::ProbeAnswer, m_misbehaviour.answerByte);
        // The delay travels in holdMs alone; dueMs and m_cursor do not include it.
        m_line.back().holdMs = std::max(0, m_misbehaviour.answerDelayMs);
    } else if (b == kCancel) {
        dropSweep(nowMs);
        events.push_back({InputEvent::Kind::Cancel, {}});
    }
    // Anything else outside a request means nothing to the instrument.
}

void Instrument::onRequest(const SweepRequest &r, double nowMs)
{
    dropSweep(nowMs);
    m_sweep = Sweep{};
    m_sweep.active = !m_misbehaviour.noSweep;
    m_sweep.request = r;
    m_cursor = std::max(m_cursor, nowMs);
}

void Instrument::dropSweep(double nowMs)
{
    // Probe answers already queued survive a cancel or a new request; sweep bytes and marks do
    // not.
    m_line.erase(std::remove_if(m_line.begin(), m_line.end(),
                                [](const Emission &e) { return e.kind != Emission::Kind::ProbeAnswer; }),
                 m_line.end());
    m_sweep.active = false;
    double lineFree = std::max(nowMs, m_takenUntil);
    if (!m_line.empty())
        lineFree = std::max(lineFree, m_line.back().dueMs + kByteMs);
    // The cursor may move back here. Dropped bytes had pushed it ahead, and the line is really
    // free once the last taken byte and any remaining answer have gone out.
    m_cursor = lineFree;
}

bool Instrument::hasSweepOutput() const
{
    return std::any_of(m_line.begin(), m_line.end(),
                       [](const Emission &e) { return e.kind != Emission::Kind::ProbeAnswer; });
}

bool Instrument::streaming() const
{
    return m_sweep.active || hasSweepOutput();
}

// A negative count lifts the hold; 0 stops the sweep right after its start mark. Nothing is queued
// here, so nextDueMs() sees the resumed sweep only after take() or feed() has refilled the line.
void Instrument::hold(int points, double nowMs)
{
    // Must be read before m_holdAfter changes, as holdsHere() depends on it.
    const bool wasHolding = m_sweep.active && holdsHere();
    m_holdAfter = points < 0 ? -1 : points;
    // The next point is measured from now, not from when the sweep stopped.
    if (wasHolding && !holdsHere())
        m_cursor = std::max(m_cursor, nowMs);
}

bool Instrument::held() const
{
    // Stopping is not enough: the bytes of the points before the hold must have been taken too.
    return m_sweep.active && holdsHere() && !hasSweepOutput();
}

// Points the sweep sends before it ends, hangs up or is cut short.
int Instrument::pointsToSend() const
{
    // The smallest limit wins: truncateAfter 5 with hangUpAfter 3 gives 3. A hold at or beyond
    // this count never stops the sweep, so its ending still goes out.
    const Misbehaviour &mb = m_misbehaviour;
    int n = kSweepPoints + std::max(0, mb.extraPoints);
    if (mb.truncateAfter >= 0)
        n = std::min(n, mb.truncateAfter);
    if (mb.hangUpAfter >= 0)
        n = std::min(n, mb.hangUpAfter);
    return n;
}

// The sweep would measure a point now, but the hold stops it first.
bool Instrument::holdsHere() const
{
    const Sweep &s = m_sweep;
    return m_holdAfter >= 0 && s.startSent && s.nextPoint >= m_holdAfter && s.nextPoint < pointsToSend();
}

void Instrument::reset()
{
    // Clears the exchange in progress only; load, range, hold, misbehaviour and the state of both
    // generators stay.
    m_candidate.clear();
    m_input.clear();
    m_line.clear();
    m_sweep = Sweep{};
}

std::vector<Emission> Instrument::take(double nowMs)
{
    std::vector<Emission> out;
    for (;;) {
        // Needed on each round: once the line runs empty, the next piece may already be due, so
        // one late call can return many points.
        refill();
        if (m_line.empty() || m_line.front().dueMs > nowMs)
            break;
        const Emission e = m_line.front();
        m_line.pop_front();
        // Remembers when the last byte handed out leaves the line, since dropSweep() can no longer
        // find it in m_line.
        if (e.hasByte())
            m_takenUntil = std::max(m_takenUntil, e.dueMs + kByteMs);
        out.push_back(e);
    }
    return out;
}

std::optional<double> Instrument::nextDueMs() const
{
    if (m_line.empty())
        return std::nullopt;
    return m_line.front().dueMs;
}

// The sweep is made a piece at a time, when the line has nothing else to
// send, so that changes of load or misbehaviour reach a running sweep.
void Instrument::refill()
{
    while (m_sweep.active && m_line.empty() && !holdsHere())
        generateNext();
}

void Instrument::generateNext()
{
    const Misbehaviour &mb = m_misbehaviour;
    Sweep &s = m_sweep;
    if (!s.startSent) {
        s.startSent = true;
        appendByte(Emission::Kind::SweepByte, kMarkStart);
        appendGarbage();
        return;
    }
    const int n = s.nextPoint;
    // Tested before truncation, so with equal limits the hang-up wins. Neither of these two
    // endings pads the last block.
    if (mb.hangUpAfter >= 0 && n >= mb.hangUpAfter) {
        appendMark(Emission::Kind::HangUp);
        s.active = false;
        return;
    }
    if (mb.truncateAfter >= 0 && n >= mb.truncateAfter) {
        appendMark(Emission::Kind::SweepEnd);
        s.active = false;
        return;
    }
    if (n >= kSweepPoints + std::max(0, mb.extraPoints)) {
        // The host reads whole blocks: fill the last one with bytes it
        // ignores outside a field.
        while (s.bytes % kBlockSize != 0)
            appendByte(Emission::Kind::SweepByte, 0x00);
        appendMark(Emission::Kind::SweepEnd);
        s.active = false;
        return;
    }
    if (n % kTemperatureEvery == 0)
        appendField(kMarkTemp, temperatureValue());
    const double f = s.request.startHz + n * s.request.stepHz;
    // The wait falls after any temperature field and before the real part, so only the point's own
    // bytes are delayed.
    m_cursor += settleMs(f, s.request.settlingCycles) + kMeasureMs;
    const RawPoint p = measuredPoint(f, s.request.driveCode);
    appendField(kMarkReal, p.re, n == mb.longFieldAt ? mb.longFieldNibbles : 0);
    appendField(kMarkImag, p.im);
    // The last byte queued, which is a garbage byte when garbage follows the field.
    m_line.back().endsPoint = true;
    ++s.nextPoint;
}

void Instrument::appendByte(Emission::Kind kind, std::uint8_t b)
{
    Emission e;
    e.kind = kind;
    e.byte = b;
    e.dueMs = m_cursor;
    m_line.push_back(e);
    m_cursor += kByteMs;
    // Probe answers are left out, because this count decides the padding at the sweep's end.
    if (kind == Emission::Kind::SweepByte)
        ++m_sweep.bytes;
}

void Instrument::appendMark(Emission::Kind kind)
{
    Emission e;
    e.kind = kind;
    e.dueMs = m_cursor;
    m_line.push_back(e);
}

void Instrument::appendField(std::uint8_t marker, std::int16_t value, int extraNibbles)
{
    // Unsigned, so the shifts yield plain bits, highest nibble first: -2 is 0xFFFE and goes out as
    // F, F, F, E.
    const auto v = static_cast<std::uint16_t>(value);
    appendByte(Emission::Kind::SweepByte, marker);
    for (int shift = 12; shift >= 0; shift -= 4)
        appendByte(Emission::Kind::SweepByte, static_cast<std::uint8_t>((v >> shift) & 0x0F));
    // More nibbles than 16 bits hold: a damaged field, or with eight more one
    // the host cannot fold at all.
    for (int i = 0; i < extraNibbles; ++i)
        appendByte(Emission::Kind::SweepByte, 0x0F);
    appendByte(Emission::Kind::SweepByte, kMarkEnd);
    appendGarbage();
}

void Instrument::appendGarbage()
{
    switch (m_misbehaviour.garbage) {
    case GarbageMode::None:
        return;
    case GarbageMode::Fixed:
        appendByte(Emission::Kind::SweepByte, m_misbehaviour.garbageByte);
        return;
    case GarbageMode::Random: {
        const int count = 1 + int(m_random() % 3);
        for (int i = 0; i < count; ++i) {
            std::uint8_t b;
            // Markers are drawn again, since one between fields would look like the start of a
            // field.
            do {
                b = static_cast<std::uint8_t>(m_random() & 0xFF);
            } while (IsMarker(b));
            appendByte(Emission::Kind::SweepByte, b);
        }
        return;
    }
    }
}

}  // namespace na::sim
