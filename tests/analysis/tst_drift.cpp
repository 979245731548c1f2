/*
 * Checks the temperature drift between a calibration and a later sweep, whether it deserves a note
 * or exceeds a limit, and which note is shown in the end. Temperatures are optional, and one
 * missing on either side makes the drift unknown, which raises no note and exceeds no limit.
 * TemperatureDrift feeds DriftNote, whose text competes with the range note in ChooseStatusNote.
 * SweepDrift adds the step before that, finding the calibration that belongs to the sweep's slot.
 */
#include "analysis/drift.h"
#include "analysis/statusnote.h"
#include "engine/calibration.h"

#include <QTimeZone>
#include <QtTest>

#include <optional>

using namespace na;

using OptionalC = std::optional<double>;
// Makes the optional known to Qt's meta-type system so that table columns can carry it. The macro
// has to stand outside any namespace and ahead of the first addColumn or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(OptionalC)

class TestDrift : public QObject {
    Q_OBJECT
private slots:
    void drift_data()
    {
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::addColumn<OptionalC>("driftC");
        QTest::addColumn<bool>("note");

        // 29.9 - 25.0 is not exactly 4.9 in binary, which is why the test compares the drift with
        // a tolerance.
        QTest::newRow("4.9 degrees warmer: below the threshold") << OptionalC(29.9) << OptionalC(25.0)
                                                                 << OptionalC(4.9) << false;
        // Both temperatures and their difference are exact in binary, so this row hits the
        // threshold itself and shows that it is inclusive.
        QTest::newRow("5.0 degrees warmer: the threshold itself counts")
            << OptionalC(30.0) << OptionalC(25.0) << OptionalC(5.0) << true;
        QTest::newRow("8 degrees warmer") << OptionalC(33.0) << OptionalC(25.0) << OptionalC(8.0)
                                          << true;
        QTest::newRow("6.25 degrees cooler: the size counts, not the sign")
            << OptionalC(18.75) << OptionalC(25.0) << OptionalC(-6.25) << true;
        QTest::newRow("4.9 degrees cooler") << OptionalC(20.1) << OptionalC(25.0) << OptionalC(-4.9)
                                            << false;
        // The difference comes out just under 5.0, so a bare comparison with the threshold would
        // stay silent. The decision needs some slack, but less than the 0.1 degrees that keep the
        // 4.9 rows quiet.
        QTest::newRow("33.3 - 28.3 misses 5.0 only by rounding")
            << OptionalC(33.3) << OptionalC(28.3) << OptionalC(5.0) << true;
        QTest::newRow("calibration without temperature") << OptionalC(40.0) << OptionalC()
                                                         << OptionalC() << false;
        QTest::newRow("sweep without temperature fields") << OptionalC() << OptionalC(25.0)
                                                          << OptionalC() << false;
        QTest::newRow("neither has a temperature") << OptionalC() << OptionalC() << OptionalC()
                                                   << false;
    }
    void drift()
    {
        QFETCH(OptionalC, sweepC);
        QFETCH(OptionalC, calibrationC);
        QFETCH(OptionalC, driftC);
        QFETCH(bool, note);

        // The sweep comes first, so a positive drift means the chip is warmer than at calibration:
        // 33 - 25 = +8.
        const OptionalC d = analysis::TemperatureDrift(sweepC, calibrationC);
        // Ends the test when only one side has a value, which makes it valid to dereference d
        // below whenever driftC is set.
        QCOMPARE(d.has_value(), driftC.has_value());
        if (driftC)
            QVERIFY2(std::abs(*d - *driftC) < 1e-9, qPrintable(QString::number(*d, 'g', 17)));
        // Takes the optional as it is; an unknown drift has to answer false.
        QCOMPARE(analysis::DriftWorthNote(d), note);
    }

