#pragma once
// The instrument's side of the serial line, without any I/O or clock: host
// bytes go in with the virtual time at which they arrived, and the bytes the
// instrument sends come out with the virtual time at which each is due.
// Virtual time runs in milliseconds of instrument time; whoever drives the
// instrument maps it onto the wall clock (PtyInstrument applies a time scale).

#include "sim/loadmodel.h"
#include "sim/misbehaviour.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace na::sim {

// The instrument's range switch: its feedback resistor per index.
inline constexpr int kRangeCount = 4;
inline constexpr double kFeedbackOhms[kRangeCount] = {1e3, 1e4, 1e5, 1e6};
inline constexpr int kDefaultRange = 1;

// |raw| of the range's own standard resistor per volt peak to peak and unit
// of input gain: 3000 at 2 Vp-p with X5.
inline constexpr double kRawPerVoltAndGain = 300.0;

// One byte at 57600 baud, 10 bits a byte.
inline constexpr double kByteMs = 1000.0 / 5760.0;
// Converting a point, after its settling time.
inline constexpr double kMeasureMs = 8.0;
// Settling at a frequency near 0 Hz would never end; cap it per point.
inline constexpr double kMaxSettleMs = 1000.0;
// A temperature field goes before points 0, 26, 52, ...
inline constexpr int kTemperatureEvery = 26;
// The chip temperature the instrument reports unless told otherwise.
inline constexpr double kDefaultCelsius = 25.0;

// The index of a range by its feedback resistance (1000 ... 1e6); -1 if none.
int RangeIndexOfOhms(double ohms);

// The system phase in degrees the instrument adds at a frequency.
double SystemPhaseDegrees(double hertz);

// A value rounded to the nearest integer and held within -32768..32767.
std::int16_t Saturate16(double v);

// A sweep request as the instrument understood it.
struct SweepRequest {
    protocol::DecodedRequest words;
    double startHz = 0;
    double stepHz = 0;  // the step word read as a signed 24-bit value
    int driveCode = 0;
    int settlingCycles = 0;
};

// What the instrument made of the host's bytes, in arrival order.
struct InputEvent {
    enum class Kind {
        Probe,         // answered (or not, as misbehaviour says)
        ProbeIgnored,  // arrived while a sweep was streaming
        Request,       // a valid request: a new sweep starts, a running one is dropped
        Cancel,        // the running sweep, if any, is dropped
    };
    Kind kind;
    SweepRequest request;  // for Request
};

// One thing the instrument does on the line.
struct Emission {
    enum class Kind {
        SweepByte,    // a byte of the sweep stream
        ProbeAnswer,  // the byte answering a probe
        SweepEnd,     // no byte: the sweep stream is complete (after its last byte)
        HangUp,       // no byte: the line is to be closed now
    };
    Kind kind = Kind::SweepByte;
    std::uint8_t byte = 0;
    double dueMs = 0;  // virtual time at which it may go out
    int holdMs = 0;    // real milliseconds to wait, once due, before it goes out
    bool endsPoint = false;  // the last byte of a point (its I field and what follows it)
    bool hasByte() const { return kind == Kind::SweepByte || kind == Kind::ProbeAnswer; }
};

struct RawPoint {
    std::int16_t re = 0;
    std::int16_t im = 0;
};

class Instrument {
public:
    Instrument();

    void setLoad(const LoadModel &load) { m_load = load; }
    const LoadModel &load() const { return m_load; }
    // 0..3 for the 1k, 10k, 100k, 1M feedback resistor; others are ignored.
    void setRange(int index);
    int range() const { return m_range; }
    void setMisbehaviour(const Misbehaviour &m) { m_misbehaviour = m; }
    const Misbehaviour &misbehaviour() const { return m_misbehaviour; }
    void setTemperature(double celsius) { m_celsius = celsius; }
    double temperature() const { return m_celsius; }
    // A capacitance in farads in parallel with the load at the terminals,
    // so the standard resistor is measured behind it too. 0: none; a
    // negative or non-finite value counts as 0.
    void setFixture(double farads);
    double fixture() const { return m_fixtureFarads; }
    // Gaussian noise on the real and imaginary parts of each point, each
    // with a standard deviation of `fraction` times the point's magnitude
    // (0.01: 1 %), added before the parts saturate at 16 bits. A point that
    // saturates anyway stays at its limits. Negative or non-finite: 0.
    void setNoise(double fraction);
    double noise() const { return m_noise; }
    // Seeds the random garbage, so a run can be repeated.
    void setGarbageSeed(std::uint32_t seed) { m_random.seed(seed); }
    // Seeds the noise, so a noisy run can be repeated.
    void setNoiseSeed(std::uint32_t seed) { m_noiseRandom.seed(seed); }

