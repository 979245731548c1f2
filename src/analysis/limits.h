#pragma once
// Pass/fail limits and tolerance bins over a measured sweep, for production
// testing. The quantities are derived from R and X of a point; between two
// points R and X are interpolated linearly in frequency. Both front ends use
// the verdict and its sentence as they are, so a part reads the same in the
// window and on the command line.

#include "engine/measurement.h"

#include <QString>

#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace na::analysis {

// What a limit or the bins look at. omega = 2 pi f.
enum class Quantity {
    MagnitudeOhm,   // |Z|
    PhaseDeg,       // phase of Z in degrees
    ResistanceOhm,  // R
    ReactanceOhm,   // X
    InductanceH,    // X / omega
    CapacitanceF,   // -1 / (omega X)
    Q,              // |X| / R
    D,              // R / |X|
};

inline constexpr std::array<Quantity, 8> kAllQuantities{
    Quantity::MagnitudeOhm, Quantity::PhaseDeg,    Quantity::ResistanceOhm, Quantity::ReactanceOhm,
    Quantity::InductanceH,  Quantity::CapacitanceF, Quantity::Q,            Quantity::D};

// The file and log name: "magnitude_ohm", "phase_deg", "resistance_ohm",
// "reactance_ohm", "inductance_h", "capacitance_f", "q", "d".
QString QuantityName(Quantity quantity);
// The quantity of exactly one of those names; nullopt for any other text.
std::optional<Quantity> QuantityFromName(const QString &name);

// The quantity of the impedance z = R + jX at frequencyHz. A zero R or X gives
// the infinity the division gives (Q of a pure reactance is +inf).
double QuantityValue(Quantity quantity, std::complex<double> z, double frequencyHz);

// True when frequencyHz lies in the sweep of `request` (its 104 points, the
// first and the last included).
bool SweepCovers(const engine::SweepRequest &request, double frequencyHz);
// The number of sweep points with fromHz <= f <= toHz (0 for an empty band).
int BandPointCount(const engine::SweepRequest &request, double fromHz, double toHz);

// R + jX of the sweep at frequencyHz: a point's own value on a point, linear in
// frequency between the two neighbouring points; nullopt outside the sweep.
// Limits and bins name the nominal frequencies (start + n × step); the L and
// C they judge take the frequency the instrument synthesised there, found
// between two points the same way.
std::optional<std::complex<double>> ImpedanceAt(const engine::MeasuredSweep &sweep, double frequencyHz);

// One pass/fail rule: a quantity at one frequency (atHz) or at every point of
// the band fromHz..toHz, within min and/or max, or within nominal ± tolerance.
struct Limit {
    Quantity quantity = Quantity::MagnitudeOhm;
    std::optional<double> atHz;  // empty: the band fromHz..toHz
    double fromHz = 0;
    double toHz = 0;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> nominal;           // with tolerancePercent, instead of min/max
    std::optional<double> tolerancePercent;

    bool isBand() const { return !atHz.has_value(); }
    bool operator==(const Limit &) const = default;
};

// True when value holds the limit's bounds: min <= value <= max (a missing bound
// does not limit), or |value - nominal| <= tolerance x |nominal| / 100. NaN never holds.
bool LimitHolds(const Limit &limit, double value);

// Tolerance bins: the value of `quantity` at atHz sorts a good part into bin k,
// the first tolerance (1-based) that holds it around nominal.
struct Bins {
    Quantity quantity = Quantity::CapacitanceF;
    double atHz = 0;
    double nominal = 0;
    std::vector<double> tolerancesPercent;

    bool operator==(const Bins &) const = default;
};

// The first k (1-based) with |value - nominal| <= tolerancesPercent[k-1] x |nominal| / 100;
// 0 when none holds (NaN included).
int BinOf(const Bins &bins, double value);

