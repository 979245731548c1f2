#pragma once
// The instrument's sweep stream, one byte at a time, into impedance points.

#include "engine/measurementstate.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace na::engine {

// What the decoder asks of the rest of the program.
class DecoderHost {
public:
    virtual ~DecoderHost() = default;
    // New text of the "temperature" status panel.
    virtual void showTemperature(const QString &panelText) = 0;
    // Draw segment n (point n-1 to n) of both curves.
    virtual void drawTraceSegment(int n) = 0;
    // The sweep reached its last point.
    virtual void EndSweep() = 0;
};

class DeviceFrameDecoder {
public:
    DeviceFrameDecoder(SweepState &state, DecoderAccumulators &acc, SweepTrace &trace,
                       CalibrationStore &cal, DecoderHost &host);

    // Handles one received byte. Throws IndexError for a point index of 111
    // or more, numeric::OverflowError for a field of 2^31 or more; the state
    // is then left exactly where the failing step stopped.
    void ProcessDeviceByte(std::uint8_t b);

    // v when v <= 32767, else (v rounded, AND 32767) - 32768: the 16-bit
    // two's-complement reading. Throws numeric::OverflowError from 2^31 on.
    static double ToSigned16(double v);

    // The temperature panel text for t degrees: "芯片温度: 25.00℃".
    static QString TemperatureText(double celsius);

private:
    void CompletePoint();
    void finishTemperature();

    // The instrument repeats the same temperature field many times a sweep;
    // its text is formatted once per value.
    double m_lastTemperature = -1e300;
    QString m_lastTemperatureText;
    QLocale m_lastLocale;

    SweepState &m_state;
    DecoderAccumulators &m_acc;
    SweepTrace &m_trace;
    CalibrationStore &m_cal;
    DecoderHost &m_host;
};

}  // namespace na::engine