    // From now on a sweep stops before point `points` (0 = right after "S")
    // and sends nothing more until released; a cancel or a new request
    // still ends it. A sweep already past that point stops before its next
    // point; a sweep with no more than `points` points never stops.
    // Negative: no hold. A held sweep that the new point lets go on
    // measures its next point from nowMs.
    void hold(int points, double nowMs);
    int holdAfter() const { return m_holdAfter; }
    // Ends the hold: hold(-1, nowMs).
    void release(double nowMs) { hold(-1, nowMs); }
    // A sweep is stopped at its hold point with all its bytes before it taken.
    bool held() const;

    // Takes host bytes that arrived at virtual time nowMs (never earlier than
    // any time passed before). Load, range and misbehaviour changes apply
    // from the next point the instrument measures.
    std::vector<InputEvent> feed(const std::uint8_t *data, std::size_t size, double nowMs);

    // Removes and returns, in line order, everything due at nowMs or before.
    std::vector<Emission> take(double nowMs);
    // Due time of the next emission; nullopt when the line is quiet.
    std::optional<double> nextDueMs() const;
    // A sweep is being measured or has bytes not yet taken.
    bool streaming() const;
    // Drops all pending output, a running sweep and a half-received request.
    void reset();

    // What the instrument sees at its terminals: the load in parallel with the fixture.
    std::complex<double> terminalImpedance(double hertz) const;
    // The raw value of a point measured at a frequency with a drive code,
    // without noise.
    RawPoint rawPoint(double hertz, int driveCode) const;
    // The raw value a sweep sends for that point: with the noise (setNoise),
    // which draws from the noise's random sequence.
    RawPoint measuredPoint(double hertz, int driveCode);
    // K: |raw| times |Z| for a drive code on the current range.
    double scale(int driveCode) const;
    // The temperature as the T field carries it, in 1/128 °C.
    std::int16_t temperatureValue() const;

private:
    void handleByte(std::uint8_t b, double nowMs, std::vector<InputEvent> &events);
    void onRequest(const SweepRequest &r, double nowMs);
    void dropSweep(double nowMs);
    void refill();
    void generateNext();
    bool holdsHere() const;
    int pointsToSend() const;
    bool hasSweepOutput() const;
    std::complex<double> idealRaw(double hertz, int driveCode, bool *huge) const;
    void appendByte(Emission::Kind kind, std::uint8_t b);
    void appendMark(Emission::Kind kind);
    void appendField(std::uint8_t marker, std::int16_t value, int extraNibbles = 0);
    void appendGarbage();

    struct Sweep {
        bool active = false;
        bool startSent = false;
        SweepRequest request;
        int nextPoint = 0;
        long bytes = 0;  // sent from "S" on
    };

    LoadModel m_load;
    int m_range = kDefaultRange;
    Misbehaviour m_misbehaviour;
    double m_celsius = kDefaultCelsius;
    double m_fixtureFarads = 0;
    double m_noise = 0;
    std::mt19937 m_random;
    std::mt19937 m_noiseRandom;
    int m_holdAfter = -1;

    std::vector<std::uint8_t> m_candidate;  // a request being received, from its 0xAA on
    std::deque<std::uint8_t> m_input;

    std::deque<Emission> m_line;  // emissions not yet taken, in due order
    double m_cursor = 0;          // virtual time at which the line is next free
    double m_takenUntil = 0;      // end of the last byte taken
    Sweep m_sweep;
};

}  // namespace na::sim
