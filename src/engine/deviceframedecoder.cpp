#include "deviceframedecoder.h"

#include "numeric/constants.h"
#include "numeric/numtext.h"

#include <cmath>
#include <cstdint>

namespace na::engine {

using namespace protocol;

// 16 * acc + b, the next value of a field. A value beyond the range of a
// double is an overflow (a field opened again after its fold can grow without
// bound), and the field keeps the value it had.
static double Fold(double acc, double b)
{
    const double v = 16.0 * acc + b;
    if (!std::isfinite(v))
        throw numeric::OverflowError();
    return v;
}

namespace {

// ToSigned16 without an exception: false where it raises.
[[gnu::noinline]] bool Signed16Checked(double v, double &out)
{
    try {
        out = DeviceFrameDecoder::ToSigned16(v);
        return true;
    } catch (const numeric::OverflowError &) {
        return false;
    }
}

// A field's value while a block is decoded: an exact integer as long as the
// next fold stays where a double holds every integer (below 2^53), so that
// the fold is an integer multiply-add; past that, the double that Fold gives.
// Either way value() is bit for bit the double the byte path holds. The
// steps return false where the byte path raises, leaving the value as it was.
class FieldValue {
public:
    explicit FieldValue(double v) { set(v); }
    // A value known to be this whole number, without reading a double.
    static FieldValue Exact(std::int64_t v)
    {
        FieldValue f(0.0);
        f.setExact(v);
        return f;
    }
    bool isExact() const { return m_exact; }
    std::int64_t exactValue() const { return m_int; }
    void set(double v)
    {
        // NaN, infinities, -0 and values too large stay doubles.
        if (v > -kLimit && v < kLimit) {
            const auto i = std::int64_t(v);
            if (double(i) == v && !(i == 0 && std::signbit(v))) {
                m_int = i;
                m_exact = true;
                return;
            }
        }
        m_double = v;
        m_exact = false;
    }
    void clear()
    {
        m_int = 0;
        m_exact = true;
    }
    double value() const { return m_exact ? double(m_int) : m_double; }
    bool isZero() const { return m_exact && m_int == 0; }
    void setExact(std::int64_t v)
    {
        m_int = v;
        m_exact = true;
    }
    // Fold(value(), b).
    bool fold(unsigned b)
    {
        if (m_exact) {
            if (m_int < kLimit && m_int > -kLimit) [[likely]] {
                m_int = 16 * m_int + b;
                return true;
            }
            m_double = double(m_int);
            m_exact = false;
        }
        const double v = 16.0 * m_double + double(b);
        if (!std::isfinite(v))
            return false;
        m_double = v;
        return true;
    }
    // The value := DeviceFrameDecoder::ToSigned16(value()); false (and the
    // value as it was) where that raises.
    bool foldToSigned16()
    {
        if (m_exact) {
            if (m_int <= 32767)
                return true;
            if (m_int > 2147483647)
                return false;
            m_int = (m_int & 32767) - 32768;
            return true;
        }
        double out;
        if (!Signed16Checked(m_double, out))
            return false;
        set(out);
        return true;
    }
    // DeviceFrameDecoder::ToSigned16(value()), in integers where it can.
    bool signed16(double &out) const
    {
        if (!m_exact)
            return Signed16Checked(m_double, out);
        if (m_int <= 32767) {
            out = double(m_int);
            return true;
        }
        if (m_int > 2147483647)
            return false;
        out = double((m_int & 32767) - 32768);
        return true;
    }
    // ToSigned16 of a whole value below 2^31 (the fold rule, in integers).
    static std::int64_t Signed16(std::int64_t v) { return v <= 32767 ? v : (v & 32767) - 32768; }

private:
    // |16 v + 255| < 2^53 for |v| < 2^48.
    static constexpr std::int64_t kLimit = std::int64_t(1) << 48;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    bool m_exact = true;
};

bool IsMark(std::uint8_t b)
{
    using namespace protocol;
    return b == kMarkEnd || b == kMarkImag || b == kMarkReal || b == kMarkStart || b == kMarkTemp;
}

// The usual field: four bytes that are no markers, then "E". Sets the value
// that folding them into a zero accumulator gives (below 2^31).
bool FourByteField(const std::uint8_t *p, std::int64_t &value)
{
    using protocol::kMarkEnd;
    if (!((p[0] < kMarkEnd) & (p[1] < kMarkEnd) & (p[2] < kMarkEnd) & (p[3] < kMarkEnd) & (p[4] == kMarkEnd)))
        return false;
    value = ((std::int64_t(p[0]) * 16 + p[1]) * 16 + p[2]) * 16 + p[3];
    return true;
}

// |Z| and phase of a raw point; false for a point whose square no longer
// fits a double (an overflow: nothing infinite is stored).
bool PointValues(double R, double I, double &m, double &phase)
{
    const double squares = I * I + R * R;
    if (!std::isfinite(squares))
        return false;
    // Selects rather than branches: the next point's bytes are read while
    // these results are still being computed.
    const double root = std::sqrt(squares);
    m = root == 0.0 ? 0.1 : root;

    const double turn = std::atan(I / (R == 0.0 ? 0.1 : R)) * 180.0 / numeric::kInstrumentPi;
    const double down = R < 0 && I < 0 ? turn - 180.0 : turn;
    phase = R < 0 && I > 0 ? down + 180.0 : down;
    return true;
}

}  // namespace

DeviceFrameDecoder::DeviceFrameDecoder(SweepTrace &trace, Calibration &calibration, DecoderHost &host)
    : m_trace(trace), m_cal(calibration), m_host(host)
{
}

void DeviceFrameDecoder::setTarget(int range, int drive, bool calibrating)
{
    m_range = range;
    m_drive = drive;
    m_calibrating = calibrating;
    try {
        m_factors = m_cal.magnitudeFactors(range, drive);
        m_offsets = m_cal.phaseOffsets(range, drive);
    } catch (const IndexError &) {
        m_factors = nullptr;
        m_offsets = nullptr;
    }
}

void DeviceFrameDecoder::reset()
{
    m_f = DecoderFields{};
    ++m_generation;
}

double DeviceFrameDecoder::ToSigned16(double v)
{
    if (v <= 32767.0)
        return v;
    const int whole = numeric::ToInt32(v);
    return double(whole & 32767) - 32768.0;
}

RawPolar DeviceFrameDecoder::Polar(double R, double I)
{
    // A point whose square no longer fits a double is an overflow too:
    // nothing infinite is stored.
    const double squares = I * I + R * R;
    if (!std::isfinite(squares))
        throw numeric::OverflowError();
    RawPolar p;
    p.magnitude = std::sqrt(squares);
    if (p.magnitude == 0.0)
        p.magnitude = 0.1;

    p.phaseDeg = std::atan(I / (R == 0.0 ? 0.1 : R)) * 180.0 / numeric::kInstrumentPi;
    if (R < 0 && I < 0)
        p.phaseDeg -= 180.0;
    if (R < 0 && I > 0)
        p.phaseDeg += 180.0;
    return p;
}

void DeviceFrameDecoder::ProcessDeviceByte(std::uint8_t b)
{
    ++m_generation;
    // Markers count wherever they stand, also inside an open field.
    switch (b) {
    case kMarkReal:
        m_f.receivingReal = true;
        return;
    case kMarkImag:
        m_f.receivingImag = true;
        return;
    case kMarkTemp:
        m_f.receivingTemp = true;
        return;
    case kMarkStart:
        m_f.tempAccumulator = 0;
        m_f.realAccumulator = 0;
        m_f.imagAccumulator = 0;
        m_f.pointIndex = 0;
        return;
    default:
        break;
    }

    if (m_f.receivingTemp) {
        if (b == kMarkEnd)
            finishTemperature();
        else
            m_f.tempAccumulator = Fold(m_f.tempAccumulator, double(b & 0x0F));
        return;
    }

    if (m_f.receivingReal) {
        if (b == kMarkEnd) {
            m_f.realAccumulator = ToSigned16(m_f.realAccumulator);
            m_f.receivingReal = false;
            return;
        }
        m_f.realAccumulator = Fold(m_f.realAccumulator, double(b));
    }
    if (m_f.receivingImag) {
        if (b == kMarkEnd)
            CompletePoint();
        else
            m_f.imagAccumulator = Fold(m_f.imagAccumulator, double(b));
    }
    // A byte with no field open is ignored.
}

void DeviceFrameDecoder::ProcessDeviceBytes(const std::uint8_t *data, std::size_t n, std::size_t &done)
{
    // The fields in locals for the length of the block; m_f is written back
    // before the host is told anything and at the end. When nothing changed
    // them since the last block, its whole numbers are taken as they are.
    const bool shadow = m_shadowValid && m_shadowGeneration == m_generation;
    bool receivingReal = m_f.receivingReal;
    bool receivingImag = m_f.receivingImag;
    bool receivingTemp = m_f.receivingTemp;
    FieldValue real = shadow ? FieldValue::Exact(m_shadow[0]) : FieldValue(m_f.realAccumulator);
    FieldValue imag = shadow ? FieldValue::Exact(m_shadow[1]) : FieldValue(m_f.imagAccumulator);
    FieldValue temp = shadow ? FieldValue::Exact(m_shadow[2]) : FieldValue(m_f.tempAccumulator);
    int pointIndex = m_f.pointIndex;
    const auto store = [&] {
        m_f.receivingReal = receivingReal;
        m_f.receivingImag = receivingImag;
        m_f.receivingTemp = receivingTemp;
        m_f.realAccumulator = real.value();
        m_f.imagAccumulator = imag.value();
        m_f.tempAccumulator = temp.value();
        m_f.pointIndex = pointIndex;
    };
    const auto load = [&] {
        receivingReal = m_f.receivingReal;
        receivingImag = m_f.receivingImag;
        receivingTemp = m_f.receivingTemp;
        real.set(m_f.realAccumulator);
        imag.set(m_f.imagAccumulator);
        temp.set(m_f.tempAccumulator);
        pointIndex = m_f.pointIndex;
    };
    // A host call sees the fields as they stand; if it changed them (a
    // reset, a nested call), the block goes on from its changes.
    const auto tellHost = [&](auto call) {
        store();
        const unsigned generation = m_generation;
        call();
        if (m_generation != generation)
            load();
    };

    enum class Failure { None, Overflow, Index };
    // The rest of CompletePoint once the imaginary part is folded and closed.
    const auto completePoint = [&]() -> Failure {
        const int point = pointIndex;
        const double R = real.value();
        const double I = imag.value();
        double m, phase;
        if (!PointValues(R, I, m, phase))
            return Failure::Overflow;
        // The host hears of the raw point before the index is checked, as
        // CompletePoint tells it.
        tellHost([&] { m_host.rawPointReceived(point, R, I); });
        if (point < 0 || point >= kPoints)
            return Failure::Index;  // m_raw's check would raise
        m_raw[std::size_t(point)] = RawParts{R, I};
        if (!m_factors)
            return Failure::Index;  // storePoint would raise
        storePoint(point, m, phase);
        real.clear();
        imag.clear();
        if (!m_calibrating)
            tellHost([&] { m_host.pointStored(point); });
        if (point > 0 && point >= kSweepPoints - 1)
            tellHost([&] { m_host.sweepEnded(); });
        pointIndex = point + 1;
        return Failure::None;
    };
    Failure failure = Failure::None;
    std::size_t i = 0;
    for (; i < n; ++i) {
        const std::uint8_t b = data[i];
        // Below "E" no byte is a marker: the nibbles of a field.
        if (b < kMarkEnd || !IsMark(b)) {
            if (receivingTemp) {
                if (!temp.fold(b & 0x0Fu)) {
                    failure = Failure::Overflow;
                    break;
                }
                continue;
            }
            if (receivingReal && !real.fold(b)) {
                failure = Failure::Overflow;
                break;
            }
            if (receivingImag && !imag.fold(b)) {
                failure = Failure::Overflow;
                break;
            }
            continue;  // a byte with no field open is ignored
        }
        // Markers count wherever they stand, also inside an open field. The
        // usual field (a marker, four bytes and "E" into an empty
        // accumulator, no other field open) is taken at once.
        std::int64_t v;
        switch (b) {
        case kMarkReal:
            receivingReal = true;
            if (!receivingTemp && !receivingImag && real.isZero() && i + 5 < n && FourByteField(data + i + 1, v)) {
                real.setExact(FieldValue::Signed16(v));
                receivingReal = false;
                i += 5;
            }
            continue;
        case kMarkImag:
            receivingImag = true;
            if (!receivingTemp && !receivingReal && imag.isZero() && i + 5 < n && FourByteField(data + i + 1, v)) {
                i += 5;
                imag.setExact(FieldValue::Signed16(v));
                receivingImag = false;
                failure = completePoint();
                if (failure != Failure::None)
                    goto stopped;
            }
            continue;
        case kMarkTemp:
            receivingTemp = true;
            if (temp.isZero() && i + 5 < n) {
                const std::uint8_t nibbles[5] = {std::uint8_t(data[i + 1] & 0x0F), std::uint8_t(data[i + 2] & 0x0F),
                                                 std::uint8_t(data[i + 3] & 0x0F), std::uint8_t(data[i + 4] & 0x0F),
                                                 data[i + 5]};
                const bool dataBytes = !IsMark(data[i + 1]) && !IsMark(data[i + 2]) && !IsMark(data[i + 3])
                                       && !IsMark(data[i + 4]);
                if (dataBytes && FourByteField(nibbles, v)) {
                    i += 5;
                    const double t = double(FieldValue::Signed16(v)) / 128.0;
                    receivingTemp = false;
                    tellHost([&] { m_host.temperatureMeasured(t); });
                }
            }
            continue;
        case kMarkStart:
            temp.clear();
            real.clear();
            imag.clear();
            pointIndex = 0;
            continue;
        default:
            break;
        }
        // "E" closes the open field, as ProcessDeviceByte does.
        if (receivingTemp) {
            double t16;
            if (!temp.signed16(t16)) {
                failure = Failure::Overflow;
                break;
            }
            const double t = t16 / 128.0;
            temp.clear();
            receivingTemp = false;
            tellHost([&] { m_host.temperatureMeasured(t); });
            continue;
        }
        if (receivingReal) {
            if (!real.foldToSigned16()) {
                failure = Failure::Overflow;
                break;
            }
            receivingReal = false;
            continue;
        }
        if (!receivingImag)
            continue;
        if (!imag.foldToSigned16()) {
            failure = Failure::Overflow;
            break;
        }
        receivingImag = false;
        failure = completePoint();
        if (failure != Failure::None)
            break;
    }
stopped:
    store();
    done = i;
    // From here on the fields are as this block left them.
    ++m_generation;
    m_shadowValid = real.isExact() && imag.isExact() && temp.isExact();
    if (m_shadowValid) {
        m_shadow[0] = real.exactValue();
        m_shadow[1] = imag.exactValue();
        m_shadow[2] = temp.exactValue();
        m_shadowGeneration = m_generation;
    }
    if (failure == Failure::Overflow)
        throw numeric::OverflowError();
    if (failure == Failure::Index)
        throw IndexError();
}

void DeviceFrameDecoder::finishTemperature()
{
    m_f.tempAccumulator = ToSigned16(m_f.tempAccumulator);
    const double t = m_f.tempAccumulator / 128.0;
    m_f.tempAccumulator = 0;
    m_f.receivingTemp = false;
    m_host.temperatureMeasured(t);
}

void DeviceFrameDecoder::storePoint(int n, double m, double phase)
{
    if (m_calibrating) {
        m_cal.record(m_range, m_drive, n, m, phase);
        m_trace.setPhase(n, phase);
    } else if (m_factors) {
        const std::size_t i = SweepTrace::check(n);
        m_trace.setMagnitude(n, m_factors[i] / m);
        m_trace.setPhase(n, Calibration::CorrectedPhase(phase, m_offsets[i]));
    } else {
        // A slot that does not exist: IndexError, nothing stored.
        m_trace.setMagnitude(n, m_cal.magnitude(m_range, m_drive, n, m));
        m_trace.setPhase(n, m_cal.phase(m_range, m_drive, n, phase));
    }
}

void DeviceFrameDecoder::CompletePoint()
{
    const int n = m_f.pointIndex;
    m_f.imagAccumulator = ToSigned16(m_f.imagAccumulator);
    m_f.receivingImag = false;
    const double R = m_f.realAccumulator;
    const double I = m_f.imagAccumulator;
    const RawPolar polar = Polar(R, I);
    m_host.rawPointReceived(n, R, I);

    m_raw[SweepTrace::check(n)] = RawParts{R, I};
    storePoint(n, polar.magnitude, polar.phaseDeg);

    m_f.realAccumulator = 0;
    m_f.imagAccumulator = 0;

    if (!m_calibrating)
        m_host.pointStored(n);
    if (n > 0 && n >= kSweepPoints - 1)
        m_host.sweepEnded();
    m_f.pointIndex = n + 1;
}

}  // namespace na::engine
