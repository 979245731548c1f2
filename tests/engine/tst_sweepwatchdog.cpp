// The watchdog of a sweep whose instrument stops talking: how long a silence
// may last for a request, when it is armed, what a block of bytes does to it,
// and what a silence does to the sweep.

#include "decoderfixture.h"

#include "control/sweepmodel.h"
#include "engine/sweepsession.h"
#include "engine/sweepwatchdog.h"
#include "support/fakeserialcontrol.h"

#include <QSignalSpy>
#include <QtTest>

using namespace na::engine;
using namespace na::platform;

namespace {

SweepRequest Request(double start, double step, double cycles)
{
    SweepRequest r;
    r.startHz = start;
    r.stepHz = step;
    r.cycles = cycles;
    return r;
}

struct Rig {
    std::shared_ptr<FakeSerialBus> bus = std::make_shared<FakeSerialBus>();
    FakeSerialControl port{bus};
    na::control::SweepModel model;
    Calibration cal;
    SweepSession session{port, cal, model};
    SweepWatchdog watchdog{session};
    QSignalSpy stalls{&watchdog, &SweepWatchdog::stalled};
    // What happened, in order: phases and stalls.
    QStringList events;

    Rig()
    {
        QObject::connect(&session, &SweepSession::phaseChanged, [this](SweepPhase p) {
            events << QStringLiteral("phase %1").arg(int(p));
        });
        QObject::connect(&watchdog, &SweepWatchdog::stalled, [this] { events << QStringLiteral("stalled"); });
    }
    // One block of a sweep: "S" and a temperature field, padded to 20 bytes.
    void sendBlock()
    {
        QByteArray b = StreamBytes("S T 00 0C 08 00 E");
        while (b.size() % 20)
            b.append('\0');
        port.inject(b);
    }
};

}  // namespace

