#pragma once
// A measured sweep as file bytes: CSV, Touchstone 1.1 (one port) and JSON.
// The window's export and the command line both write through these functions,
// so the same sweep gives the same bytes in either front end.
//
// Every number is written in the C locale whatever the user's locale: '.' as
// the decimal point, no grouping; the nominal frequency of a point (start +
// n × step, what the entries name) as an integer, the frequency the
// instrument synthesised for it with the fewest digits that read back
// exactly, the S values of Touchstone with 15 significant digits (Z read back
// from them lies within 1e-9 of its value up to 30 MΩ; 10 digits lost 1e-5
// there), the other values with 10 significant digits (as printf "%.10g"), -0
// as "0". R and X come from analysis::ImpedanceOf, the readout's own
// arithmetic. Every point says whether it can be trusted
// (engine::PointQuality): valid or its problem, and the estimated uncertainty
// of its |Z|. Times are UTC in ISO 8601 to the second
// ("2026-12-22T10:40:40Z"); a sweep takes longer than a second and repeated
// sweeps carry their number, so milliseconds would only add noise.

#include "engine/measurement.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace na::formats {

enum class DataFormat { Csv, Touchstone, Json };

// "csv", "s1p" or "json" (any case, blanks around ignored); nullopt otherwise.
std::optional<DataFormat> DataFormatFromName(const QString &name);
// The format a file's extension names (".csv", ".s1p", ".json", any case);
// nullopt for another or no extension.
std::optional<DataFormat> DataFormatFromPath(const QString &path);
// The extension of a format without the point: "csv", "s1p", "json".
QString DataFormatExtension(DataFormat format);

inline constexpr int kDataSignificantDigits = 10;
inline constexpr int kReflectionSignificantDigits = 15;

// A value as the files write it: "%.10g" in the C locale, "inf", "-inf",
// "nan" for values that are not finite, "0" for -0.
QByteArray DataNumberText(double value);
// The same with 15 significant digits: Touchstone's S values.
QByteArray ReflectionNumberText(double value);
// The same with the fewest digits that read back as the same double
// ("5000.000823974609"): the synthesised frequencies, exact multiples of the
// synthesiser's word unit.
QByteArray ExactNumberText(double value);
// What is wrong with a point as the files name it: "saturated", "no_signal",
// "weak", "damaged", "missing" (never received, which a completed measurement
// does not have); empty for a valid point.
QString PointProblemName(engine::PointValidity validity);
// The points of the sweep that are not valid.
int InvalidPointCount(const engine::MeasuredSweep &sweep);
// The farthest any of the 104 synthesised frequencies lies from its nominal
// one, in Hz; NaN when a frequency has no word (a start or step beyond
// what the request can carry).
double LargestSynthesisOffsetHz(const engine::SweepRequest &request);
// A frequency as the files write it: the nearest integer, an exact half to the
// even neighbour ("5000", "5002" for 5001.5); a value too large for an exact
// integer (or not finite) as DataNumberText.
QByteArray FrequencyText(double hz);
// A time as the files write it: UTC, ISO 8601 to the second with "Z"
// ("2026-12-22T10:40:40Z"); empty for an invalid time.
QString UtcTimeText(const QDateTime &time);

// CSV: UTF-8 without BOM, "\n" line ends. The header line
// "frequency_hz,magnitude_ohm,phase_deg,resistance_ohm,reactance_ohm,valid,
// uncertainty_percent,synthesised_hz" (one line), with "sweep,time," before it
// when the rows carry a sweep number. valid is 1 or 0; the five columns a
// reader of the first files knows come first, so reading by name or by
// position keeps working.
QByteArray CsvHeader(bool withSweepNumber);
// One line per point 0..103; with a sweep number each line begins with that
// number and the sweep's time (an empty field for an invalid time). A caller
// that writes sweep after sweep writes the header once and appends these.
QByteArray CsvRows(const engine::MeasuredSweep &sweep, std::optional<int> sweepNumber = std::nullopt);
// The header and the rows of one sweep.
QByteArray CsvDocument(const engine::MeasuredSweep &sweep, std::optional<int> sweepNumber = std::nullopt);

// What a Touchstone file says about its origin. The texts should be ASCII so
// that RF tools read them: "Ω" is written "ohm", "µ" "u", "°" "deg", any other
// character outside printable ASCII "?"; a comment with line breaks gives one
// comment line per line.
struct TouchstoneHeader {
    QString programName;       // e.g. "network-analyser"
    QString programVersion;    // e.g. "1.1"
    QStringList comments;      // further comment lines, in this order
};

// Touchstone 1.1 one-port file: "! " comment lines (program and version, time,
// range, voltage, gain, cycles, chip temperature or "unknown", the header's
// comments, then how far the synthesised frequencies lie from the listed
// nominal ones at most ("synthesised frequencies within 1.023101807 Hz of the
// listed ones", or "synthesised frequencies unknown" when a frequency has no
// word) and one line per point that is not valid ("point 44
// saturated", counted from 1 as the data lines are; the problem as
// PointProblemName)), the option line "# Hz S RI R 50", and one line per point:
// nominal frequency, Re and Im of S11 = (Z - 50)/(Z + 50) with Z = R + jX.
// "\n" ends.
QByteArray TouchstoneDocument(const engine::MeasuredSweep &sweep, const TouchstoneHeader &header);

// The sweep as one JSON object: start_hz, step_hz, cycles, range ("1KΩ"),
// voltage ("2Vp-p"), gain ("X5"), temperature_c (null when unknown), time
// (null when invalid), invalid_points (how many points are not valid) and
// points: an array of {frequency_hz, magnitude_ohm, phase_deg,
// resistance_ohm, reactance_ohm, valid (true or false), problem (null or
// PointProblemName), uncertainty_percent, synthesised_hz}, null for a value
// that is not finite. Point values and the temperature carry the CSV's
// digits, so all formats show the same numbers. The members of `extra` (e.g.
// sweep, fit, averages) are added; one with the name of a sweep member
// replaces it.
QJsonObject SweepJsonObject(const engine::MeasuredSweep &sweep, const QJsonObject &extra = {});
// What a measurement's JSON says about how it was made, for `extra`:
// "compensation": "open" when its points were corrected with the slot's
// open, else null; "averages": the number of sweeps it is the mean of. Both
// front ends add these to every measurement they write as JSON.
QJsonObject MeasurementJsonMembers(const engine::MeasuredSweep &sweep);
// The object as a whole JSON document, indented, UTF-8, ending in "\n".
QByteArray SweepJsonDocument(const engine::MeasuredSweep &sweep, const QJsonObject &extra = {});
// The object as one JSON Lines line: compact, ending in "\n".
QByteArray SweepJsonLine(const engine::MeasuredSweep &sweep, const QJsonObject &extra = {});

// What the format-independent writer needs beyond the sweep.
struct SweepFileOptions {
    TouchstoneHeader touchstone;
    QJsonObject jsonExtra;
};
// One sweep as a whole file in the given format: CsvDocument (no sweep
// number), TouchstoneDocument or SweepJsonDocument.
QByteArray SweepFileBytes(DataFormat format, const engine::MeasuredSweep &sweep,
                          const SweepFileOptions &options = {});

}  // namespace na::formats
