// The MeasurementController on fake ports, with no widget: the order of its
// signals and what the model holds after a sweep, a cancel, a failure and a
// stall, automatic repetition and its delays, averaging, and the notes a
// sweep leaves (drift, out of range, doubtful calibration, the verdict).

#include "control/measurementcontroller.h"

#include "analysis/limits.h"
#include "control/instrument.h"
#include "protocol/wire.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/sweepstream.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace na;
using control::MeasurementController;
using Activity = control::MeasurementController::Activity;

using OptionalC = std::optional<double>;
using OptionalMs = std::optional<int>;
Q_DECLARE_METATYPE(OptionalC)
Q_DECLARE_METATYPE(OptionalMs)

namespace {

constexpr int kWait = 5000;  // bound of every event-loop wait

const char *activityName(Activity a)
{
    switch (a) {
    case Activity::Idle: return "idle";
    case Activity::Measuring: return "measuring";
    case Activity::Calibrating: return "calibrating";
    case Activity::Open: return "open";
    }
    return "?";
}

// The slot every sweep here uses: 10KΩ, 2Vp-p, X5.
engine::SweepRequest Request()
{
    engine::SweepRequest r;
    r.range = engine::Range::R10K;
    r.voltage = engine::Voltage::V2;
    r.gain = engine::Gain::X5;
    r.startHz = 5000;
    r.stepHz = 100;
    r.cycles = 30;
    return r;
}

// |Z| reads the standard times the ratio of its raw magnitude to the part's.
const double kPartOhm = 10000.0 * std::hypot(3000.0, 100.0) / 500.0;

// A whole sweep at `celsius` (none for nullopt) with the raw parts re, im at
// every point. A part of the default parts reads kPartOhm on a standard of
// 3000, -100 of the 10 kΩ range.
QByteArray Sweep(std::optional<double> celsius, int re = 300, int im = -400)
{
    return SweepStream([=](int) { return RawPoint{re, im}; }, engine::kSweepPointCount, celsius);
}

// A controller on fake ports that records what it says, in order.
struct Rig {
    platform::FakeSerialFactory serial;
    control::Instrument instrument{serial};
    engine::Calibration calibration;
    MeasurementController controller{instrument, calibration};
    QStringList events;
    int progressSweep = 0;  // of the last progress
    int progressPoints = 0;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

    Rig()
    {
        calibration.setStandardResistance(int(engine::Range::R10K), 10000);
        controller.session().setClock([this] { return now; });
        QObject::connect(&controller, &MeasurementController::activityChanged,
                         [this](Activity a) { events << QString::fromLatin1(activityName(a)); });
        QObject::connect(&controller, &MeasurementController::progress, [this](int sweep, int points) {
            // The first of each sweep of a run.
            if (sweep != progressSweep)
                events << QStringLiteral("progress %1").arg(sweep);
            progressSweep = sweep;
            progressPoints = points;
        });
        QObject::connect(&controller, &MeasurementController::activityChanged, [this](Activity a) {
            if (a != Activity::Idle)
                progressSweep = 0;
        });
        QObject::connect(&controller, &MeasurementController::noteChanged,
                         [this](const std::optional<analysis::StatusNote> &note) {
                             events << QStringLiteral("note ") + (note ? note->text : QStringLiteral("-"));
                         });
        QObject::connect(&controller, &MeasurementController::finished,
                         [this](engine::SweepKind kind) { events << QStringLiteral("finished %1").arg(int(kind)); });
        QObject::connect(&controller, &MeasurementController::cancelled, [this](bool meanKept) {
            events << (meanKept ? QStringLiteral("cancelled, mean kept") : QStringLiteral("cancelled"));
        });
        QObject::connect(&controller, &MeasurementController::failed,
                         [this](engine::SweepFailure f) { events << QStringLiteral("failed %1").arg(int(f)); });
        QObject::connect(&controller, &MeasurementController::stalled, [this] { events << QStringLiteral("stalled"); });
    }
    platform::FakeSerialControl &dataPort()
    {
        return static_cast<platform::FakeSerialControl &>(instrument.dataPort());
    }
    // A few bytes at a time, as the wire delivers them.
    void stream(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); i += 7)
            dataPort().inject(bytes.mid(i, 7));
    }
    void calibrate(std::optional<double> celsius, int re = 3000, int im = -100)
    {
        controller.calibrate(Request());
        stream(Sweep(celsius, re, im));
    }
    void measure(std::optional<double> celsius, int re = 300, int im = -400)
    {
        controller.measure(Request());
        stream(Sweep(celsius, re, im));
    }
    std::optional<QString> note()
    {
        const auto &n = controller.notes().note();
        return n ? std::optional<QString>(n->text) : std::nullopt;
    }
    // Writes of the single byte `byte` on the data port.
    int writesOf(std::uint8_t byte)
    {
        return int(dataPort().writes().count(QByteArray(1, char(byte))));
    }
};

