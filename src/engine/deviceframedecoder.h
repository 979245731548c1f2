#pragma once
// The instrument's sweep stream, a byte or a block at a time, into raw
// points (an index and two 16-bit parts), temperatures and the sweep's end.
// It knows no calibration and stores no impedance: the session does that.

#include "engine/sweeppoint.h"

#include <cstddef>
#include <cstdint>

namespace na::engine {

// What the decoder tells the rest of the program.
class DecoderHost {
public:
    virtual ~DecoderHost() = default;
    // A temperature field closed: the chip temperature in degrees Celsius.
    virtual void temperatureMeasured(double celsius) = 0;
    // Point n (0..110) completed with these raw parts. What the host throws
    // leaves the decoder's fields as they were before the point's "E"
    // closed (the point index unchanged).
    virtual void rawPoint(int n, RawParts raw) = 0;
    // The sweep reached its last point (after that point's rawPoint).
    virtual void sweepEnded() = 0;
    // Asked by the block path after each byte that called one of the above:
    // false stops the block right after that byte (what follows is not the
    // sweep's). The byte path never asks. True unless overridden.
    virtual bool keepDecoding() { return true; }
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

class DeviceFrameDecoder {
public:
    explicit DeviceFrameDecoder(DecoderHost &host);

    // Every field closed, the accumulators and the point index at zero.
    void reset();

    // Handles one received byte. Throws IndexError for a point index of 111
    // or more, numeric::OverflowError for a field of 2^31 or more or a point
    // whose R² + I² is not finite (the host hears nothing of either); the
    // fields are then left exactly where the failing step stopped.
    void processDeviceByte(std::uint8_t b);
    // Handles data[0..n) in order with exactly the results of processDeviceByte
    // on each byte, host calls included, but faster. When a byte raises (here
    // or in a host call), `done` is its index, the exception propagates and
    // the fields are as that byte left them: the caller reports it and goes on
    // at done + 1 or stops. When the host's keepDecoding() says no after a
    // byte, `done` is the index after that byte and the rest is left alone.
    // Otherwise `done` is n.
    void processDeviceBytes(const std::uint8_t *data, std::size_t n, std::size_t &done);

    const DecoderFields &fields() const { return m_f; }

    // v when v <= 32767, else (v rounded, AND 32767) - 32768: the 16-bit
    // two's-complement reading. Throws numeric::OverflowError from 2^31 on.
    static double toSigned16(double v);

private:
    // The steps of a byte: "S", a data byte into the open fields, and "E"
    // (true when it told the host something).
    void startSweep();
    void foldData(std::uint8_t b);
    bool closeField();
    // The I field's "E": the point completes.
    void completePoint();
    // The rest of it once both parts are read and closed: R and I as the
    // fields hold them (passed along, not read back).
    void finishPoint(double R, double I);
    void finishTemperature();

    DecoderFields m_f;
    DecoderHost &m_host;
};

}  // namespace na::engine
