#include "deviceframedecoder.h"

#include "numeric/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace na::engine {

using namespace protocol;

namespace {

// 16 * acc + b, the next value of a field. A value beyond the range of a
// double is an overflow (a field opened again after its fold can grow without
// bound), and the field keeps the value it had.
inline double Fold(double acc, double b)
{
    const double v = 16.0 * acc + b;
    if (!std::isfinite(v))
        throw numeric::OverflowError();
    return v;
}

// The 16-bit reading of a whole value from 0 to 2^31 - 1.
inline int Signed16(unsigned v) { return v <= 32767u ? int(v) : int(v & 32767u) - 32768; }

// DeviceFrameDecoder::toSigned16.
inline double Signed16(double v)
{
    if (v <= 32767.0)
        return v;
    // A field holds whole values: below 2^31 their reading is taken in
    // integers, the way ToInt32 would give them.
    if (v < 2147483648.0) {
        const auto whole = std::int64_t(v);
        if (double(whole) == v)
            return double(Signed16(unsigned(whole)));
    }
    const int whole = numeric::ToInt32(v);
    return double(whole & 32767) - 32768.0;
}

// A run of data bytes folds in integers while the value is below this:
// 16 * 2^40 + 255 is still far below 2^53.
constexpr std::uint64_t kRunLimit = std::uint64_t(1) << 40;

// The usual field's four data bytes: all below "E", so none is a marker.
// Sets the value their fold into an empty accumulator gives (below 2^19);
// `nibbles` folds only their low four bits, as a temperature field does.
inline bool FourDataBytes(const std::uint8_t *p, bool nibbles, unsigned &value)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    // The top bit of a byte's lane is set where the byte is "E" (0x45) or above.
    if ((((w & 0x7F7F7F7Fu) + 0x3B3B3B3Bu) | w) & 0x80808080u)
        return false;
    const unsigned mask = nibbles ? 0x0Fu : 0xFFu;
    value = (((p[0] & mask) * 16u + (p[1] & mask)) * 16u + (p[2] & mask)) * 16u + (p[3] & mask);
    return true;
}

}  // namespace

DeviceFrameDecoder::DeviceFrameDecoder(DecoderHost &host) : m_host(host) {}

void DeviceFrameDecoder::reset()
{
    m_f = DecoderFields{};
}

double DeviceFrameDecoder::toSigned16(double v) { return Signed16(v); }

void DeviceFrameDecoder::startSweep()
{
    m_f.tempAccumulator = 0;
    m_f.realAccumulator = 0;
    m_f.imagAccumulator = 0;
    m_f.pointIndex = 0;
}

void DeviceFrameDecoder::foldData(std::uint8_t b)
{
    if (m_f.receivingTemp) {
        m_f.tempAccumulator = Fold(m_f.tempAccumulator, double(b & 0x0F));
        return;
    }
    if (m_f.receivingReal)
        m_f.realAccumulator = Fold(m_f.realAccumulator, double(b));
    if (m_f.receivingImag)
        m_f.imagAccumulator = Fold(m_f.imagAccumulator, double(b));
    // A byte with no field open is ignored.
}

bool DeviceFrameDecoder::closeField()
{
    if (m_f.receivingTemp) {
        finishTemperature();
        return true;
    }
    if (m_f.receivingReal) {
        m_f.realAccumulator = Signed16(m_f.realAccumulator);
        m_f.receivingReal = false;
        return false;
    }
    if (m_f.receivingImag) {
        completePoint();
        return true;
    }
    return false;
}

void DeviceFrameDecoder::processDeviceByte(std::uint8_t b)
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
        startSweep();
        return;
    case kMarkEnd:
        closeField();
        return;
    default:
        foldData(b);
        return;
    }
}