    // --max-drift: only a drift larger than the limit, either sign, exceeds it.
    void driftExceeds_data()
    {
        QTest::addColumn<OptionalC>("driftC");
        QTest::addColumn<double>("limitC");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("8 beyond 5") << OptionalC(8.0) << 5.0 << true;
        QTest::newRow("-8 beyond 5: the size counts") << OptionalC(-8.0) << 5.0 << true;
        // Here the limit itself is still allowed, unlike the note's threshold: a drift of exactly
        // 5.0 raises the note but does not exceed a limit of 5.
        QTest::newRow("5 at the limit is not beyond it") << OptionalC(5.0) << 5.0 << false;
        QTest::newRow("33.3 - 28.3 is 5 as it reads") << OptionalC(33.3 - 28.3) << 5.0 << false;
        QTest::newRow("5.01 is beyond 5") << OptionalC(5.01) << 5.0 << true;
        QTest::newRow("any drift is beyond 0") << OptionalC(0.1) << 0.0 << true;
        QTest::newRow("no drift at limit 0") << OptionalC(0.0) << 0.0 << false;
        // Even the strictest limit lets an unknown drift pass, so a caller who must have a
        // temperature has to check for it separately.
        QTest::newRow("an unknown drift exceeds nothing") << OptionalC() << 0.0 << false;
    }
    void driftExceeds()
    {
        QFETCH(OptionalC, driftC);
        QFETCH(double, limitC);
        QFETCH(bool, exceeds);
        QCOMPARE(analysis::DriftExceeds(driftC, limitC), exceeds);
    }

    // What the status panel says after a sweep: the drift sentence in the
    // user's number format, or the out-of-range note, which wins.
    void panelNote_data()
    {
        // The calibration column comes first in this table, while drift_data starts with the
        // sweep. Swapping two values here turns a warmer chip into a cooler one.
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<bool>("outOfRange");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("note");  // empty: no note

        const QString warmer8 = QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准");
        const QString outOfRange = QStringLiteral("超出量程，请选择合适的量程");
        QTest::newRow("4.9 warmer: nothing") << OptionalC(25.0) << OptionalC(29.9) << false << "zh_CN" << QString();
        QTest::newRow("5.0 warmer: the note at the threshold")
            << OptionalC(25.0) << OptionalC(30.0) << false << "zh_CN"
            << QStringLiteral("芯片温度比校准时升高了 5.0℃，建议重新校准");
        // One decimal is kept even for whole degrees, so the text has 8.0.
        QTest::newRow("8 warmer reads 8.0, not 8") << OptionalC(25.0) << OptionalC(33.0) << false << "zh_CN" << warmer8;
        // The sign goes into the wording, 升高了 for a rise and 降低了 for a fall, and the number is the
        // bare size. 6.25 lies halfway between 6.2 and 6.3 and is expected to round up.
        QTest::newRow("6.25 cooler: 降低了, the size rounded to 6.3")
            << OptionalC(25.0) << OptionalC(18.75) << false << "zh_CN"
            << QStringLiteral("芯片温度比校准时降低了 6.3℃，建议重新校准");
        QTest::newRow("a German user reads a decimal comma")
            << OptionalC(25.0) << OptionalC(18.75) << false << "de_DE"
            << QStringLiteral("芯片温度比校准时降低了 6,3℃，建议重新校准");
        QTest::newRow("calibration without temperature: nothing")
            << OptionalC() << OptionalC(40.0) << false << "zh_CN" << QString();
        QTest::newRow("sweep without temperature fields: nothing")
            << OptionalC(25.0) << OptionalC() << false << "zh_CN" << QString();
        // The drift of 8 degrees would earn a note on its own, so this row has two candidates and
        // tests the priority between them.
        QTest::newRow("out of range and drifted: the range note wins")
            << OptionalC(25.0) << OptionalC(33.0) << true << "zh_CN" << outOfRange;
        QTest::newRow("out of range without drift") << OptionalC(25.0) << OptionalC(25.0) << true << "zh_CN"
                                                    << outOfRange;
    }
    void panelNote()
    {
        QFETCH(OptionalC, calibrationC);
        QFETCH(OptionalC, sweepC);
        QFETCH(bool, outOfRange);
        QFETCH(QString, locale);
        QFETCH(QString, note);

        // Has to be set before DriftNote runs, because the number is written into the sentence
        // there.
        QLocale::setDefault(QLocale(locale));
        std::vector<analysis::StatusNote> candidates;
        // The drift is offered first, so a rule that takes the first candidate fails.
        if (const auto drift = analysis::DriftNote(analysis::TemperatureDrift(sweepC, calibrationC)))
            candidates.push_back({analysis::StatusNoteKind::Drift, *drift});
        // Added independently of the drift, so a row can offer no candidate, one, or both.
        if (outOfRange)
            candidates.push_back({analysis::StatusNoteKind::OutOfRange, QStringLiteral("超出量程，请选择合适的量程")});
        // With no candidates the result is empty, which the comparison below turns into an empty
        // string to match the rows without a note.
        const std::optional<analysis::StatusNote> shown = analysis::ChooseStatusNote(candidates);
        // Goes back to the C locale, not to the one found on entry, and does so before the
        // comparison can return early.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(shown ? shown->text : QString(), note);
    }

