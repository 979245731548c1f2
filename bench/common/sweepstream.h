#pragma once
// A measurement sweep as the instrument streams it, and the calibration it is
// measured against, for the benchmarks that feed a sweep to the decoder or
// to the main window.

#include "engine/calibration.h"
#include "protocol/wire.h"
#include "support/sweepstream.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <complex>

namespace na::bench {

// The raw point the instrument reports for 4.7 kohm in series with 10 nF on
// the 10 kohm range at 2 Vp-p, X5: K / conj(Z), K = 3000 * 10 kohm.
inline std::complex<double> LoadRawPoint(int n)
{
    const double w = 2 * M_PI * (5000.0 + 100.0 * n);
    const std::complex<double> z(4700.0, -1.0 / (w * 10e-9));
    return 3.0e7 / std::conj(z);
}

// "S", a temperature field before points 0, 26, 52 and 78 (unless
// `temperatures` is false), an R and an I field per point, and padding that
// fills the last block of 20 bytes.
inline QByteArray LoadSweepStream(bool temperatures = true)
{
    QByteArray out;
    out.append(char(protocol::kMarkStart));
    for (int n = 0; n < protocol::kSweepPoints; ++n) {
        if (temperatures && n % 26 == 0)
            AppendField(out, char(protocol::kMarkTemp), 25 * 128);
        const std::complex<double> raw = LoadRawPoint(n);
        AppendField(out, char(protocol::kMarkReal), int(std::lround(std::clamp(raw.real(), -32768.0, 32767.0))));
        AppendField(out, char(protocol::kMarkImag), int(std::lround(std::clamp(raw.imag(), -32768.0, 32767.0))));
    }
    PadToBlocks(out);
    return out;
}

// The slot (10 kohm range, drive code 0) as a calibration on the standard
// resistor leaves it: raw 3000 at phase -2 degrees.
inline void Calibrate(engine::Calibration &cal)
{
    for (int n = 0; n < engine::kPoints; ++n) {
        cal.setMagnitudeFactor(1, 0, n, 3000.0 * 1e4);
        cal.setPhaseOffset(1, 0, n, -2.0);
    }
    cal.markDone(1, 0, std::nullopt, {});
}

}  // namespace na::bench
