/*
 * Subtracts a slot's calibration temperature from that of the sweep and turns the result into user
 * text, with DriftNote giving nothing for a drift that is small or unknown.
 */
#include "analysis/drift.h"

#include "engine/calibration.h"
#include "engine/measurement.h"
#include "numeric/numtext.h"

#include <QCoreApplication>

namespace na::analysis {

std::optional<double> SweepDrift(const engine::Calibration &calibration, const engine::MeasuredSweep &sweep)
{
    const engine::SlotKey slot = sweep.request.slot();
    // Checked first, so the stored temperature of an uncalibrated slot is not consulted.
    if (!calibration.isCalibrated(slot))
        return std::nullopt;
    return TemperatureDrift(sweep.temperatureC,
                            calibration.slotTemperature(int(slot.range), engine::DriveCode(slot.voltage, slot.gain)));
}

QString DriftText(double driftC)
{
    // The direction lives in the sentence chosen below, so -3.2 reads as a fall of 3.2.
    const QString degrees = numeric::FixedText(std::abs(driftC), 1);
    return (driftC < 0 ? QCoreApplication::translate("Drift", "芯片温度比校准时降低了 %1℃") : QCoreApplication::translate("Drift", "芯片温度比校准时升高了 %1℃")).arg(degrees);
}

QString DriftNoteText(double driftC) { return QCoreApplication::translate("Drift", "%1，建议重新校准").arg(DriftText(driftC)); }

std::optional<QString> DriftNote(std::optional<double> driftC)
{
    if (!DriftWorthNote(driftC))
        return std::nullopt;
    return DriftNoteText(*driftC);
}

}  // namespace na::analysis