    // Between equal kinds the order of the candidates decides, so callers have to add the note
    // they prefer first.
    void twoNotesOfOneKind_keepTheFirst()
    {
        const std::vector<analysis::StatusNote> candidates{{analysis::StatusNoteKind::Drift, "a"},
                                                           {analysis::StatusNoteKind::Drift, "b"}};
        QCOMPARE(analysis::ChooseStatusNote(candidates)->text, QStringLiteral("a"));
    }

    // A sweep's drift counts against its own slot's calibration only.
    void sweepDrift_data()
    {
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<OptionalC>("calibrationC");
        // The number is cast to engine::Range, so it depends on the order of that enum: the rows
        // take 1 as the calibrated 10K range and 0 as a different one.
        QTest::addColumn<int>("sweepRange");  // the slot calibrated is 10K, 2Vp-p, X5
        QTest::addColumn<OptionalC>("driftC");

        QTest::newRow("its slot, 25 then 33") << true << OptionalC(25.0) << 1 << OptionalC(8.0);
        QTest::newRow("another range's slot is not calibrated") << true << OptionalC(25.0) << 0 << OptionalC();
        QTest::newRow("slot calibrated without temperature") << true << OptionalC() << 1 << OptionalC();
        // The calibration is marked done with 25 degrees and then invalidated, so a temperature
        // left over from it must not produce a drift.
        QTest::newRow("slot's calibration invalidated") << false << OptionalC(25.0) << 1 << OptionalC();
    }
    void sweepDrift()
    {
        QFETCH(bool, calibrated);
        QFETCH(OptionalC, calibrationC);
        QFETCH(int, sweepRange);
        QFETCH(OptionalC, driftC);

        engine::Calibration calibration;
        const engine::SlotKey slot{engine::Range::R10K, engine::Voltage::V2, engine::Gain::X5};
        // The slot is stored under its range and a drive code made from voltage and gain together,
        // so a sweep has to agree in all of them to find it.
        calibration.markDone(int(slot.range), engine::DriveCode(slot.voltage, slot.gain), calibrationC,
                             QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
        if (!calibrated)
            calibration.invalidate();
        engine::MeasuredSweep sweep;
        // Only the range is set; the other request fields keep their defaults, and the first row
        // relies on those matching the drive calibrated above.
        sweep.request.range = engine::Range(sweepRange);
        sweep.temperatureC = 33.0;
        // Compares the optionals directly, without a tolerance. That works because 33 - 25 = 8 is
        // exact in binary; fractional temperatures in new rows might need one.
        QCOMPARE(analysis::SweepDrift(calibration, sweep), driftC);
    }
};

// Creates a core application without any GUI, so the tests run on machines that have no display.
QTEST_GUILESS_MAIN(TestDrift)
#include "tst_drift.moc"
