#include "deviceframedecoder.h"

#include "numeric/numtext.h"

#include <cmath>

namespace na::engine {

using namespace protocol;

// The instrument's firmware and the readouts were calibrated with this value.
static constexpr double kPi = 3.141592;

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

DeviceFrameDecoder::DeviceFrameDecoder(SweepState &state, DecoderAccumulators &acc,
                                       SweepTrace &trace, CalibrationStore &cal, DecoderHost &host)
    : m_state(state), m_acc(acc), m_trace(trace), m_cal(cal), m_host(host)
{
}

double DeviceFrameDecoder::ToSigned16(double v)
{
    if (v <= 32767.0)
        return v;
    const int whole = numeric::ToInt32(v);
    return double(whole & 32767) - 32768.0;
}

QString DeviceFrameDecoder::TemperatureText(double celsius)
{
    return QStringLiteral("芯片温度: ") + numeric::FixedText(celsius, 2) + QStringLiteral("℃");
}

void DeviceFrameDecoder::ProcessDeviceByte(std::uint8_t b)
{
    // Markers count wherever they stand, also inside an open field.
    switch (b) {
    case kMarkReal:
        m_state.ReceivingReal = true;
        return;
    case kMarkImag:
        m_state.ReceivingImag = true;
        return;
    case kMarkTemp:
        m_state.ReceivingTemp = true;
        return;
    case kMarkStart:
        m_acc.TempAccumulator = 0;
        m_acc.RealAccumulator = 0;
        m_acc.ImagAccumulator = 0;
        m_state.PointIndex = 0;
        return;
    default:
        break;
    }

    if (m_state.ReceivingTemp) {
        if (b == kMarkEnd)
            finishTemperature();
        else
            m_acc.TempAccumulator = Fold(m_acc.TempAccumulator, double(b & 0x0F));
        return;
    }

    if (m_state.ReceivingReal) {
        if (b == kMarkEnd) {
            m_acc.RealAccumulator = ToSigned16(m_acc.RealAccumulator);
            m_state.ReceivingReal = false;
            return;
        }
        m_acc.RealAccumulator = Fold(m_acc.RealAccumulator, double(b));
    }
    if (m_state.ReceivingImag) {
        if (b == kMarkEnd)
            CompletePoint();
        else
            m_acc.ImagAccumulator = Fold(m_acc.ImagAccumulator, double(b));
    }
    // A byte with no field open is ignored.
}

void DeviceFrameDecoder::finishTemperature()
{
    m_acc.TempAccumulator = ToSigned16(m_acc.TempAccumulator);
    const double t = m_acc.TempAccumulator / 128.0;
    const QLocale locale;
    if (t != m_lastTemperature || locale != m_lastLocale) {
        m_lastTemperature = t;
        m_lastLocale = locale;
        m_lastTemperatureText = TemperatureText(t);
    }
    m_host.showTemperature(m_lastTemperatureText);
    m_acc.TempAccumulator = 0;
    m_state.ReceivingTemp = false;
}

void DeviceFrameDecoder::CompletePoint()
{
    const int n = m_state.PointIndex;
    const int r = m_state.RangeIndex;
    const int d = m_state.DriveCode();

    m_acc.ImagAccumulator = ToSigned16(m_acc.ImagAccumulator);
    m_state.ReceivingImag = false;
    const double R = m_acc.RealAccumulator;
    const double I = m_acc.ImagAccumulator;

    // A point whose square no longer fits a double is an overflow too:
    // nothing infinite is stored.
    const double squares = I * I + R * R;
    if (!std::isfinite(squares))
        throw numeric::OverflowError();
    double m = std::sqrt(squares);
    if (m == 0.0)
        m = 0.1;
    if (m_state.Calibrating)
        m_cal.setMagnitudeFactor(r, d, n, m * m_cal.standardResistance(r));
    else
        m_trace.setMagnitude(n, m_cal.magnitudeFactor(r, d, n) / m);

    double phase = std::atan(I / (R == 0.0 ? 0.1 : R)) * 180.0 / kPi;
    if (R < 0 && I < 0)
        phase -= 180.0;
    if (R < 0 && I > 0)
        phase += 180.0;

    if (m_state.Calibrating) {
        m_trace.setPhase(n, phase);
        m_cal.setPhaseOffset(r, d, n, phase);
    } else {
        phase -= m_cal.phaseOffset(r, d, n);
        if (phase < -180.0)
            phase += 360.0;
        if (phase > 180.0)
            phase -= 360.0;
        m_trace.setPhase(n, phase);
    }

    m_acc.RealAccumulator = 0;
    m_acc.ImagAccumulator = 0;

    if (n > 0) {
        if (!m_state.Calibrating)
            m_host.drawTraceSegment(n);
        if (n >= kSweepPoints - 1)
            m_host.EndSweep();
    }
    m_state.PointIndex = std::int16_t(n + 1);
}

}  // namespace na::engine
