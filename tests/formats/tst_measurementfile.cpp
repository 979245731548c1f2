// A finished measurement's file as both front ends write it: the calibration
// that corrected it, the measurement's members and the fit, each where its
// format carries it, and never as a row of a CSV or a Touchstone data line.

#include "formats/measurementfile.h"

#include "sweepfixture.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

using namespace na;
using namespace na::formats;

namespace {

const CalibrationContext kCalibration{23.0, QDateTime(QDate(2026, 12, 22), QTime(9, 0, 0), QTimeZone::utc())};
const QJsonObject kFit{{"model", "series-rc"}, {"converged", false}, {"quality", "poor"}};

QList<QByteArray> lines(const QByteArray &bytes) { return bytes.split('\n'); }

}  // namespace

class TestMeasurementFile : public QObject {
    Q_OBJECT
private slots:
    // The fit in each format: CSV leaves it out, Touchstone has it as one
    // comment line after the calibration's, JSON as the "fit" member.
    void fitGoesWhereTheFormatCarriesIt()
    {
        const engine::MeasuredSweep sweep = fixture::Sweep();
        const MeasurementAddenda addenda{kFit, {}};

        QCOMPARE(MeasurementFileBytes(DataFormat::Csv, sweep, kCalibration, addenda), CsvDocument(sweep));

        const QByteArray touchstone = MeasurementFileBytes(DataFormat::Touchstone, sweep, kCalibration, addenda);
        const QList<QByteArray> t = lines(touchstone);
        const qsizetype calibrationTime = t.indexOf("! calibration time: 2026-12-22T09:00:00Z");
        QVERIFY2(calibrationTime > 0, touchstone.left(500).constData());
        QCOMPARE(t.at(calibrationTime - 1), QByteArray("! calibration chip temperature: 23 C"));
        QCOMPARE(t.at(calibrationTime + 1),
                 "! fit " + QJsonDocument(kFit).toJson(QJsonDocument::Compact));
        QVERIFY(t.at(calibrationTime + 2).startsWith("! synthesised frequencies"));
        // The fit adds that line and nothing else.
        QByteArray withoutFit = touchstone;
        withoutFit.replace("! fit " + QJsonDocument(kFit).toJson(QJsonDocument::Compact) + "\n", "");
        QCOMPARE(withoutFit, MeasurementFileBytes(DataFormat::Touchstone, sweep, kCalibration));

        const QJsonObject json =
            QJsonDocument::fromJson(MeasurementFileBytes(DataFormat::Json, sweep, kCalibration, addenda)).object();
        QCOMPARE(json.value("fit").toObject(), kFit);
        QCOMPARE(json.value("calibration_temperature_c").toDouble(), 23.0);
        QCOMPARE(json.value("calibration_time").toString(), QStringLiteral("2026-12-22T09:00:00Z"));
        QCOMPARE(json.value("temperature_drift_c").toDouble(), 2.5);  // the fixture's 25.5 °C
        QCOMPARE(json.value("averages").toInt(), 1);
        QVERIFY(json.contains("compensation"));
    }

    // The bytes are the format writers' own with the stamp and the members
    // added: a repeated run's JSON line is the same object with "sweep".
    void jsonLineCarriesTheSameMembers()
    {
        const engine::MeasuredSweep sweep = fixture::Sweep();
        const MeasurementAddenda addenda{kFit, {{"result", "pass"}}};
        QJsonObject extra = MeasurementJsonExtra(sweep, kCalibration, addenda);
        QCOMPARE(QJsonDocument(SweepJsonObject(sweep, extra)).toJson(QJsonDocument::Indented),
                 MeasurementFileBytes(DataFormat::Json, sweep, kCalibration, addenda));
        QCOMPARE(extra.value("result").toString(), QStringLiteral("pass"));
        QVERIFY(!extra.contains("sweep"));
    }

    // A slot not calibrated (or cleared since) names no calibration, even when
    // the slot still holds what it was once made with.
    void contextOfASlotNotCalibratedIsUnknown()
    {
        engine::Calibration calibration;
        const engine::SlotKey slot = fixture::Sweep().request.slot();
        const int range = int(slot.range);
        const int drive = engine::DriveCode(slot.voltage, slot.gain);
        QVERIFY(!CalibrationContextOf(calibration, slot).temperatureC);
        calibration.markDone(range, drive, kCalibration.temperatureC, kCalibration.time);
        const CalibrationContext made = CalibrationContextOf(calibration, slot);
        QCOMPARE(made.temperatureC, kCalibration.temperatureC);
        QCOMPARE(made.time, kCalibration.time);
        calibration.invalidate();  // a new start frequency: the slot keeps its values, not its mark
        const CalibrationContext none = CalibrationContextOf(calibration, slot);
        QVERIFY(!none.temperatureC && !none.time.isValid());
        const QJsonObject json =
            QJsonDocument::fromJson(MeasurementFileBytes(DataFormat::Json, fixture::Sweep(), none)).object();
        for (const char *member : {"calibration_temperature_c", "calibration_time", "temperature_drift_c"})
            QVERIFY2(json.value(member).isNull(), member);
        QVERIFY(MeasurementFileBytes(DataFormat::Touchstone, fixture::Sweep(), none)
                    .contains("! calibration chip temperature: unknown\n! calibration time: unknown\n"));
    }
};

QTEST_GUILESS_MAIN(TestMeasurementFile)
#include "tst_measurementfile.moc"
