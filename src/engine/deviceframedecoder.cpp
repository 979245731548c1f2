#include "deviceframedecoder.h"

#include "numeric/constants.h"
#include "numeric/numtext.h"

#include <cmath>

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

DeviceFrameDecoder::DeviceFrameDecoder(SweepTrace &trace, Calibration &calibration, DecoderHost &host)
    : m_trace(trace), m_cal(calibration), m_host(host)
{
}

void DeviceFrameDecoder::setTarget(int range, int drive, bool calibrating)
{
    m_range = range;
    m_drive = drive;
    m_calibrating = calibrating;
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

    m_raw[SweepTrace::check(n)] = RawParts{R, I};
    if (m_calibrating) {
        m_cal.record(r, d, n, m, phase);
        m_trace.setPhase(n, phase);
    } else {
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
