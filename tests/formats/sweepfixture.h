#pragma once
// A sweep whose points are chosen so that each shows one rule of the files:
// impedances with a known S11, a value that needs 10 significant digits, an
// exponent, a negative resistance, the values that are not finite, and each
// state of a point that is not valid.

#include "engine/measurement.h"

#include <QDateTime>
#include <QTimeZone>

#include <limits>

namespace fixture {

inline na::engine::MeasuredSweep Sweep()
{
    na::engine::MeasuredSweep s;
    s.request.startHz = 5000;
    s.request.stepHz = 100;
    s.request.cycles = 30;
    s.request.range = na::engine::Range::R10K;
    s.request.voltage = na::engine::Voltage::V0_4;
    s.request.gain = na::engine::Gain::X5;
    s.temperatureC = 25.5;
    s.time = QDateTime(QDate(2026, 12, 22), QTime(10, 40, 40), QTimeZone::utc());
    using na::engine::PointValidity;
    for (int n = 0; n < na::engine::kSweepPointCount; ++n) {
        s.magnitudeOhm[n] = 1000;
        s.phaseDeg[n] = -10;
        s.quality[n] = {PointValidity::Valid, 0.0125};
    }
    auto set = [&](int n, double magnitude, double phase) {
        s.magnitudeOhm[n] = magnitude;
        s.phaseDeg[n] = phase;
    };
    set(0, 50, 0);                 // Z = 50: matched, S11 = 0
    set(1, 0, 0);                  // Z = 0: short, S11 = -1
    set(2, 100, 0);                // Z = 100: S11 = 1/3
    set(3, 50, 90);                // Z = j50: S11 = j
    set(4, 1234.567891234, -45.5); // more digits than the files keep
    set(5, std::numeric_limits<double>::infinity(), 0);
    set(6, std::numeric_limits<double>::quiet_NaN(), 12);
    set(7, 10, 180);               // negative resistance, tiny reactance
    set(8, 1.5e12, 0);             // exponent form
    s.quality[5] = {PointValidity::Saturated, 0.0125};
    s.quality[6] = {PointValidity::NoSignal, std::numeric_limits<double>::infinity()};
    s.quality[9] = {PointValidity::Weak, 7.123456789123};
    return s;
}

}  // namespace fixture