void DeviceFrameDecoder::processDeviceBytes(const std::uint8_t *data, std::size_t n, std::size_t &done)
{
    // The steps of processDeviceByte on the fields themselves, in the same
    // order, so that a host call sees them as the byte path leaves them and
    // whatever it changes holds for the next byte. Only the usual fields are
    // taken faster: a marker, with that field alone open and empty, and four
    // bytes below "E" fold into the value computed at once, and the "E"
    // right after them closes the field at once; so does the rest of a field
    // that the last block cut.
    std::size_t i = 0;
    // The I field's "E" at i, its value I read: the point completes; true
    // when the host stops the block after it.
    const auto pointEnds = [&](double I) {
        m_f.imagAccumulator = I;
        m_f.receivingImag = false;
        finishPoint(m_f.realAccumulator, I);
        return !m_host.keepDecoding();
    };
    try {
        for (; i < n; ++i) {
            const std::uint8_t b = data[i];
            unsigned v;
            switch (b) {
            case kMarkReal:
                m_f.receivingReal = true;
                if (m_f.receivingTemp || m_f.receivingImag || m_f.realAccumulator != 0.0 || n - i <= 4
                    || !FourDataBytes(data + i + 1, false, v))
                    continue;
                i += 4;
                if (i + 1 == n || data[i + 1] != kMarkEnd) {
                    m_f.realAccumulator = v;
                    continue;
                }
                ++i;
                m_f.realAccumulator = Signed16(v);
                m_f.receivingReal = false;
                // The I field that follows, whole: as its own case below
                // takes it, the R part still at hand.
                if (n - i <= 6 || data[i + 1] != kMarkImag || data[i + 6] != kMarkEnd
                    || m_f.imagAccumulator != 0.0 || !FourDataBytes(data + i + 2, false, v))
                    continue;
                i += 6;
                if (pointEnds(Signed16(v))) {
                    done = i + 1;
                    return;
                }
                continue;
            case kMarkImag:
                m_f.receivingImag = true;
                if (m_f.receivingTemp || m_f.receivingReal || m_f.imagAccumulator != 0.0 || n - i <= 4
                    || !FourDataBytes(data + i + 1, false, v))
                    continue;
                i += 4;
                if (i + 1 == n || data[i + 1] != kMarkEnd) {
                    m_f.imagAccumulator = v;
                    continue;
                }
                ++i;
                if (pointEnds(Signed16(v))) {
                    done = i + 1;
                    return;
                }
                continue;
            case kMarkTemp:
                // Data bytes go to an open temperature field alone.
                m_f.receivingTemp = true;
                if (m_f.tempAccumulator == 0.0 && n - i > 4 && FourDataBytes(data + i + 1, true, v)) {
                    m_f.tempAccumulator = v;
                    i += 4;
                }
                continue;
            case kMarkStart:
                startSweep();
                continue;
            case kMarkEnd:
                // The host may have stopped the stream here: the next byte
                // is not decoded.
                if (closeField() && !m_host.keepDecoding()) {
                    done = i + 1;
                    return;
                }
                continue;
            default:
                break;
            }
            // The rest of a field the last block cut: its data bytes fold in
            // integers (exact below 2^53, as in a double) while one part alone
            // is open and holds a whole value from 0 on.
            if (b < kMarkEnd && !m_f.receivingTemp && m_f.receivingReal != m_f.receivingImag) {
                double &field = m_f.receivingReal ? m_f.realAccumulator : m_f.imagAccumulator;
                if (field >= 0.0 && field < double(kRunLimit) && double(std::uint64_t(field)) == field) {
                    std::uint64_t whole = 16 * std::uint64_t(field) + b;
                    while (i + 1 < n && data[i + 1] < kMarkEnd && whole < kRunLimit)
                        whole = 16 * whole + data[++i];
                    if (i + 1 == n || data[i + 1] != kMarkEnd || whole > 2147483647u) {
                        field = double(whole);
                        continue;
                    }
                    // Its "E".
                    ++i;
                    if (m_f.receivingReal) {
                        m_f.realAccumulator = Signed16(unsigned(whole));
                        m_f.receivingReal = false;
                    } else if (pointEnds(Signed16(unsigned(whole)))) {
                        done = i + 1;
                        return;
                    }
                    continue;
                }
            }
            foldData(b);
        }
    } catch (...) {
        // The byte that raised, inside the decoder or a host call, with the
        // fields as it left them.
        done = i;
        throw;
    }
    done = n;
}

void DeviceFrameDecoder::finishTemperature()
{
    m_f.tempAccumulator = toSigned16(m_f.tempAccumulator);
    const double t = m_f.tempAccumulator / 128.0;
    m_f.tempAccumulator = 0;
    m_f.receivingTemp = false;
    m_host.temperatureMeasured(t);
}

void DeviceFrameDecoder::completePoint()
{
    const double I = Signed16(m_f.imagAccumulator);
    m_f.imagAccumulator = I;
    m_f.receivingImag = false;
    finishPoint(m_f.realAccumulator, I);
}

void DeviceFrameDecoder::finishPoint(double R, double I)
{
    const int n = m_f.pointIndex;
    // A part folded on past its field (a field opened again) can grow beyond
    // 16 bits: a point whose square no longer fits a double is an overflow,
    // and nothing infinite reaches the host.
    if (!std::isfinite(I * I + R * R))
        throw numeric::OverflowError();
    CheckedPoint(n);
    m_host.rawPoint(n, RawParts{R, I});

    m_f.realAccumulator = 0;
    m_f.imagAccumulator = 0;

    if (n > 0 && n >= kSweepPoints - 1)
        m_host.sweepEnded();
    m_f.pointIndex = n + 1;
}

}  // namespace na::engine
