/*
 * Carries the temperature and time of a calibration, with the sweep's drift from it, into what is
 * written about the sweep. StampFor builds the stamp, and the two other functions render it as
 * JSON members or comment lines, with null or "unknown" for what is missing.
 */
#include "formats/calibrationstamp.h"

#include "analysis/drift.h"
#include "formats/sweepfile.h"

#include <QJsonValue>

#include <cmath>

namespace na::formats {

namespace {

// NaN and infinity count as unknown, since JSON has no number for them.
QJsonValue number(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QJsonValue(QJsonValue::Null);
    // The digits the other formats show for the same value.
    return DataNumberText(*value).toDouble();
}

}  // namespace

CalibrationStamp StampFor(std::optional<double> sweepC, std::optional<double> calibrationC, const QDateTime &time)
{
    return {calibrationC, time, analysis::TemperatureDrift(sweepC, calibrationC)};
}

QJsonObject CalibrationStampMembers(const CalibrationStamp &stamp)
{
    const QString time = UtcTimeText(stamp.time);
    return {
        {QStringLiteral("calibration_temperature_c"), number(stamp.temperatureC)},
        {QStringLiteral("calibration_time"), time.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(time)},
        {QStringLiteral("temperature_drift_c"), number(stamp.driftC)},
    };
}

QStringList CalibrationStampComments(const CalibrationStamp &stamp)
{
    const QString unknown = QStringLiteral("unknown");
    const QString time = UtcTimeText(stamp.time);
    // The drift is left out of these lines; only the JSON members carry it.
    return {
        QStringLiteral("calibration chip temperature: ")
            + (stamp.temperatureC ? QString::fromLatin1(DataNumberText(*stamp.temperatureC)) + QStringLiteral(" C")
                                  : unknown),
        QStringLiteral("calibration time: ") + (time.isEmpty() ? unknown : time),
    };
}

}  // namespace na::formats
