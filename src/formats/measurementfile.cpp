/*
 * Gathers what goes into a measurement file beside the sweep data and hands it to SweepFileBytes.
 * The calibration's temperature and time become a stamp, which enters Touchstone files as comment
 * lines and JSON files as members, so both tell the same story. Addenda such as a fit are added
 * last.
 */
#include "formats/measurementfile.h"

#include "engine/version.h"

#include <QJsonDocument>

namespace na::formats {

namespace {

CalibrationStamp stampOf(const engine::MeasuredSweep &sweep, const CalibrationContext &calibration)
{
    return StampFor(sweep.temperatureC, calibration.temperatureC, calibration.time);
}

// A key already present is overwritten, so the order of calls decides which value wins.
void insertAll(QJsonObject &into, const QJsonObject &members)
{
    for (auto it = members.begin(); it != members.end(); ++it)
        into.insert(it.key(), it.value());
}

}  // namespace

CalibrationContext CalibrationContextOf(const engine::Calibration &calibration, const engine::SlotKey &slot)
{
    // The empty context makes the stamp's calibration values unknown.
    if (!calibration.isCalibrated(slot))
        return {};  // a cleared slot may still hold what it was made with
    const int range = int(slot.range);
    const int drive = engine::DriveCode(slot.voltage, slot.gain);
    return {calibration.slotTemperature(range, drive), calibration.slotTime(range, drive)};
}

TouchstoneHeader ProgramTouchstoneHeader()
{
    TouchstoneHeader header;
    header.programName = QString::fromLatin1(engine::kProgramName);
    header.programVersion = QString::fromLatin1(engine::kProgramVersion);
    return header;
}

// Merges from the stamp to the sweep's members, the fit and the caller's members. On a shared key
// the later one stays, so the caller's members can replace any of the others.
QJsonObject MeasurementJsonExtra(const engine::MeasuredSweep &sweep, const CalibrationContext &calibration,
                                 const MeasurementAddenda &addenda)
{
    QJsonObject extra = CalibrationStampMembers(stampOf(sweep, calibration));
    insertAll(extra, MeasurementJsonMembers(sweep));
    if (addenda.fit)
        extra.insert(QStringLiteral("fit"), *addenda.fit);
    insertAll(extra, addenda.jsonMembers);
    return extra;
}

// Only the options of the chosen format are filled; a format that is neither Touchstone nor JSON
// is written with the defaults.
QByteArray MeasurementFileBytes(DataFormat format, const engine::MeasuredSweep &sweep,
                                const CalibrationContext &calibration, const MeasurementAddenda &addenda)
{
    SweepFileOptions options;
    if (format == DataFormat::Touchstone) {
        options.touchstone = ProgramTouchstoneHeader();
        options.touchstone.comments += CalibrationStampComments(stampOf(sweep, calibration));
        // Compact JSON holds no line breaks, so the whole fit stays within one comment entry.
        if (addenda.fit)
            options.touchstone.comments +=
                QStringLiteral("fit ") + QString::fromUtf8(QJsonDocument(*addenda.fit).toJson(QJsonDocument::Compact));
    } else if (format == DataFormat::Json) {
        options.jsonExtra = MeasurementJsonExtra(sweep, calibration, addenda);
    }
    return SweepFileBytes(format, sweep, options);
}

}  // namespace na::formats