// What one limit found. For a band, value and worstHz are those of the point
// nearest to (or farthest beyond) a bound; the first such point on a tie.
struct LimitOutcome {
    int limitIndex = 0;  // 0-based position in the limit list
    bool pass = false;
    double value = 0;    // NaN when the frequency lies outside the sweep
    std::optional<double> worstHz;  // bands only
    bool outsideSweep = false;      // the frequency lies outside the sweep, or the band holds no point
    // The nominal frequency of the first point the limit looked at that cannot
    // be trusted (saturated, without signal or weak); empty when every one can.
    std::optional<double> invalidHz;

    bool looksAtInvalidPoint() const { return invalidHz.has_value(); }
    bool operator==(const LimitOutcome &) const = default;
};

// The verdict on one part: pass, fail, or invalid when a limit or the bins
// looked at a point that cannot be trusted; such a part is neither good nor
// bad and wants measuring again on another range.
struct Verdict {
    bool pass = false;                    // false for an invalid part
    bool invalid = false;
    std::optional<int> bin;               // a good part with bins: 0..n; otherwise empty
    std::vector<LimitOutcome> outcomes;   // one per limit, in the limit list's order
    std::optional<double> binsInvalidHz;  // the bins' point, when it cannot be trusted

    // The outcomes that failed, in the limit list's order.
    std::vector<LimitOutcome> failures() const;
    // The outcomes that looked at a point that cannot be trusted, in the limit list's order.
    std::vector<LimitOutcome> invalidOutcomes() const;
};

// What one limit finds on a sweep. A frequency outside the sweep, or a band
// without a point, fails with value NaN. A limit between two points looks at
// both; a band at each of its points. A point cannot be trusted when its
// quality says saturated, no signal or weak (a point without quality, never
// received, is judged on its value as before).
LimitOutcome EvaluateLimit(const engine::MeasuredSweep &sweep, const Limit &limit, int limitIndex);
// Every limit and the bins on one sweep: the part is invalid when any limit
// or the bins looked at a point that cannot be trusted, whatever the values;
// otherwise it passes when every limit holds (no limits: it passes), and a
// good part gets a bin when there are bins.
Verdict Evaluate(const engine::MeasuredSweep &sweep, const std::vector<Limit> &limits,
                 const std::optional<Bins> &bins);

// The quantity as a reader sees it: "|Z|", "相位", "R", "X", "L", "C", "Q", "D".
QString QuantitySymbol(Quantity quantity);
// A value of the quantity with its unit, short: "1234 Ω", "-89.92°", "22 nF",
// "10 mH", "723.432" (Q and D have none); six significant digits. Frequencies read "10000 Hz".
QString QuantityValueText(Quantity quantity, double value);
QString FrequencyText(double frequencyHz);
// Where a limit applies: "10000 Hz", "5000 … 15300 Hz".
QString LimitPlaceText(const Limit &limit);
// A limit's bounds: "900 … 1100 Ω", "≥ -10°", "≤ 50", "22 nF ± 5%".
QString LimitBoundsText(const Limit &limit);
// A limit in words: "10000 Hz 处 |Z|：900 … 1100 Ω", "5000 … 15300 Hz 内 相位：≥ -10°",
// "10000 Hz 处 C：22 nF ± 5%".
QString LimitText(const Limit &limit);
// A failed limit in words: "10000 Hz 处 |Z| = 1234 Ω，超出 900 … 1100 Ω"; a band names
// its worst point; a frequency outside the sweep: "500000 Hz 不在扫频范围内"; a band
// without a point: "5050 … 5080 Hz 内没有测量点"; a point without a value: "… 无有效值".
QString FailureText(const Limit &limit, const LimitOutcome &outcome);
// A limit that looked at a point that cannot be trusted, in words:
// "10000 Hz 处的测量点不可信".
QString InvalidPointText(double frequencyHz);
// The verdict's sentence: "合格", "合格，第 2 档", "合格，不在任何档内", "不合格："
// followed by the first failure's words, or "无效：" followed by the first
// untrusted point's words and "，请换一个量程再测".
QString VerdictText(const Verdict &verdict, const std::vector<Limit> &limits);

}  // namespace na::analysis
