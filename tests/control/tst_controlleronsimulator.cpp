// The MeasurementController on the simulated instrument's pseudo-terminal,
// over the real serial control and no widget: a calibration and a
// measurement that read the load, a cancel at an exact point, and a line
// that hangs up in a sweep.

#include "control/measurementcontroller.h"

#include "control/instrument.h"
#include "engine/calibration.h"
#include "platform/serialcontrol.h"
#include "sim/ptyinstrument.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace na;
using control::MeasurementController;
using Activity = control::MeasurementController::Activity;

namespace {

constexpr int kWait = 10000;  // bound of every event-loop wait

// The simulator's 1 kΩ range and its defaults.
engine::SweepRequest Request()
{
    engine::SweepRequest r;
    r.range = engine::Range::R1K;
    r.startHz = 5000;
    r.stepHz = 100;
    r.cycles = 30;
    return r;
}

struct SimulatorRig {
    sim::PtyInstrument simulator;
    std::unique_ptr<control::Instrument> instrument;
    engine::Calibration calibration;
    std::unique_ptr<MeasurementController> controller;

    bool start()
    {
        if (!simulator.start())
            return false;
        simulator.setTimeScale(0);
        simulator.setRange(0);
        instrument = std::make_unique<control::Instrument>(
            control::Instrument::portsFor(simulator.devicePath(), {}, nullptr));
        instrument->usePort(1);
        calibration.setStandardResistance(int(engine::Range::R1K), 1000);
        controller = std::make_unique<MeasurementController>(*instrument, calibration);
        return true;
    }
    ~SimulatorRig()
    {
        // The controller before the port it listens to.
        controller.reset();
        if (instrument)
            instrument->dataPort().close();
    }
    // Runs one sweep to its end; the kind it finished as.
    std::optional<engine::SweepKind> runToEnd(void (MeasurementController::*ask)(const engine::SweepRequest &))
    {
        QSignalSpy finished(controller.get(), &MeasurementController::finished);
        (controller.get()->*ask)(Request());
        if (!finished.wait(kWait))
            return std::nullopt;
        return finished.at(0).at(0).value<engine::SweepKind>();
    }
};

}  // namespace

class TestControllerOnSimulator : public QObject {
    Q_OBJECT
private slots:
    // Calibrated on the 1 kΩ standard, a 470 Ω resistor reads 470 Ω at
    // every point, and nothing is noted.
    void aCalibrationAndAMeasurementReadTheLoad()
    {
        SimulatorRig r;
        QVERIFY(r.start());
        QVERIFY(r.simulator.setLoad(QStringLiteral("1k")));
        QCOMPARE(r.runToEnd(&MeasurementController::calibrate), std::optional(engine::SweepKind::Calibration));
        QVERIFY(r.calibration.isCalibrated(Request().slot()));
        QVERIFY(r.simulator.setLoad(QStringLiteral("470")));
        QCOMPARE(r.runToEnd(&MeasurementController::measure), std::optional(engine::SweepKind::Measurement));
        const auto &sweep = r.controller->model().lastComplete();
        QVERIFY(sweep);
        for (int n : {0, 51, engine::kSweepPointCount - 1}) {
            QVERIFY2(std::abs(sweep->magnitudeOhm.at(std::size_t(n)) / 470.0 - 1) < 0.01,
                     qPrintable(QString::number(sweep->magnitudeOhm.at(std::size_t(n)))));
            QVERIFY(std::abs(sweep->phaseDeg.at(std::size_t(n))) < 1);
        }
        QCOMPARE(r.controller->notes().note(), std::nullopt);
        QCOMPARE(r.controller->activity(), Activity::Idle);
    }

    // A cancel at point 40: the points received kept, no complete sweep.
    void aCancelAtAnExactPoint()
    {
        SimulatorRig r;
        QVERIFY(r.start());
        QVERIFY(r.simulator.setLoad(QStringLiteral("1k")));
        r.simulator.hold(40);
        QSignalSpy cancelled(r.controller.get(), &MeasurementController::cancelled);
        QSignalSpy progress(r.controller.get(), &MeasurementController::progress);
        r.controller->measure(Request());
        QVERIFY(QTest::qWaitFor([&] { return r.simulator.isHeld(); }, kWait));
        // Every whole block before the hold is read: the last one ends in
        // point 38 or 39 (a partial block waits for bytes that do not come).
        QVERIFY(QTest::qWaitFor([&] { return r.controller->session().pointsReceived() >= 38; }, kWait));
        r.controller->cancel();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(cancelled.at(0).at(0).toBool(), false);
        QCOMPARE(r.controller->activity(), Activity::Idle);
        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.last().at(1).toInt() <= 40);
        QVERIFY(!r.controller->model().lastComplete());
        QVERIFY(r.controller->model().rawParts(30).re != 0);  // the points received are kept
        QCOMPARE(r.controller->model().rawParts(45).re, 0);
        r.simulator.release();
    }

    // The line hangs up in a sweep: one failure, the port lost.
    void aLineThatHangsUp()
    {
        SimulatorRig r;
        QVERIFY(r.start());
        r.simulator.hold(20);
        QSignalSpy failed(r.controller.get(), &MeasurementController::failed);
        r.controller->measure(Request());
        QVERIFY(QTest::qWaitFor([&] { return r.simulator.isHeld(); }, kWait));
        r.simulator.hangUp();
        QVERIFY(failed.wait(kWait));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).value<engine::SweepFailure>(), engine::SweepFailure::PortLost);
        QCOMPARE(r.controller->activity(), Activity::Idle);
    }
};

QTEST_GUILESS_MAIN(TestControllerOnSimulator)
#include "tst_controlleronsimulator.moc"
