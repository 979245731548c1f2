#pragma once
// A point of a sweep as a value, from the decoder's raw parts to the
// impedance a view shows, and the one place where magnitude and phase turn
// into a complex impedance and back.

#include "engine/measurement.h"
#include "numeric/constants.h"
#include "protocol/wire.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>

namespace na::engine {

class IndexError : public std::out_of_range {
public:
    IndexError() : std::out_of_range("index out of range") {}
};

// A stream may carry more than the 104 points of a sweep: points 0..110 are
// kept, an index outside raises IndexError.
inline constexpr int kPoints = protocol::kStoredPoints;

inline std::size_t CheckedPoint(int n)
{
    if (n < 0 || n >= kPoints)
        throw IndexError();
    return std::size_t(n);
}

// A point's real and imaginary part as the instrument sent them, read as
// 16-bit two's-complement values (-32768..32767 for a well-formed field).
struct RawParts {
    double re = 0;
    double im = 0;
};

// A raw part at the 16-bit limits (-32768 or 32767): the point saturated.
inline bool AtLimit(double part) { return part <= -32768.0 || part >= 32767.0; }

// A raw point as magnitude and phase, the way calibration takes it.
struct RawPolar {
    double magnitude = 0;  // |R + jI|, 0.1 for a point of 0
    double phaseDeg = 0;   // arctan(I/R) in degrees, moved into the quadrant of R < 0;
                           // on an axis the exact quadrant (180 for R < 0 and I = 0,
                           // ±90 for R = 0, 0 for no signal)
};

// The magnitude and phase of raw parts R and I, with the instrument's pi.
// Throws numeric::OverflowError when R² + I² is not finite.
RawPolar PolarOfRaw(double re, double im);

// The impedance of a magnitude and a phase in degrees, with the instrument's
// pi, so that the readout's R and X are this value's parts.
inline std::complex<double> ImpedanceOf(double magnitudeOhm, double phaseDeg)
{
    const double theta = phaseDeg * numeric::kInstrumentPi / 180;
    return {magnitudeOhm * std::cos(theta), magnitudeOhm * std::sin(theta)};
}

// The phase in degrees of an impedance, with the instrument's pi.
inline double PhaseDegOf(std::complex<double> z) { return std::arg(z) * 180.0 / numeric::kInstrumentPi; }

// One point as the session hands it on. |Z| and phase are the digits the
// pipeline computed them with (the readout and the plot take them as they
// are); z is the same point as R + jX.
struct SweepPoint {
    int index = 0;
    double frequencyHz = 0;
    RawParts raw;
    std::complex<double> z;
    double magnitudeOhm = 0;
    double phaseDeg = 0;
    PointQuality quality;
};

// How the points handed to a sink replace the ones it holds.
enum class PointUpdate {
    Live,      // a point as it arrives, shown at once
    Mean,      // the run's mean so far in place of what is shown: z, |Z| and
               // phase change, the raw parts and the quality stay
    Recorded,  // a calibration sweep's point, recorded into its slot and not
               // shown: its raw parts and the phase it recorded change, its
               // |Z| stays as it was
};

// Where the session's points go (a model the views observe).
class SweepPointSink {
public:
    virtual ~SweepPointSink() = default;
    virtual void updatePoints(std::span<const SweepPoint> points, PointUpdate update) = 0;
    // A measurement completed (one sweep, the mean of several, or the mean
    // kept by a cancel).
    virtual void sweepCompleted(const MeasuredSweep &sweep) = 0;
};

}  // namespace na::engine
