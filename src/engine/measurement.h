#pragma once
// The typed values of a measurement: what a sweep asks for, what a sweep
// measured and what a calibration holds. Shared by the core, the analysis
// functions, the file formats and both front ends; no widget and no text of a
// control appears here.

#include "protocol/wire.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace na::engine {

// The instrument sweeps this many points: indices 0..103.
inline constexpr int kSweepPointCount = protocol::kSweepPoints;
// The plot draws points 0..kLastDrawnPoint, its last vertical grid line
// stands on the last of them, and the cursor and the peak search stop there.
inline constexpr int kLastDrawnPoint = 100;

// The instrument's range switch, in the order the range selector lists it.
enum class Range { R1K, R10K, R100K, R1M };
// Output voltage, in the order of the voltage selector (2, 1, 0.4, 0.2 Vp-p).
enum class Voltage { V2, V1, V0_4, V0_2 };
// Input gain, in the order of the gain selector (X1, X5).
enum class Gain { X1, X5 };

inline constexpr std::array<Range, 4> kAllRanges{Range::R1K, Range::R10K, Range::R100K, Range::R1M};
inline constexpr std::array<Voltage, 4> kAllVoltages{Voltage::V2, Voltage::V1, Voltage::V0_4,
                                                     Voltage::V0_2};
inline constexpr std::array<Gain, 2> kAllGains{Gain::X1, Gain::X5};

// The selector texts: "1KΩ", "10KΩ", "100KΩ", "1MΩ"; "2Vp-p", "1Vp-p",
// "0.4Vp-p", "0.2Vp-p"; "X1", "X5".
QString RangeText(Range range);
// A range's name without its unit, the one table of range names: "1K",
// "10K", "100K", "1M". Its selector text is this and "Ω"; the store keys the
// range's standard by it.
QString RangeName(Range range);
QString VoltageText(Voltage voltage);
QString GainText(Gain gain);

// Lenient readers for files and the command line. A range is "1KΩ", "1K",
// "1k", "1000" (and the same for 10K, 100K, 1M); a voltage "2Vp-p", "2",
// "2V"; a gain "X5", "x5", "5". nullopt for anything else.
std::optional<Range> RangeFromText(const QString &text);
std::optional<Voltage> VoltageFromText(const QString &text);
std::optional<Gain> GainFromText(const QString &text);

// The codes the request carries: drive code = voltage code + gain code (0..7).
int VoltageCode(Voltage voltage);
int GainCode(Gain gain);
int DriveCode(Voltage voltage, Gain gain);
// 1000, 10000, 100000, 1000000 ohms.
double NominalStandardOhms(Range range);

// One calibration slot: range x voltage x gain (32 slots).
struct SlotKey {
    Range range = Range::R10K;
    Voltage voltage = Voltage::V2;
    Gain gain = Gain::X5;

    // range * 8 + drive code, 0..31.
    int index() const;
    static SlotKey fromIndex(int index);
    bool operator==(const SlotKey &) const = default;
};

// A sweep as a front end asks for it. The frequencies are what the entries
// read (a sweep of 104 points from startHz in steps of stepHz).
//
// Its bounds, held by the entries, the setup and calibration files and the
// command line alike: a start that is a whole number of 0 or more; an end
// frequency, that of point kLastDrawnPoint, of at most kHighestEndHz; settling
// cycles a whole number of kFewestCycles..kMostCycles (the request's byte
// carries 0 as well, which a calibration file may hold).
struct SweepRequest {
    static constexpr double kHighestEndHz = 400000;
    static constexpr int kFewestCycles = 1;
    static constexpr int kMostCycles = 255;

    // The end frequency: the point on the plot's last vertical grid line,
    // not the sweep's last point.
    static double endHz(double startHz, double stepHz) { return startHz + kLastDrawnPoint * stepHz; }
    // True when start + kLastDrawnPoint × step is above kHighestEndHz. An end that
    // is no number (an infinite start and step of opposite signs) is not.
    static bool endPassesBound(double startHz, double stepHz) { return endHz(startHz, stepHz) > kHighestEndHz; }
    // A finite whole number of 0 or more.
    static bool startWithinBound(double startHz);
    // A whole number of kFewestCycles..kMostCycles.
    static bool cyclesWithinBound(double cycles);
    // The highest frequency whose word fits the request's 24 bits: a point
    // above it (or below 0 Hz) would be synthesised at another frequency.
    static constexpr double kHighestSynthesisableHz = 345599;

