#pragma once
// The records that the sweep, the decoder, calibration, the plot and the
// cursor share. Every field starts at zero; indices are checked, and an index
// outside a shape raises IndexError, which the caller reports.

#include "protocol/wire.h"

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace na::engine {

class IndexError : public std::out_of_range {
public:
    IndexError() : std::out_of_range("index out of range") {}
};

inline constexpr int kRanges = 4;       // "1KΩ", "10KΩ", "100KΩ", "1MΩ"
inline constexpr int kDriveCodes = 8;   // VoltageCode + GainCode
inline constexpr int kPoints = protocol::kStoredPoints;  // 0..110

struct SweepState {
    bool ReceivingReal = false;
    bool ReceivingImag = false;
    bool ReceivingTemp = false;
    double OhmsPerDivision = 0.0;
    std::int16_t VoltageCode = 0;
    std::int16_t GainCode = 0;
    std::int16_t PointIndex = 0;
    protocol::RequestBytes RequestBuffer{};
    bool TraceComplete = false;
    std::int16_t RangeIndex = 0;
    bool Calibrating = false;
    bool AutoAnalysis = false;

    int DriveCode() const { return VoltageCode + GainCode; }
};

struct DecoderAccumulators {
    double RealAccumulator = 0.0;
    double ImagAccumulator = 0.0;
    double TempAccumulator = 0.0;
};

// Magnitude (ohms) and phase (degrees) of the points of the last sweep.
class SweepTrace {
public:
    double magnitude(int n) const { return Magnitude.at(check(n)); }
    double phase(int n) const { return Phase.at(check(n)); }
    void setMagnitude(int n, double v) { Magnitude[check(n)] = v; }
    void setPhase(int n, double v) { Phase[check(n)] = v; }

    std::array<double, kPoints> Magnitude{};
    std::array<double, kPoints> Phase{};

private:
    static std::size_t check(int n)
    {
        if (n < 0 || n >= kPoints)
            throw IndexError();
        return std::size_t(n);
    }
};

class CalibrationStore {
public:
    double magnitudeFactor(int r, int d, int n) const { return MagnitudeFactor[slot(r, d)][point(n)]; }
    double phaseOffset(int r, int d, int n) const { return PhaseOffset[slot(r, d)][point(n)]; }
    void setMagnitudeFactor(int r, int d, int n, double v) { MagnitudeFactor[slot(r, d)][point(n)] = v; }
    void setPhaseOffset(int r, int d, int n, double v) { PhaseOffset[slot(r, d)][point(n)] = v; }
    bool calibrated(int r, int d) const { return Calibrated[slot(r, d)]; }
    void setCalibrated(int r, int d, bool on) { Calibrated[slot(r, d)] = on; }
    double standardResistance(int r) const
    {
        if (r < 0 || r >= kRanges)
            throw IndexError();
        return StandardResistance[std::size_t(r)];
    }

    // Clears all 32 calibrated flags; factors and offsets keep their values.
    void clearCalibratedFlags() { Calibrated.fill(false); }
    // 1000, 10000, 100000 and 1000000 ohms, in this order.
    void fillStandardResistance() { StandardResistance = {1000.0, 10000.0, 100000.0, 1000000.0}; }

    // Slot index r * 8 + d.
    std::array<std::array<double, kPoints>, kRanges * kDriveCodes> MagnitudeFactor{};
    std::array<std::array<double, kPoints>, kRanges * kDriveCodes> PhaseOffset{};
    std::array<bool, kRanges * kDriveCodes> Calibrated{};
    std::array<double, kRanges> StandardResistance{};

private:
    static std::size_t slot(int r, int d)
    {
        if (r < 0 || r >= kRanges || d < 0 || d >= kDriveCodes)
            throw IndexError();
        return std::size_t(r * kDriveCodes + d);
    }
    static std::size_t point(int n)
    {
        if (n < 0 || n >= kPoints)
            throw IndexError();
        return std::size_t(n);
    }
};

// Seven plot colours, each 0x00BBGGRR (red in the lowest byte).
struct ColourScheme {
    std::uint32_t Back_Color = 0;
    std::uint32_t Grid_Color = 0;
    std::uint32_t Mid_Line_Color = 0;
    std::uint32_t Wave_Color = 0;
    std::uint32_t Point_Color = 0;
    std::uint32_t Phase_Zero_Color = 0;
    std::uint32_t Phase_Color = 0;
};

// The nine persisted preferences: the colours, the preferred port name and
// whether the main window stays on top.
struct Preferences {
    ColourScheme colours;
    QString Port_Address;
    bool Always_Top = false;
};

}  // namespace na::engine
