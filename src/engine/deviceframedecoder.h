#pragma once
// The instrument's sweep stream, a byte or a block at a time, into impedance
// points.

#include "engine/calibration.h"
#include "engine/sweeptrace.h"

#include <cstddef>
#include <array>
#include <cstdint>

namespace na::engine {

// What the decoder tells the rest of the program.
class DecoderHost {
public:
    virtual ~DecoderHost() = default;
    // A temperature field closed: the chip temperature in degrees Celsius.
    virtual void temperatureMeasured(double celsius) = 0;
    // Point n of a measurement sweep is stored in the trace (not called for
    // the points of a calibration sweep).
    virtual void pointStored(int n) = 0;
    // The sweep reached its last point.
    virtual void sweepEnded() = 0;
    // Point n's raw parts as received (16-bit values), before anything is
    // recorded or stored for it; for every sweep. Ignored unless overridden.
    virtual void rawPointReceived(int /*n*/, double /*re*/, double /*im*/) {}
    // Asked by the block path after each byte that called one of the above:
    // false stops the block right after that byte (what follows is not the
    // sweep's). The byte path never asks. True unless overridden.
    virtual bool keepDecoding() { return true; }
};

// A raw point as magnitude and phase, the way calibration and correction take it.
struct RawPolar {
    double magnitude = 0;  // |R + jI|, 0.1 for a point of 0
    double phaseDeg = 0;   // arctan(I/R) in degrees, moved into the quadrant of R < 0
};

// The decoder's own fields, open flags and accumulators (readable for tests
// and diagnostics; only the decoder changes them).
struct DecoderFields {
    bool receivingReal = false;
    bool receivingImag = false;
    bool receivingTemp = false;
    double realAccumulator = 0.0;
    double imagAccumulator = 0.0;
    double tempAccumulator = 0.0;
    int pointIndex = 0;
};

// A point's real and imaginary part as the instrument sent them, read as
// 16-bit two's-complement values (-32768..32767 for a well-formed field).
struct RawParts {
    double re = 0;
    double im = 0;
};

class DeviceFrameDecoder {
public:
    DeviceFrameDecoder(SweepTrace &trace, Calibration &calibration, DecoderHost &host);

    // Which slot the stream's points belong to, and whether they calibrate it
    // (a calibration sweep) or are corrected by it (a measurement).
    void setTarget(int range, int drive, bool calibrating);
    void setCalibrating(bool calibrating) { m_calibrating = calibrating; }
    bool calibrating() const { return m_calibrating; }
    int range() const { return m_range; }
    int drive() const { return m_drive; }

    // Every field closed, the accumulators and the point index at zero.
    void reset();

    // Handles one received byte. Throws IndexError for a point index of 111
    // or more, numeric::OverflowError for a field of 2^31 or more; the fields
    // are then left exactly where the failing step stopped.
    void ProcessDeviceByte(std::uint8_t b);
    // Handles data[0..n) in order with exactly the results of ProcessDeviceByte
    // on each byte, host calls included, but faster. When a byte raises (here
    // or in a host call), `done` is its index, the exception propagates and
    // the fields are as that byte left them: the caller reports it and goes on
    // at done + 1 or stops. When the host's keepDecoding() says no after a
    // byte, `done` is the index after that byte and the rest is left alone.
    // Otherwise `done` is n.
    void ProcessDeviceBytes(const std::uint8_t *data, std::size_t n, std::size_t &done);

    const DecoderFields &fields() const { return m_f; }
    // The raw parts of point n as last completed (of this sweep or, for a
    // point it has not reached, of an earlier one). n within 0..110.
    const RawParts &rawParts(int n) const { return m_raw[SweepTrace::check(n)]; }

    // v when v <= 32767, else (v rounded, AND 32767) - 32768: the 16-bit
    // two's-complement reading. Throws numeric::OverflowError from 2^31 on.
    static double ToSigned16(double v);
    // The magnitude and phase of raw parts R and I, as every point is
    // decoded. Throws numeric::OverflowError when R² + I² is not finite.
    static RawPolar Polar(double re, double im);
    // A raw part at the 16-bit limits (-32768 or 32767): the point saturated.
    static bool AtLimit(double part) { return part <= -32768.0 || part >= 32767.0; }

private:
    // The steps of a byte: "S", a data byte into the open fields, and "E"
    // (true when it told the host something).
    void startSweep();
    void foldData(std::uint8_t b);
    bool closeField();
    // The I field's "E": the point completes.
    void CompletePoint();
    // The rest of it once both parts are read and closed: R and I as the
    // fields hold them (passed along, not read back).
    void finishPoint(double R, double I);
    void finishTemperature();
    // Point n into the trace (a measurement) or the slot (a calibration).
    void storePoint(int n, double m, double phase);

    DecoderFields m_f;
    // The slot's factors and offsets, looked up when the target is set; null
    // for a slot that does not exist (the store then raises IndexError).
    const double *m_factors = nullptr;
    const double *m_offsets = nullptr;
    std::array<RawParts, kPoints> m_raw{};
    int m_range = 0;
    int m_drive = 0;
    bool m_calibrating = false;

    SweepTrace &m_trace;
    Calibration &m_cal;
    DecoderHost &m_host;
};

}  // namespace na::engine
