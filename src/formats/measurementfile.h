#pragma once
// A finished measurement as the file both front ends write: the window's
// 导出数据 and `measure` build it here, so the same sweep measured with the
// same calibration gives the same bytes in either, in every format.
//
// Beyond the sweep's own values the file says which program wrote it
// (Touchstone's first comment line), what the calibration that corrected it
// was (formats/calibrationstamp.h: JSON's calibration_temperature_c,
// calibration_time and temperature_drift_c, Touchstone's comment lines), how
// the measurement was made (MeasurementJsonMembers) and, when the command
// line fitted a circuit, the fit: JSON's "fit" member, a Touchstone comment
// line "fit {…}" (readers skip comments), never a CSV row.

#include "engine/calibration.h"
#include "engine/measurement.h"
#include "formats/calibrationstamp.h"
#include "formats/sweepfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace na::formats {

// The calibration a measurement was corrected with, as its file names it;
// unknown parts (an uncalibrated slot, a file without them) stay empty.
struct CalibrationContext {
    std::optional<double> temperatureC;
    QDateTime time;
};

// The context of a sweep on `slot` as `calibration` holds it now (empty for
// a slot not calibrated): taken when the sweep completes, before the slot
// can be calibrated anew.
CalibrationContext CalibrationContextOf(const engine::Calibration &calibration, const engine::SlotKey &slot);

// What a front end adds to a measurement's file.
struct MeasurementAddenda {
    // The fitted circuit as its JSON object: JSON's "fit" member and
    // Touchstone's "fit {…}" comment line; CSV leaves it out.
    std::optional<QJsonObject> fit;
    // Further JSON members (the verdict's "result"); one with the name of a
    // member above replaces it.
    QJsonObject jsonMembers;
};

// The Touchstone header of the program: engine::kProgramName and
// engine::kProgramVersion.
TouchstoneHeader ProgramTouchstoneHeader();

// The JSON members a measurement's object carries beyond SweepJsonObject's:
// the calibration stamp, MeasurementJsonMembers, the fit, then the addenda's
// members. A repeated run's lines add "sweep" to these.
QJsonObject MeasurementJsonExtra(const engine::MeasuredSweep &sweep, const CalibrationContext &calibration,
                                 const MeasurementAddenda &addenda = {});

// One finished measurement as a whole file in `format`.
QByteArray MeasurementFileBytes(DataFormat format, const engine::MeasuredSweep &sweep,
                                const CalibrationContext &calibration, const MeasurementAddenda &addenda = {});

}  // namespace na::formats
