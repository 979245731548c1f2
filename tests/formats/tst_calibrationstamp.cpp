/*
 * Checks how a sweep's chip temperature, the calibration's temperature and its time become a
 * stamp, and how that stamp is written in two forms. StampFor builds the stamp once per row; the
 * same stamp is then turned into JSON members and into comment lines, so both outputs must agree
 * on what is known. The drift is the sweep temperature minus the calibration temperature, and it
 * appears in the JSON but not in the comments.
 */
#include "formats/calibrationstamp.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

using namespace na::formats;

using OptionalC = std::optional<double>;
// The test table keeps its columns as metatypes, so the optional must be declared before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(OptionalC)

namespace {

const QDateTime kMorning(QDate(2026, 12, 22), QTime(8, 15, 30), QTimeZone::utc());

}  // namespace

class TestCalibrationStamp : public QObject {
    Q_OBJECT
private slots:
    void stamp_data()
    {
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("json");      // the three members, compact
        QTest::addColumn<QStringList>("comments");

        QTest::newRow("calibrated at 25, measured at 33")
            << OptionalC(33.0) << OptionalC(25.0) << kMorning
            << QByteArray(R"({"calibration_temperature_c":25,"calibration_time":"2026-12-22T08:15:30Z","temperature_drift_c":8})")
            << QStringList{"calibration chip temperature: 25 C", "calibration time: 2026-12-22T08:15:30Z"};
        QTest::newRow("a cooler sweep drifts below zero")
            << OptionalC(18.75) << OptionalC(25.0078125) << kMorning
            << QByteArray(R"({"calibration_temperature_c":25.0078125,"calibration_time":"2026-12-22T08:15:30Z","temperature_drift_c":-6.2578125})")
            << QStringList{"calibration chip temperature: 25.0078125 C", "calibration time: 2026-12-22T08:15:30Z"};
        // In binary doubles 33.3 - 28.3 comes out slightly below 5, yet the JSON must hold a plain
        // 5.
        QTest::newRow("the subtraction's rounding is not written")
            << OptionalC(33.3) << OptionalC(28.3) << kMorning
            << QByteArray(R"({"calibration_temperature_c":28.3,"calibration_time":"2026-12-22T08:15:30Z","temperature_drift_c":5})")
            << QStringList{"calibration chip temperature: 28.3 C", "calibration time: 2026-12-22T08:15:30Z"};
        QTest::newRow("sweep without temperature: the drift is null")
            << OptionalC() << OptionalC(25.0) << kMorning
            << QByteArray(R"({"calibration_temperature_c":25,"calibration_time":"2026-12-22T08:15:30Z","temperature_drift_c":null})")
            << QStringList{"calibration chip temperature: 25 C", "calibration time: 2026-12-22T08:15:30Z"};
        // Without a calibration temperature there is no drift even though the sweep has 33; an
        // invalid QDateTime becomes null in the JSON and "unknown" in the comments.
        QTest::newRow("calibration from an older file: nothing known")
            << OptionalC(33.0) << OptionalC() << QDateTime()
            << QByteArray(R"({"calibration_temperature_c":null,"calibration_time":null,"temperature_drift_c":null})")
            << QStringList{"calibration chip temperature: unknown", "calibration time: unknown"};
    }
    void stamp()
    {
        QFETCH(OptionalC, sweepC);
        QFETCH(OptionalC, calibrationC);
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, json);
        QFETCH(QStringList, comments);

        const CalibrationStamp s = StampFor(sweepC, calibrationC, time);
        // QJsonObject keeps its keys sorted, so the compact text has a fixed order and can be
        // compared byte for byte.
        QCOMPARE(QJsonDocument(CalibrationStampMembers(s)).toJson(QJsonDocument::Compact), json);
        QCOMPARE(CalibrationStampComments(s), comments);
    }
};

QTEST_GUILESS_MAIN(TestCalibrationStamp)
#include "tst_calibrationstamp.moc"