const QString kWarmer8 = QStringLiteral("芯片温度比校准时升高了 8.0℃，建议重新校准");

}  // namespace

class TestMeasurementController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // A measurement from its request to its end: the signals in order, and
    // the model holding the calibrated sweep as the last complete one.
    void aMeasurementsSignalsInOrder()
    {
        Rig r;
        r.calibrate(25.0);
        QCOMPARE(r.events, QStringList({"calibrating", "progress 1", "note -", "finished 1", "idle"}));
        // The block that ends the sweep ends the progress: it held the last
        // two points at most.
        QVERIFY(r.progressPoints >= engine::kSweepPointCount - 2);
        r.events.clear();
        r.measure(25.0);
        QCOMPARE(r.events, QStringList({"measuring", "progress 1", "note -", "finished 0", "idle"}));
        QVERIFY(r.progressPoints >= engine::kSweepPointCount - 2);
        QCOMPARE(r.controller.activity(), Activity::Idle);
        const auto &sweep = r.controller.model().lastComplete();
        QVERIFY(sweep);
        QCOMPARE(sweep->request.slot(), Request().slot());
        QCOMPARE(sweep->temperatureC, OptionalC(25.0));
        QCOMPARE(sweep->time, r.now);
        for (int n : {0, 50, engine::kSweepPointCount - 1}) {
            QVERIFY(std::abs(sweep->magnitudeOhm.at(std::size_t(n)) - kPartOhm) < 1e-6);
            QCOMPARE(r.controller.model().rawParts(n).re, 300);
        }
        QVERIFY(!r.controller.repeatPending());
    }

    // Each sweep leaves the one note of highest priority; the checks read
    // the model's raw parts.
    void theNoteASweepLeaves_data()
    {
        QTest::addColumn<OptionalC>("calibrationC");
        QTest::addColumn<int>("calibrationRe");  // the standard's raw parts (im -100 or -3000)
        QTest::addColumn<int>("calibrationIm");
        QTest::addColumn<OptionalC>("measurementC");
        QTest::addColumn<int>("re");  // the part's raw parts
        QTest::addColumn<double>("limitMaxOhm");  // 0: no part test
        QTest::addColumn<QString>("note");        // empty: none

        QTest::newRow("a sound sweep leaves none") << OptionalC(25.0) << 3000 << -100 << OptionalC(25.0) << 300
                                                   << 0.0 << QString();
        QTest::newRow("8 degrees warmer: the drift") << OptionalC(25.0) << 3000 << -100 << OptionalC(33.0) << 300
                                                     << 0.0 << kWarmer8;
        QTest::newRow("no signal at all: out of range, over the drift")
            << OptionalC(25.0) << 3000 << -100 << OptionalC(33.0) << 0 << 0.0
            << MeasurementController::outOfRangeText();
        QTest::newRow("a good part: the verdict") << OptionalC(25.0) << 3000 << -100 << OptionalC(25.0) << 300
                                                  << 70000.0 << MeasurementController::passNoteText();
        QTest::newRow("a bad part: the verdict") << OptionalC(25.0) << 3000 << -100 << OptionalC(25.0) << 300
                                                 << 50000.0 << MeasurementController::failNoteText();
        QTest::newRow("the drift outranks the verdict") << OptionalC(25.0) << 3000 << -100 << OptionalC(33.0)
                                                        << 300 << 70000.0 << kWarmer8;
        QTest::newRow("a capacitor for a standard: doubtful calibration, not the drift")
            << OptionalC(25.0) << 100 << -3000 << std::optional<double>() << 300 << 0.0
            << MeasurementController::doubtfulCalibrationText();
    }
    void theNoteASweepLeaves()
    {
        QFETCH(OptionalC, calibrationC);
        QFETCH(int, calibrationRe);
        QFETCH(int, calibrationIm);
        QFETCH(OptionalC, measurementC);
        QFETCH(int, re);
        QFETCH(double, limitMaxOhm);
        QFETCH(QString, note);

        Rig r;
        if (limitMaxOhm > 0) {
            analysis::Limit limit;
            limit.atHz = 10000;
            limit.max = limitMaxOhm;
            r.controller.productionTest().setLimits({limit}, std::nullopt);
        }
        r.calibrate(calibrationC, calibrationRe, calibrationIm);
        QSignalSpy notes(&r.controller, &MeasurementController::noteChanged);
        const bool doubtful = calibrationIm == -3000;
        if (!doubtful) {
            r.measure(measurementC, re, re == 0 ? 0 : -400);
            QCOMPARE(r.controller.activity(), Activity::Idle);
        }
        QCOMPARE(r.note(), note.isEmpty() ? std::nullopt : std::optional<QString>(note));
        if (!doubtful) {
            // The last signal says what the notes say now.
            QVERIFY(!notes.isEmpty());
            const auto last = notes.last().at(0).value<std::optional<analysis::StatusNote>>();
            QCOMPARE(last ? std::optional<QString>(last->text) : std::nullopt, r.note());
        }
        QCOMPARE(r.controller.productionTest().tally().tested, limitMaxOhm > 0 && !doubtful ? 1 : 0);
    }

    // The out-of-range note of a sweep on the 10KΩ range says which setting
    // would read the load; the |Z| rule holds only for a calibrated slot,
    // saturation and silence for any.
    void theOutOfRangeNote_data()
    {
        QTest::addColumn<bool>("calibrate");
        QTest::addColumn<int>("re");  // the part's raw parts
        QTest::addColumn<int>("im");
        QTest::addColumn<QString>("note");  // empty: none
        const QString out = MeasurementController::outOfRangeText();
        QTest::newRow("600 kΩ, above ten times: 100KΩ") << true << 30 << -40 << out + QStringLiteral("（建议使用 100KΩ 量程）");
        QTest::newRow("saturated, reads 916 Ω: 1KΩ") << true << 32767 << -400 << out + QStringLiteral("（建议使用 1KΩ 量程）");
        QTest::newRow("no signal, no range reads an open") << true << 0 << 0 << out;
        QTest::newRow("uncalibrated, |Z| far above: no note") << false << 30 << -40 << QString();
        QTest::newRow("uncalibrated, saturated: the next range down")
            << false << 32767 << -400 << out + QStringLiteral("（建议使用 1KΩ 量程）");
        QTest::newRow("uncalibrated, no signal: the next range up")
            << false << 0 << 0 << out + QStringLiteral("（建议使用 100KΩ 量程）");
    }
    void theOutOfRangeNote()
    {
        QFETCH(bool, calibrate);
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(QString, note);
        Rig r;
        if (calibrate)
            r.calibrate(25.0);
        QSignalSpy finished(&r.controller, &MeasurementController::finished);
        r.measure(25.0, re, im);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(r.note(), note.isEmpty() ? std::nullopt : std::optional<QString>(note));
    }

    // The last measurement sweep on a calibrated slot: when it ended and
    // its drift from the calibration's 25 degrees, and the note it leaves.
    void theLastSweepOnASlot_data()
    {
        QTest::addColumn<bool>("calibrate");
        QTest::addColumn<OptionalC>("sweepC");
        QTest::addColumn<OptionalC>("driftC");  // as the slot remembers it
        QTest::addColumn<QString>("note");      // empty: none (of a drift)

        QTest::newRow("at the calibration's temperature") << true << OptionalC(25.0) << OptionalC(0.0) << QString();
        QTest::newRow("4.9 warmer is within") << true << OptionalC(29.90625) << OptionalC(4.90625) << QString();
        QTest::newRow("warmer still: its size") << true << OptionalC(35.5) << OptionalC(10.5)
                                                << QStringLiteral("芯片温度比校准时升高了 10.5℃，建议重新校准");
        QTest::newRow("much cooler: 降低了") << true << OptionalC(18.75) << OptionalC(-6.25)
                                             << QStringLiteral("芯片温度比校准时降低了 6.3℃，建议重新校准");
        QTest::newRow("a sweep without temperature fields: no drift") << true << OptionalC() << OptionalC()
                                                                      << QString();
        // Its |Z| means nothing: no note of a range either.
        QTest::newRow("a slot not calibrated has no last sweep, and no note") << false << OptionalC(40.0)
                                                                             << OptionalC() << QString();
    }
    void theLastSweepOnASlot()
    {
        QFETCH(bool, calibrate);
        QFETCH(OptionalC, sweepC);
        QFETCH(OptionalC, driftC);
        QFETCH(QString, note);
        Rig r;
        if (calibrate)
            r.calibrate(25.0);
        r.now = r.now.addSecs(60);
        r.measure(sweepC);
        QCOMPARE(r.note(), note.isEmpty() ? std::nullopt : std::optional<QString>(note));
        const auto last = r.controller.notes().lastSweep(Request().slot());
        QCOMPARE(last.has_value(), calibrate);
        if (last) {
            QCOMPARE(last->time, r.now);
            QCOMPARE(last->driftC, driftC);
        }
    }

    // A calibration of the slot answers its drift and a doubtful calibration.
    void calibratingAgainAnswersTheNotes()
    {
        Rig r;
        r.calibrate(25.0, 100, -3000);
        QCOMPARE(r.note(), MeasurementController::doubtfulCalibrationText());
        r.calibrate(25.0);
        QCOMPARE(r.note(), std::nullopt);
        r.measure(33.0);
        QCOMPARE(r.note(), kWarmer8);
        QCOMPARE(r.controller.notes().lastSweep(Request().slot())->driftC, OptionalC(8.0));
        r.calibrate(33.0);
        QCOMPARE(r.note(), std::nullopt);
        QVERIFY(!r.controller.notes().lastSweep(Request().slot()));
    }

    // The note is said after every sweep, also when it is the same as
    // before (a front end shows it again over a text written since); a
    // calibration of another slot leaves the drift of this one.
    void theNoteIsSaidAgainAndAnotherSlotKeepsIt()
    {
        Rig r;
        r.calibrate(25.0);
        r.measure(33.0);
        QSignalSpy notes(&r.controller, &MeasurementController::noteChanged);
        r.measure(33.0);
        QCOMPARE(notes.count(), 1);
        QCOMPARE(notes.at(0).at(0).value<std::optional<analysis::StatusNote>>()->text, kWarmer8);

        engine::SweepRequest other = Request();
        other.voltage = engine::Voltage::V1;
        r.controller.calibrate(other);
        r.stream(Sweep(33.0, 3000, -100));
        QVERIFY(r.calibration.isCalibrated(other.slot()));
        QCOMPARE(r.note(), kWarmer8);
        QCOMPARE(r.controller.notes().lastSweep(Request().slot())->driftC, OptionalC(8.0));
    }

    // The user's cancel: the cancel byte, the points kept, no verdict, and
    // the note of the sweep before stays.
    void aCancel()
    {
        Rig r;
        analysis::Limit limit;
        limit.atHz = 10000;
        limit.max = 70000;
        r.controller.productionTest().setLimits({limit}, std::nullopt);
        r.calibrate(25.0);
        r.measure(33.0);
        r.events.clear();
        r.controller.measure(Request());
        r.stream(Sweep(25.0, 600, -800).left(200));
        QCOMPARE(r.controller.activity(), Activity::Measuring);
        r.controller.cancel();
        QCOMPARE(r.events, QStringList({"measuring", "progress 1", "cancelled", "idle"}));
        QCOMPARE(r.writesOf(protocol::kCancel), 1);
        QCOMPARE(r.controller.productionTest().stage(), control::ProductionTest::Stage::NoVerdict);
        QCOMPARE(r.controller.productionTest().tally().tested, 1);
        QCOMPARE(r.note(), kWarmer8);
        // The points received are the new ones; the last complete sweep the one before.
        QCOMPARE(r.controller.model().rawParts(0).re, 600);
        QCOMPARE(r.controller.model().lastComplete()->temperatureC, OptionalC(33.0));
    }

    // A port that cannot open fails the sweep at once; the session keeps
    // the error it saw (the command line words it from there).
    void aPortThatCannotOpen()
    {
        Rig r;
        r.serial.setOpenError(1, platform::kErrPortInUse);
        r.controller.measure(Request());
        QCOMPARE(r.events, QStringList({"measuring", QStringLiteral("failed %1").arg(int(engine::SweepFailure::PortOpen)),
                                        "idle"}));
        QCOMPARE(r.controller.session().openErrorNumber(), platform::kErrPortInUse);
        QVERIFY(!r.controller.session().openErrorText().isEmpty());
        QVERIFY(!r.controller.model().lastComplete());
        // The next start forgets it.
        r.serial.setOpenError(1, 0);
        r.measure(25.0);
        QCOMPARE(r.controller.session().openErrorNumber(), 0);
        QVERIFY(r.controller.session().openErrorText().isEmpty());
    }

    // A silent instrument: the watchdog cancels, and says so after the end.
    void aStall()
    {
        Rig r;
        r.controller.setRepeat(0);
        r.controller.measure(Request());
        r.stream(Sweep(25.0).left(40));
        QVERIFY(r.controller.watchdog().isArmed());
        r.events.clear();
        r.controller.watchdog().onSilence();
        QCOMPARE(r.events, QStringList({"cancelled", "idle", "stalled"}));
        QCOMPARE(r.writesOf(protocol::kCancel), 1);
        QVERIFY(!r.controller.repeatPending());
        // What it still sends is not decoded.
        r.stream(Sweep(25.0).mid(40));
        QVERIFY(!r.controller.model().lastComplete());
        QCOMPARE(r.controller.activity(), Activity::Idle);
    }

    // The repetition's delays: the interval + 100 ms before the first sweep,
    // + 2 ms after each completed measurement, as a timer's whole
    // milliseconds rounded half to even; none below 0, nothing too large.
    void repeatDelays_data()
    {
        QTest::addColumn<double>("intervalMs");
        QTest::addColumn<double>("extraMs");
        QTest::addColumn<OptionalMs>("delayMs");
        QTest::newRow("first sweep: interval + 100") << 1000.0 << 100.0 << OptionalMs(1100);
        QTest::newRow("after a sweep: interval + 2") << 1000.0 << 2.0 << OptionalMs(1002);
        QTest::newRow("a half rounds to even, down") << 0.5 << 2.0 << OptionalMs(2);
        QTest::newRow("a half rounds to even, up") << 1.5 << 2.0 << OptionalMs(4);
        QTest::newRow("a negative delay is none") << -500.0 << 2.0 << OptionalMs(0);
        QTest::newRow("the largest timer delay") << 2147483545.0 << 2.0 << OptionalMs(2147483547);
        QTest::newRow("beyond a timer") << 2147483600.0 << 100.0 << OptionalMs();
        QTest::newRow("far below a timer") << -3e9 << 100.0 << OptionalMs();
    }
    void repeatDelays()
    {
        QFETCH(double, intervalMs);
        QFETCH(double, extraMs);
        QFETCH(OptionalMs, delayMs);
        QCOMPARE(MeasurementController::repeatDelayMs(intervalMs, extraMs), delayMs);
    }

    // Automatic analysis: the first sweep after its delay, the next after
    // each completed measurement, from the source of requests; a cancel and
    // a calibration start nothing, and switching it off drops the pending one.
    void repetition()
    {
        Rig r;
        r.calibrate(25.0);
        int asked = 0;
        r.controller.setRepeatRequest([&asked]() -> std::optional<engine::SweepRequest> {
            ++asked;
            return Request();
        });
        QVERIFY(r.controller.setRepeat(0));
        QCOMPARE(r.controller.repeatTimer().interval(), 100);
        QVERIFY(r.controller.repeatPending());
        QSignalSpy activity(&r.controller, &MeasurementController::activityChanged);
        QVERIFY(activity.wait(kWait));
        QCOMPARE(activity.last().at(0).value<Activity>(), Activity::Measuring);
        QCOMPARE(asked, 1);
        r.stream(Sweep(25.0));
        QCOMPARE(r.controller.activity(), Activity::Idle);
        QVERIFY(r.controller.repeatPending());
        QCOMPARE(r.controller.repeatTimer().interval(), 2);
        r.controller.setRepeatInterval(40);  // a new interval from the next sweep on
        QVERIFY(activity.wait(kWait));
        QCOMPARE(asked, 2);
        r.stream(Sweep(25.0));
        QCOMPARE(r.controller.repeatTimer().interval(), 42);
        // A measurement by hand drops the pending one; its cancel starts nothing.
        r.controller.measure(Request());
        QVERIFY(!r.controller.repeatPending());
        r.controller.cancel();
        QVERIFY(!r.controller.repeatPending());
        // A calibration is no measurement to repeat.
        r.calibrate(25.0);
        QVERIFY(!r.controller.repeatPending());
        // A source with nothing to measure ends the run.
        r.controller.setRepeatRequest([] { return std::optional<engine::SweepRequest>(); });
        r.measure(25.0);
        QVERIFY(r.controller.repeatPending());
        r.controller.setRepeat(std::nullopt);
        QVERIFY(!r.controller.repeatPending());
        QVERIFY(!r.controller.repeats());
        r.measure(25.0);
        QVERIFY(!r.controller.repeatPending());
    }

    // An interval too large for the first delay starts nothing but stays on;
    // one too large after a sweep says so.
    void repetitionTooLarge()
    {
        Rig r;
        r.calibrate(25.0);
        QSignalSpy tooLarge(&r.controller, &MeasurementController::repeatIntervalTooLarge);
        QVERIFY(!r.controller.setRepeat(2147483600.0));
        QVERIFY(!r.controller.repeatPending());
        QVERIFY(r.controller.repeats());
        r.measure(25.0);
        QCOMPARE(tooLarge.count(), 0);
        QCOMPARE(r.controller.repeatTimer().interval(), 2147483602);
        r.controller.setRepeatInterval(2147483646.0);
        r.controller.measure(Request());
        r.stream(Sweep(25.0));
        QCOMPARE(tooLarge.count(), 1);
        QVERIFY(!r.controller.repeatPending());
    }

    // Averaging: the run's sweeps in the progress, one end, and the model
    // holding the mean. Raw parts 1, 2 and 3 times the default read 1, 1/2
    // and 1/3 of kPartOhm at one phase; the raw parts are averaged before
    // they are calibrated, so the mean reads 1/2 of it (not the 11/18 that
    // averaging the three impedances would give).
    void averaging()
    {
        Rig r;
        r.calibrate(25.0);
        r.controller.setAverages(3);
        QCOMPARE(r.controller.averages(), 3);
        r.events.clear();
        r.controller.measure(Request());
        for (int k = 1; k <= 3; ++k)
            r.stream(Sweep(25.0, 300 * k, -400 * k));
        QCOMPARE(r.events, QStringList({"measuring", "progress 1", "progress 2", "progress 3", "note -",
                                        "finished 0", "idle"}));
        const auto &sweep = r.controller.model().lastComplete();
        QVERIFY(sweep);
        QCOMPARE(sweep->averages, 3);
        for (int n : {0, engine::kSweepPointCount - 1})
            QVERIFY(std::abs(sweep->magnitudeOhm.at(std::size_t(n)) - kPartOhm / 2) < 1e-6);
        // A cancel after a complete sweep keeps the mean of those completed.
        r.events.clear();
        r.controller.measure(Request());
        r.stream(Sweep(25.0, 900, -1200));
        r.controller.cancel();
        QCOMPARE(r.events.last(2), QStringList({"cancelled, mean kept", "idle"}));
        QCOMPARE(r.controller.model().lastComplete()->averages, 1);
        QVERIFY(std::abs(r.controller.model().lastComplete()->magnitudeOhm[0] - kPartOhm / 3) < 1e-6);
    }

    // The open compensation's sweep is its own activity, judged by no check.
    void anOpen()
    {
        Rig r;
        r.calibrate(25.0);
        r.events.clear();
        r.controller.measureOpen(Request());
        r.stream(Sweep(25.0));
        QCOMPARE(r.events, QStringList({"open", "progress 1", "finished 2", "idle"}));
        QCOMPARE(r.note(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestMeasurementController)
#include "tst_measurementcontroller.moc"
