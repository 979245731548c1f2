/*
 * Compares a sweep's temperature with that of its calibration slot and words the difference;
 * SweepDrift's result can be passed straight to DriftNote, which returns nothing for an unknown or
 * small drift.
 */
#include "analysis/drift.h"

#include "engine/calibration.h"
#include "engine/measurement.h"
#include "numeric/numtext.h"

namespace na::analysis {

std::optional<double> SweepDrift(const engine::Calibration &calibration, const engine::MeasuredSweep &sweep)
{
    const engine::SlotKey slot = sweep.request.slot();
    if (!calibration.isCalibrated(slot))
        return std::nullopt;
    // The calibration temperature is looked up by range index and by the drive code of voltage and
    // gain.
    return TemperatureDrift(sweep.temperatureC,
                            calibration.slotTemperature(int(slot.range), engine::DriveCode(slot.voltage, slot.gain)));
}

QString DriftText(double driftC)
{
    // The sign goes into the verb and the number is absolute: -3.2 reads "降低了 3.2".
    const QString change = driftC < 0 ? QStringLiteral("降低了 ") : QStringLiteral("升高了 ");
    return QStringLiteral("芯片温度比校准时") + change + numeric::FixedText(std::abs(driftC), 1) + QStringLiteral("℃");
}

QString DriftNoteText(double driftC) { return DriftText(driftC) + QStringLiteral("，建议重新校准"); }

std::optional<QString> DriftNote(std::optional<double> driftC)
{
    if (!DriftWorthNote(driftC))
        return std::nullopt;
    return DriftNoteText(*driftC);
}

}  // namespace na::analysis
