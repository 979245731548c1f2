#pragma once
// The calibration file: every calibrated slot with the sweep geometry it was
// made for, as UTF-8 JSON:
//
//   { "format": "network-analyser-calibration", "version": 1,
//     "start_hz": 5000, "step_hz": 100, "cycles": 30,
//     "slots": [ { "range": "10KΩ", "voltage": "2Vp-p", "gain": "X5",
//                  "standard_ohm": 10000, "temperature_c": 25.5 | null,
//                  "time": "2026-12-22T10:40:40Z" | null,
//                  "magnitude_factor": [104 numbers],
//                  "phase_offset_deg": [104 numbers],
//                  "open": null | [104 entries, each [re, im] or null] } ] }
//
// Numbers are written exactly (the shortest text that reads back the same
// double), so a loaded calibration gives the readouts the saved one gave.

#include "engine/measurement.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace na::formats {

inline constexpr char kCalibrationFormatName[] = "network-analyser-calibration";
inline constexpr int kCalibrationFormatVersion = 1;

// The whole file, indented. Slots are written in slot order (range, then
// drive code) whatever their order in the set. Times are kept to the second.
// A value that is not finite is written null, which the reader refuses for a
// factor or offset and reads as "not measured" for an open point.
QByteArray CalibrationFileBytes(const engine::CalibrationSet &set);

// Why a calibration file was refused.
enum class CalibrationFault {
    None,
    Unreadable,        // the file cannot be opened or read
    Empty,             // no bytes, or blanks only
    NotJson,           // not JSON
    Truncated,         // JSON that ends before it is complete
    WrongFormat,       // JSON, but no calibration file (other or no format name, not an object)
    NewerVersion,      // made by a newer program
    MissingMember,     // a required member is absent
    WrongType,         // a member of the wrong JSON type
    InvalidValue,      // right type, unusable value (time that is no ISO 8601 time, cycles outside 0..255)
    UnknownSelector,   // a range, voltage or gain text this program does not know
    WrongPointCount,   // a list that does not hold 104 entries
    NonFiniteValue,    // a factor or offset that is null or not finite
    NonPositiveValue,  // a magnitude factor or standard resistance that is not above 0
    OutOfRange,        // a standard outside its range's span (StandardSpan), a phase offset beyond ±180°
    DuplicateSlot,     // the same range x voltage x gain listed twice
};

// What reading gave: the set, or the fault and a Chinese message that names
// the file and what is wrong. Never a part of a file.
struct CalibrationReadResult {
    std::optional<engine::CalibrationSet> set;
    CalibrationFault fault = CalibrationFault::None;
    QString message;  // empty on success

    explicit operator bool() const { return set.has_value(); }
};

// Reads the bytes of a calibration file; `fileName` is the name the message
// gives. Members this version does not know are ignored; a missing
// temperature_c, time or open reads as none. Slots keep the file's order.
CalibrationReadResult ReadCalibration(const QByteArray &bytes, const QString &fileName);
// Reads a calibration file from disk; the message names `path` as given.
CalibrationReadResult ReadCalibrationFile(const QString &path);

// Puts `slot` into `set`: replaces the entry for the same range x voltage x
// gain in its place, or appends it.
void AddOrReplaceSlot(engine::CalibrationSet &set, const engine::SlotCalibration &slot);

// The sweep geometry a calibration is made for.
enum class GeometryField { Start, Step, Cycles };

// The fields in which `set` and `request` differ (exact comparison), in the
// order start, step, cycles; empty when the set was made for the request's
// sweep. A front end that only needs start and step ignores Cycles.
std::vector<GeometryField> GeometryDifferences(const engine::CalibrationSet &set,
                                               const engine::SweepRequest &request);
// The listed differences in Chinese, one clause each, e.g.
// "起始频率 文件为 5000 Hz，本次为 6000 Hz；建立周期 文件为 30，本次为 20".
QString GeometryDifferenceText(const engine::CalibrationSet &set, const engine::SweepRequest &request,
                               const std::vector<GeometryField> &fields);

}  // namespace na::formats
