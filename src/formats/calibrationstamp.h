#pragma once
// What a measured sweep's file says about the calibration that corrected it:
// the chip temperature and time of the slot's calibration, and how far the
// sweep's chip temperature drifted from it. A reader of the file can then
// judge the sweep as the window's drift note does.

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace na::formats {

struct CalibrationStamp {
    std::optional<double> temperatureC;  // of the calibration sweep
    QDateTime time;                      // when the calibration was made
    std::optional<double> driftC;        // sweep minus calibration
};

// The stamp of a sweep with mean chip temperature `sweepC` corrected by a
// calibration made at `calibrationC` at `time`; the drift is none when
// either temperature is.
CalibrationStamp StampFor(std::optional<double> sweepC, std::optional<double> calibrationC, const QDateTime &time);

// The JSON members calibration_temperature_c, calibration_time (as the files
// write times) and temperature_drift_c, each null when unknown; numbers with
// the files' 10 significant digits.
QJsonObject CalibrationStampMembers(const CalibrationStamp &stamp);

// Touchstone comment lines: "calibration chip temperature: 25 C" and
// "calibration time: 2026-12-22T10:40:40Z", "unknown" where unknown.
QStringList CalibrationStampComments(const CalibrationStamp &stamp);

}  // namespace na::formats