    double startHz = 5000;
    double stepHz = 100;
    double cycles = 30;  // settling cycles as entered; a valid request holds 0..kMostCycles
    Range range = Range::R10K;
    Voltage voltage = Voltage::V2;
    Gain gain = Gain::X5;

    SlotKey slot() const { return {range, voltage, gain}; }
    double frequencyHz(int n) const { return startHz + n * stepHz; }
    // The frequency the instrument synthesises for point n: (start word +
    // n × step word) × 11059200 / 2^29 Hz, the words as the request carries
    // them and their sum in 24 bits as the instrument adds them (so a falling
    // sweep falls). NaN for a frequency whose word does not fit 32 bits.
    double synthesisedHz(int n) const;
    double endHz() const { return endHz(startHz, stepHz); }
    // The first of the kSweepPointCount points (its index from 0) whose
    // frequency lies below 0 Hz or above kHighestSynthesisableHz; nullopt
    // when the instrument can make every one of them. Checked when a sweep
    // or a calibration is about to be requested, beside the bounds above.
    std::optional<int> firstPointBeyondInstrument() const;
    bool operator==(const SweepRequest &) const = default;
};

// What can be said of a measured point.
enum class PointValidity {
    Missing,    // not received (yet)
    Valid,
    Saturated,  // a raw part at 32767 or at -32768 and below, in the measurement or in the
                // calibration it was divided by
    NoSignal,   // both raw parts 0
    Weak,       // an estimated uncertainty above kWeakUncertaintyPercent
};
inline constexpr double kWeakUncertaintyPercent = 5.0;

struct PointQuality {
    PointValidity validity = PointValidity::Missing;
    // Estimated uncertainty of |Z| in percent, from the quantisation of the point's raw parts
    // and of its calibration's raw parts (one count in each part).
    double uncertaintyPercent = 0;
    bool valid() const { return validity == PointValidity::Valid; }
    bool operator==(const PointQuality &) const = default;
};

// One measured point: |Z| in ohms and phase in degrees at the frequency the
// instrument synthesised for it, the one L, C, Q, D, the equivalent circuits
// and the fit compute with. The nominal frequency the entries and the files'
// frequency_hz name is SweepRequest::frequencyHz.
struct ImpedancePoint {
    double frequencyHz = 0;  // SweepRequest::synthesisedHz
    double magnitudeOhm = 0;
    double phaseDeg = 0;
};

// A complete measurement (one sweep, or the mean of several) with the
// settings it was made with.
struct MeasuredSweep {
    SweepRequest request;
    std::optional<double> temperatureC;  // mean of the sweep's temperature fields
    QDateTime time;                      // when the sweep completed (UTC)
    int averages = 1;                    // sweeps whose complex raw mean it was made from
    bool openCompensated = false;        // corrected with its slot's open
    std::array<double, kSweepPointCount> magnitudeOhm{};
    std::array<double, kSweepPointCount> phaseDeg{};
    std::array<PointQuality, kSweepPointCount> quality{};  // Missing for a point not received

    ImpedancePoint point(int n) const
    {
        return {request.synthesisedHz(n), magnitudeOhm.at(std::size_t(n)), phaseDeg.at(std::size_t(n))};
    }
};

// What one calibrated slot holds.
struct SlotCalibration {
    SlotKey slot;
    double standardOhm = 0;                // the standard resistor it was made with
    std::optional<double> temperatureC;    // chip temperature of its calibration sweep
    QDateTime time;                        // when it was made (UTC)
    std::array<double, kSweepPointCount> magnitudeFactor{};
    std::array<double, kSweepPointCount> phaseOffset{};
    // The fixture measured open (calibrated impedance per point); a point
    // that could not be measured is nullopt.
    std::optional<std::array<std::optional<std::complex<double>>, kSweepPointCount>> open;
};

// Every calibrated slot, for the sweep geometry it was made for.
struct CalibrationSet {
    double startHz = 5000;
    double stepHz = 100;
    double cycles = 30;
    std::vector<SlotCalibration> slotList;  // "slots" is a Qt keyword
};

}  // namespace na::engine