class TestSweepWatchdog : public QObject {
    Q_OBJECT
private slots:
    void silenceLimitFollowsTheSlowestPoint_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("cycles");
        QTest::addColumn<int>("limitMs");
        // Four times two points, each cycles / lowest frequency + 20 ms.
        QTest::newRow("the window's defaults sit on the 2 s floor") << 5000.0 << 100.0 << 30.0 << 2000;
        QTest::newRow("no settling at all: the floor") << 5000.0 << 100.0 << 0.0 << 2000;
        QTest::newRow("1 kHz, 255 cycles: 8 x 275 ms") << 1000.0 << 100.0 << 255.0 << 2200;
        QTest::newRow("400 Hz, 255 cycles: 8 x 657.5 ms") << 400.0 << 10.0 << 255.0 << 5260;
        // Falling: the last point, 10000 - 103 x 90 = 730 Hz, is the slowest.
        QTest::newRow("falling sweep: its end is the lowest") << 10000.0 << -90.0 << 255.0 << 2955;
        // Through 0 Hz: the lowest counts as 1 Hz, 8 x (30 s + 20 ms).
        QTest::newRow("sweep through 0 Hz counts 1 Hz") << 100.0 << -10.0 << 30.0 << 240160;
        QTest::newRow("start at 0 Hz counts 1 Hz") << 0.0 << 100.0 << 1.0 << 8160;
    }
    void silenceLimitFollowsTheSlowestPoint()
    {
        QFETCH(double, start);
        QFETCH(double, step);
        QFETCH(double, cycles);
        QFETCH(int, limitMs);
        QCOMPARE(SweepWatchdog::silenceLimitMs(Request(start, step, cycles)), limitMs);
    }

    void armedWhileTheSweepRunsOnly()
    {
        Rig r;
        QVERIFY(!r.watchdog.isArmed());
        r.session.start(Request(400, 10, 255), SweepKind::Measurement, 1);
        QCOMPARE(r.session.phase(), SweepPhase::Running);
        QVERIFY(r.watchdog.isArmed());
        QCOMPARE(r.watchdog.timer().interval(), 5260);
        r.session.cancel();
        QVERIFY(!r.watchdog.isArmed());

        // A new sweep arms it again with its own limit; a finished one disarms it.
        r.session.start(Request(5000, 100, 30), SweepKind::Measurement, 1);
        QVERIFY(r.watchdog.isArmed());
        QCOMPARE(r.watchdog.timer().interval(), 2000);
        const QByteArray bytes = Padded("S " + Points(104, 100, 100));
        for (int i = 0; i < bytes.size(); i += 20)  // block by block, as the line brings them
            r.port.inject(bytes.mid(i, 20));
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        QVERIFY(!r.watchdog.isArmed());

        // A port that cannot be opened never arms it.
        r.bus->missingPorts.insert(2);
        r.session.start(Request(5000, 100, 30), SweepKind::Measurement, 2);
        QCOMPARE(r.session.phase(), SweepPhase::Failed);
        QVERIFY(!r.watchdog.isArmed());
        QCOMPARE(r.stalls.count(), 0);
    }

    void aBlockRestartsTheSilence()
    {
        Rig r;
        r.session.start(Request(5000, 100, 30), SweepKind::Calibration, 1);
        QTest::qWait(300);
        QVERIFY(r.watchdog.timer().remainingTime() <= 1750);
        r.sendBlock();  // a calibration sweep stores no point, yet its bytes count
        QVERIFY(r.watchdog.isArmed());
        QVERIFY2(r.watchdog.timer().remainingTime() > 1900, qPrintable(QString::number(r.watchdog.timer().remainingTime())));
    }

    void silenceCancelsTheSweepAndKeepsItsPoints()
    {
        Rig r;
        r.session.start(Request(5000, 100, 30), SweepKind::Measurement, 1);
        r.port.inject(StreamBytes("S " + PointFields(100, 100) + PointFields(100, 100)).left(20));
        const int before = int(r.port.writes().size());
        r.events.clear();

        r.watchdog.onSilence();
        QCOMPARE(r.port.writes().size(), before + 1);
        QCOMPARE(r.port.writes().last(), QByteArray("C"));  // the cancel byte
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);
        QCOMPARE(r.events, (QStringList{QStringLiteral("phase %1").arg(int(SweepPhase::Cancelled)),
                                        QStringLiteral("stalled")}));
        QVERIFY(r.watchdog.hasStalled());
        QVERIFY(!r.watchdog.isArmed());
        QCOMPARE(r.session.pointsReceived(), 1);  // the point received stays
        // What the instrument sends of that sweep after all is not decoded.
        QVERIFY(!r.session.isDecoding());
        r.port.inject(StreamBytes(PointFields(100, 100) + PointFields(100, 100)).left(20));
        QCOMPARE(r.session.pointsReceived(), 1);

        // A tick with nothing running does nothing; the next sweep starts clean.
        r.watchdog.onSilence();
        QCOMPARE(r.stalls.count(), 1);
        r.session.start(Request(5000, 100, 30), SweepKind::Measurement, 1);
        QVERIFY(!r.watchdog.hasStalled());
        QVERIFY(r.watchdog.isArmed());
    }

    void lostPortDisarmsBeforeTheSilenceIsCounted()
    {
        Rig r;
        r.session.start(Request(5000, 100, 30), SweepKind::Measurement, 1);
        r.port.vanish();
        QTRY_COMPARE(r.session.phase(), SweepPhase::Failed);
        QVERIFY(!r.watchdog.isArmed());
        r.watchdog.onSilence();
        QCOMPARE(r.stalls.count(), 0);
    }

    void aSilentInstrumentTripsItOnTime()
    {
        Rig r;
        QElapsedTimer clock;
        clock.start();
        r.session.start(Request(5000, 100, 30), SweepKind::Calibration, 1);
        QVERIFY(r.stalls.wait(5000));
        QVERIFY2(clock.elapsed() >= 1990, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);
        QCOMPARE(r.session.kind(), SweepKind::Measurement);  // the calibration was not marked
        QVERIFY(!r.cal.isCalibrated(1, 0));
    }
};

QTEST_GUILESS_MAIN(TestSweepWatchdog)
#include "tst_sweepwatchdog.moc"
