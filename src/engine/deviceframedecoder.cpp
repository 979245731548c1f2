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

// A field's value while a block is decoded: an exact integer as long as the
// next fold stays where a double holds every integer (below 2^53), so that
// the fold is an integer multiply-add; past that, the double that Fold gives.
// Either way value() is bit for bit the double the byte path holds.
class FieldValue {
public:
    explicit FieldValue(double v) { set(v); }
    void set(double v)
    {
        m_exact = v == std::trunc(v) && std::fabs(v) < kExactLimit && !(v == 0.0 && std::signbit(v));
        if (m_exact)
            m_int = std::int64_t(v);
        else
            m_double = v;
    }
    void clear()
    {
        m_int = 0;
        m_exact = true;
    }
    double value() const { return m_exact ? double(m_int) : m_double; }
    void fold(unsigned b)
    {
        if (m_exact) {
            if (m_int < kExactLimit && m_int > -kExactLimit) {
                m_int = 16 * m_int + b;
                return;
            }
            m_double = double(m_int);
            m_exact = false;
        }
        m_double = Fold(m_double, double(b));
    }

private:
    // |16 v + 255| < 2^53 for |v| < 2^48.
    static constexpr std::int64_t kExactLimit = std::int64_t(1) << 48;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    bool m_exact = true;
};

// The decoder's fields in locals for the length of a block.
struct BlockState {
    explicit BlockState(const DecoderFields &f)
        : real(f.realAccumulator), imag(f.imagAccumulator), temp(f.tempAccumulator)
    {
        load(f);
    }
    void load(const DecoderFields &f)
    {
        receivingReal = f.receivingReal;
        receivingImag = f.receivingImag;
        receivingTemp = f.receivingTemp;
        real.set(f.realAccumulator);
        imag.set(f.imagAccumulator);
        temp.set(f.tempAccumulator);
        pointIndex = f.pointIndex;
    }
    void store(DecoderFields &f) const
    {
        f.receivingReal = receivingReal;
        f.receivingImag = receivingImag;
        f.receivingTemp = receivingTemp;
        f.realAccumulator = real.value();
        f.imagAccumulator = imag.value();
        f.tempAccumulator = temp.value();
        f.pointIndex = pointIndex;
    }

    bool receivingReal, receivingImag, receivingTemp;
    FieldValue real, imag, temp;
    int pointIndex;
};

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

void DeviceFrameDecoder::reset() { m_f = DecoderFields{}; }

double DeviceFrameDecoder::ToSigned16(double v)
{
    if (v <= 32767.0)
        return v;
    const int whole = numeric::ToInt32(v);
    return double(whole & 32767) - 32768.0;
}

void DeviceFrameDecoder::ProcessDeviceByte(std::uint8_t b)
{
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
    BlockState s(m_f);
    std::size_t i = 0;
    // While a member handles a field's end, m_f holds the state, not s.
    bool inMember = false;
    const auto member = [&](void (DeviceFrameDecoder::*step)()) {
        s.store(m_f);
        inMember = true;
        (this->*step)();
        inMember = false;
        // The host may have changed anything, even restarted the decoder.
        s.load(m_f);
    };
    try {
        for (; i < n; ++i) {
            const std::uint8_t b = data[i];
            switch (b) {
            case kMarkReal:
                s.receivingReal = true;
                continue;
            case kMarkImag:
                s.receivingImag = true;
                continue;
            case kMarkTemp:
                s.receivingTemp = true;
                continue;
            case kMarkStart:
                s.temp.clear();
                s.real.clear();
                s.imag.clear();
                s.pointIndex = 0;
                continue;
            default:
                break;
            }
            if (s.receivingTemp) {
                if (b == kMarkEnd)
                    member(&DeviceFrameDecoder::finishTemperature);
                else
                    s.temp.fold(b & 0x0Fu);
                continue;
            }
            if (s.receivingReal) {
                if (b == kMarkEnd) {
                    s.real.set(ToSigned16(s.real.value()));
                    s.receivingReal = false;
                    continue;
                }
                s.real.fold(b);
            }
            if (s.receivingImag) {
                if (b == kMarkEnd)
                    member(&DeviceFrameDecoder::CompletePoint);
                else
                    s.imag.fold(b);
            }
        }
    } catch (...) {
        if (!inMember)
            s.store(m_f);
        done = i;
        throw;
    }
    s.store(m_f);
    done = n;
}

void DeviceFrameDecoder::finishTemperature()
{
    m_f.tempAccumulator = ToSigned16(m_f.tempAccumulator);
    const double t = m_f.tempAccumulator / 128.0;
    m_f.tempAccumulator = 0;
    m_f.receivingTemp = false;
    m_host.temperatureMeasured(t);
}

void DeviceFrameDecoder::CompletePoint()
{
    const int n = m_f.pointIndex;
    const int r = m_range;
    const int d = m_drive;

    m_f.imagAccumulator = ToSigned16(m_f.imagAccumulator);
    m_f.receivingImag = false;
    const double R = m_f.realAccumulator;
    const double I = m_f.imagAccumulator;

    // A point whose square no longer fits a double is an overflow too:
    // nothing infinite is stored.
    const double squares = I * I + R * R;
    if (!std::isfinite(squares))
        throw numeric::OverflowError();
    double m = std::sqrt(squares);
    if (m == 0.0)
        m = 0.1;

    double phase = std::atan(I / (R == 0.0 ? 0.1 : R)) * 180.0 / numeric::kInstrumentPi;
    if (R < 0 && I < 0)
        phase -= 180.0;
    if (R < 0 && I > 0)
        phase += 180.0;

    if (m_calibrating) {
        m_cal.record(r, d, n, m, phase);
        m_trace.setPhase(n, phase);
    } else if (m_factors) {
        const std::size_t i = SweepTrace::check(n);
        m_trace.setMagnitude(n, m_factors[i] / m);
        m_trace.setPhase(n, Calibration::CorrectedPhase(phase, m_offsets[i]));
    } else {
        // A slot that does not exist: IndexError, nothing stored.
        m_trace.setMagnitude(n, m_cal.magnitude(r, d, n, m));
        m_trace.setPhase(n, m_cal.phase(r, d, n, phase));
    }

    m_f.realAccumulator = 0;
    m_f.imagAccumulator = 0;

    if (!m_calibrating)
        m_host.pointStored(n);
    if (n > 0 && n >= kSweepPoints - 1)
        m_host.sweepEnded();
    m_f.pointIndex = n + 1;
}

}  // namespace na::engine
