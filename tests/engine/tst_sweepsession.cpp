#include "decoderfixture.h"

#include "control/sweepmodel.h"
#include "engine/pointquality.h"
#include "engine/sweepsession.h"
#include "support/fakeserialcontrol.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace na::engine;
using namespace na::platform;

namespace {

const QDateTime kClock(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

struct Rig {
    std::shared_ptr<FakeSerialBus> bus = std::make_shared<FakeSerialBus>();
    FakeSerialControl port{bus};
    na::control::SweepModel model;
    Calibration cal;
    SweepSession session{port, cal, model};
    QSignalSpy phases{&session, &SweepSession::phaseChanged};
    QSignalSpy failures{&session, &SweepSession::failed};
    QSignalSpy points{&model, &na::control::SweepModel::pointsChanged};
    QSignalSpy temperatures{&session, &SweepSession::temperatureMeasured};
    QSignalSpy calibrations{&session, &SweepSession::calibrationDone};

    Rig() { session.setClock([] { return kClock; }); }

    // The wire delivers a sweep slowly: a few bytes at a time, never more
    // than the 512-byte receive buffer holds.
    void stream(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); i += 7)
            port.inject(bytes.mid(i, 7));
    }
    // Slot (range, drive) calibrated with a factor that reads a raw 500 as `ohms`.
    void calibrateSlot(int range = 1, int drive = 0, double ohms = 10000)
    {
        for (int n = 0; n < kPoints; ++n)
            cal.setMagnitudeFactor(range, drive, n, 500.0 * ohms);
        cal.markDone(range, drive, std::nullopt, QDateTime());
    }
    QList<SweepPhase> phaseList() const
    {
        QList<SweepPhase> out;
        for (const QList<QVariant> &args : phases)
            out << args.at(0).value<SweepPhase>();
        return out;
    }
    // The points shown one by one as they arrived (not a run's mean).
    QList<int> storedPoints() const
    {
        QList<int> out;
        for (const QList<QVariant> &args : points) {
            if (args.at(0) == args.at(1))
                out << args.at(0).toInt();
        }
        return out;
    }
    int storedCount() const { return int(storedPoints().size()); }
    QList<double> temperatureList() const
    {
        QList<double> out;
        for (const QList<QVariant> &args : temperatures)
            out << args.at(0).toDouble();
        return out;
    }
    int pointIndex() { return session.pointsReceived(); }
    QByteArray lastWrite() const { return port.writes().isEmpty() ? QByteArray() : port.writes().last(); }
};

QList<int> Indices(int from, int to)
{
    QList<int> out;
    for (int n = from; n <= to; ++n)
        out << n;
    return out;
}

using Phases = QList<SweepPhase>;

}  // namespace

class TestSweepSession : public QObject {
    Q_OBJECT
private slots:
    void measurementSweepRunsThroughItsPhases()
    {
        Rig r;
        r.calibrateSlot();
        QCOMPARE(r.session.phase(), SweepPhase::Idle);
        QVERIFY(!r.session.lastMeasurement());
        SweepRequest request;  // 5000 Hz in steps of 100 Hz, 30 cycles, 10KΩ, 2Vp-p, X5
        r.session.start(request, SweepKind::Measurement, 1);
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running}));
        QVERIFY(r.session.isRunning());
        QVERIFY(!r.session.traceComplete());
        QCOMPARE(r.session.request(), request);

        r.stream(SweepStream());
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running, SweepPhase::Finished}));
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        QCOMPARE(r.session.kind(), SweepKind::Measurement);
        QVERIFY(!r.session.isRunning());
        QVERIFY(r.session.traceComplete());
        QCOMPARE(r.storedPoints(), Indices(0, 103));
        QCOMPARE(r.temperatureList(), QList<double>{25.0});
        QCOMPARE(r.failures.count(), 0);
        QCOMPARE(r.calibrations.count(), 0);
        QCOMPARE(r.pointIndex(), 104);

        // The sweep as a value: the request, the 104 corrected points, the
        // temperature and the time it completed.
        const std::optional<MeasuredSweep> &m = r.session.lastMeasurement();
        QVERIFY(m);
        QCOMPARE(m->request, request);
        QCOMPARE(m->temperatureC, std::optional<double>(25.0));
        QCOMPARE(m->time, kClock);
        for (int n = 0; n < kSweepPointCount; ++n) {
            QCOMPARE(m->magnitudeOhm[std::size_t(n)], 10000.0);
            QCOMPARE(m->phaseDeg[std::size_t(n)], -53.13011340756221);
        }
        // At the frequencies the synthesiser makes for 5000 Hz + n × 100 Hz.
        QCOMPARE(m->point(0).frequencyHz, 242726 * 11059200.0 / 536870912.0);
        QCOMPARE(m->point(103).frequencyHz, (242726 + 103 * 4855) * 11059200.0 / 536870912.0);
        QCOMPARE(r.model.magnitude(103), 10000.0);
        // The model holds the same measurement, as one value.
        QVERIFY(r.model.lastComplete());
        QCOMPARE(r.model.lastComplete()->magnitudeOhm, m->magnitudeOhm);
        QCOMPARE(r.model.lastComplete()->phaseDeg, m->phaseDeg);
    }

    // One point of a measurement against a known slot: its raw parts
    // calibrated with the slot's factor and offset, handed on as one value.
    void calibratedPoint_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("phase");
        QTest::newRow("zero point: m 0.1, phase 0") << 0 << 0 << 500.0 << 0.0 << 5000.0 << 0.0;
        // Phases in degrees with the instrument's pi, 3.141592 (the true pi
        // would differ in the fifth decimal): a quarter turn, atan(4 / 3) - 180
        // and atan(-4 / 3) + 180, and a half turn on the negative real axis.
        QTest::newRow("R zero is a quarter turn") << 0 << 5 << 5.0 << 0.0 << 1.0 << 90.00001872397223;
        QTest::newRow("third quadrant") << -3 << -4 << 5.0 << 0.0 << 1.0 << -126.869886592438;
        QTest::newRow("second quadrant") << -3 << 4 << 5.0 << 0.0 << 1.0 << 126.869886592438;
        QTest::newRow("negative real axis is a half turn") << -3 << 0 << 3.0 << 0.0 << 1.0 << 180.0;
        QTest::newRow("example 20000 ohm") << 250 << 0 << 5000000.0 << 0.0 << 20000.0 << 0.0;
        QTest::newRow("offset subtracted") << 100 << 0 << 100.0 << 30.0 << 1.0 << -30.0;
        QTest::newRow("below -180 wraps") << 100 << 0 << 100.0 << 190.0 << 1.0 << 170.0;
        QTest::newRow("above 180 wraps") << 100 << 0 << 100.0 << -190.0 << 1.0 << -170.0;
        QTest::newRow("exactly -180 stays") << 100 << 0 << 100.0 << 180.0 << 1.0 << -180.0;
        QTest::newRow("exactly 180 stays") << 100 << 0 << 100.0 << -180.0 << 1.0 << 180.0;
        QTest::newRow("uncalibrated slot reads 0") << 300 << 400 << 0.0 << 0.0 << 0.0 << 53.1301134075622;
    }
    void calibratedPoint()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(double, factor);
        QFETCH(double, offset);
        QFETCH(double, magnitude);
        QFETCH(double, phase);
        Rig r;
        r.cal.setMagnitudeFactor(1, 0, 0, factor);
        r.cal.setPhaseOffset(1, 0, 0, offset);
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(Padded("S " + PointFields(re, im)));
        QCOMPARE(r.storedPoints(), QList<int>{0});
        const SweepPoint p = r.model.point(0);
        QCOMPARE(p.magnitudeOhm, magnitude);
        QVERIFY2(std::abs(p.phaseDeg - phase) < 1e-9, qPrintable(QString::number(p.phaseDeg, 'g', 17)));
        QCOMPARE(p.z, ImpedanceOf(p.magnitudeOhm, p.phaseDeg));
        QCOMPARE(p.raw.re, double(re));
        QCOMPARE(p.raw.im, double(im));
        QCOMPARE(p.frequencyHz, 5000.0);
        QCOMPARE(p.quality, AssessPoint(p.raw, std::nullopt));  // the slot is not calibrated
        QCOMPARE(r.pointIndex(), 1);
    }

    // A calibration sweep records every point into its slot; the model
    // takes the raw parts and the phase recorded, keeps its |Z| and signals
    // nothing (the plot does not follow a calibration).
    void calibrationSweepRecordsTheSlotAndShowsNothing()
    {
        Rig r;
        SweepRequest request;
        request.range = Range::R1M;
        r.model.setMagnitude(5, 42.0);
        r.session.start(request, SweepKind::Calibration, 1);
        r.stream(SweepStream(104, 300, 400));
        QCOMPARE(r.calibrations.count(), 1);
        QCOMPARE(r.points.count(), 0);
        const int drive = DriveCode(request.voltage, request.gain);
        QCOMPARE(r.cal.magnitudeFactor(3, drive, 103), 500.0 * 1000000.0);
        QCOMPARE(r.cal.phaseOffset(3, drive, 50), r.model.phase(50));
        QCOMPARE(r.model.magnitude(5), 42.0);  // left alone
        QCOMPARE(r.model.rawParts(7).re, 300.0);
        QCOMPARE(r.model.rawParts(7).im, 400.0);
        QCOMPARE(r.cal.magnitudeFactor(3, drive, 104), 0.0);
        QVERIFY(!r.session.lastMeasurement());
    }

    // The calibration keeps its sweep's raw parts in its factor and offset:
    // they come back within a few hundredths of a count in every quadrant
    // (the offset's half turn is 180 of the instrument's degrees), so a
    // point divided by a saturated calibration point is saturated too.
    void calibrationGivesBackItsRawParts_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::addColumn<bool>("saturated");
        QTest::newRow("first quadrant") << 300 << 400 << false;
        QTest::newRow("second quadrant") << -300 << 400 << false;
        QTest::newRow("third quadrant") << -3000 << -4000 << false;
        QTest::newRow("negative real axis") << -500 << 0 << false;
        QTest::newRow("R clipped at 32767") << 32767 << -100 << true;
        QTest::newRow("R clipped at -32768") << -32768 << 5 << true;
        QTest::newRow("I clipped at -32768 beside a negative R") << -20000 << -32768 << true;
        QTest::newRow("just inside the limits") << -32767 << 32766 << false;
    }
    void calibrationGivesBackItsRawParts()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(bool, saturated);
        Rig r;
        QVERIFY(!r.cal.recordedRaw(1, 0, 7));  // not calibrated yet
        r.session.start(SweepRequest{}, SweepKind::Calibration, 1);
        r.stream(SweepStream([=](int n) { return n == 7 ? RawPoint{re, im} : RawPoint{3000, -400}; }));
        QVERIFY(r.cal.isCalibrated(1, 0));
        const std::optional<RawParts> back = r.cal.recordedRaw(1, 0, 7);
        QVERIFY(back);
        QVERIFY2(std::abs(back->re - re) < 0.05 && std::abs(back->im - im) < 0.05,
                 qPrintable(QStringLiteral("%1 %2").arg(back->re, 0, 'g', 17).arg(back->im, 0, 'g', 17)));

        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream(104, 300, -400));
        const MeasuredSweep &m = *r.session.lastMeasurement();
        QCOMPARE(m.quality[7].validity, saturated ? PointValidity::Saturated : PointValidity::Valid);
        QCOMPARE(r.model.quality(7).validity, m.quality[7].validity);
        QCOMPARE(m.quality[8].validity, PointValidity::Valid);
    }

    // A raw part at the 16-bit limits marks its point saturated, whichever
    // place the point takes in the port's blocks (the block path's fast
    // fields included); the others stay valid.
    void saturatedPointsAreFlagged_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::addColumn<bool>("saturated");
        QTest::newRow("R at 0x7FFF") << 0x7FFF << -400 << true;
        QTest::newRow("I at 0x8000 (-32768)") << 300 << 0x8000 << true;
        QTest::newRow("just inside: 0x7FFE and 0x8001") << 0x7FFE << 0x8001 << false;
    }
    void saturatedPointsAreFlagged()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(bool, saturated);
        Rig r;
        r.calibrateSlot();
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        // Point n has the odd parts for n = 10..14: five places in the blocks.
        r.stream(SweepStream([=](int n) { return n >= 10 && n < 15 ? RawPoint{re, im} : RawPoint{300, -400}; }));
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        for (int n = 0; n < kSweepPointCount; ++n) {
            const bool odd = n >= 10 && n < 15;
            QVERIFY2(r.model.validity(n) == (odd && saturated ? PointValidity::Saturated : PointValidity::Valid),
                     qPrintable(QString::number(n)));
        }
        QCOMPARE(r.model.validity(104), PointValidity::Missing);  // never received
    }

    // Each point's quality, from its raw parts and those of the calibration
    // point it is divided by, reaches the model as the point arrives and the
    // completed measurement alike.
    void pointQualityOfAMeasurement_data()
    {
        QTest::addColumn<int>("re");
        QTest::addColumn<int>("im");
        QTest::addColumn<double>("calibrationRaw");  // the slot's raw magnitude at phase 0
        QTest::addColumn<int>("validity");
        QTest::addColumn<double>("uncertainty");  // percent; < 0: not compared
        QTest::newRow("valid: 300-400j on a calibration of 500")
            << 300 << -400 << 500.0 << int(PointValidity::Valid) << 100 * (700.0 / 250000 + 500.0 / 250000);
        QTest::newRow("saturated in the measurement") << 0x7FFF << -400 << 500.0 << int(PointValidity::Saturated) << -1.0;
        QTest::newRow("saturated in the calibration it is divided by")
            << 300 << -400 << 32767.0 << int(PointValidity::Saturated) << -1.0;
        QTest::newRow("no signal: both parts 0") << 0 << 0 << 500.0 << int(PointValidity::NoSignal) << -1.0;
        QTest::newRow("weak: 20+10j") << 20 << 10 << 500.0 << int(PointValidity::Weak) << 100 * (30.0 / 500 + 1.0 / 500);
        QTest::newRow("strong enough: 30+0j") << 30 << 0 << 500.0 << int(PointValidity::Valid)
                                              << 100 * (30.0 / 900 + 1.0 / 500);
    }
    void pointQualityOfAMeasurement()
    {
        QFETCH(int, re);
        QFETCH(int, im);
        QFETCH(double, calibrationRaw);
        QFETCH(int, validity);
        QFETCH(double, uncertainty);
        Rig r;
        r.calibrateSlot(1, 0, calibrationRaw * 10000 / 500);
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream([=](int n) { return n == 40 ? RawPoint{re, im} : RawPoint{300, -400}; }));
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        const MeasuredSweep &m = *r.session.lastMeasurement();
        QVERIFY(r.model.lastComplete()->quality == m.quality);
        for (const PointQuality &q : {r.model.quality(40), m.quality[40]}) {
            QCOMPARE(int(q.validity), validity);
            if (uncertainty >= 0)
                QVERIFY2(std::abs(q.uncertaintyPercent - uncertainty) < 1e-9 * uncertainty,
                         qPrintable(QString::number(q.uncertaintyPercent, 'g', 17)));
        }
        const PointValidity neighbour = calibrationRaw >= 32767 ? PointValidity::Saturated : PointValidity::Valid;
        QCOMPARE(m.quality[39].validity, neighbour);
        QCOMPARE(r.model.quality(41).validity, neighbour);
    }

    void calibrationMarksItsSlotWithTheSweepsTemperature_data()
    {
        QTest::addColumn<QString>("earlier");  // a sweep before the calibration
        QTest::addColumn<QString>("fields");   // the calibration's temperature fields
        QTest::addColumn<std::optional<double>>("temperature");
        QTest::newRow("one field") << QString() << "T 00 0C 08 00 E" << std::optional<double>(25.0);
        QTest::newRow("mean of two fields, not the last")
            << QString() << "T 00 0C 08 00 E T 00 0D 04 00 E" << std::optional<double>(25.75);
        QTest::newRow("no field: no temperature") << QString() << QString() << std::optional<double>();
        QTest::newRow("an earlier sweep's fields do not count")
            << "T 00 0F 00 00 E" << "T 00 0C 08 00 E" << std::optional<double>(25.0);
    }
    void calibrationMarksItsSlotWithTheSweepsTemperature()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, fields);
        QFETCH(std::optional<double>, temperature);
        Rig r;
        SweepRequest request;
        request.range = Range::R1M;
        if (!earlier.isEmpty()) {
            // 30 degrees in a measurement sweep that is cancelled half way.
            r.session.start(request, SweepKind::Measurement, 1);
            r.stream(Padded("S " + earlier + " " + PointFields(300, -400)));
            r.session.cancel();
        }
        r.phases.clear();
        r.session.start(request, SweepKind::Calibration, 1);
        QVERIFY(r.session.calibrating());
        QString s = "S " + fields + " ";
        for (int n = 0; n < 104; ++n)
            s += PointFields(300, -400);
        r.stream(Padded(s));

        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running, SweepPhase::Finished}));
        QCOMPARE(r.calibrations.count(), 1);
        const SlotKey done = r.calibrations.first().at(0).value<SlotKey>();
        QCOMPARE(done, (SlotKey{Range::R1M, Voltage::V2, Gain::X5}));
        QVERIFY(r.cal.isCalibrated(3, 0));
        QVERIFY(!r.cal.isCalibrated(3, 6));
        QVERIFY(!r.cal.isCalibrated(1, 0));
        QCOMPARE(r.cal.slotTemperature(3, 0), temperature);
        QCOMPARE(r.cal.slotTime(3, 0), kClock);
        QCOMPARE(r.cal.slotStandard(3, 0), 1000000.0);
        QCOMPARE(r.cal.magnitudeFactor(3, 0, 50), 500.0 * 1000000.0);
        // A calibration draws nothing and is no measurement.
        QCOMPARE(r.storedCount(), earlier.isEmpty() ? 0 : 1);
        QVERIFY(!r.session.lastMeasurement());
        QCOMPARE(r.session.kind(), SweepKind::Calibration);
        QVERIFY(!r.session.calibrating());
        QVERIFY(r.session.traceComplete());

        // Measuring the standard on the slot now reads the standard itself.
        r.session.start(request, SweepKind::Measurement, 1);
        r.stream(SweepStream());
        QVERIFY(r.session.lastMeasurement());
        QCOMPARE(r.session.lastMeasurement()->magnitudeOhm[77], 1000000.0);
        QCOMPARE(r.session.lastMeasurement()->phaseDeg[77], 0.0);
        QCOMPARE(r.calibrations.count(), 1);
    }

    void cancelWritesTheCancelByteAndTheTailEndsAsAMeasurement()
    {
        Rig r;
        SweepRequest request;
        r.session.start(request, SweepKind::Calibration, 1);
        const QByteArray sweep = SweepStream();
        r.stream(sweep.left(200));
        const int before = r.pointIndex();
        QVERIFY(before > 3);
        const double keptPhase = r.model.phase(2);
        QVERIFY(keptPhase != 0.0);

        r.session.cancel();
        QCOMPARE(r.lastWrite(), QByteArray("C"));
        QCOMPARE(r.port.writes().size(), 2);
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running, SweepPhase::Cancelled}));
        QVERIFY(!r.session.isRunning());
        QCOMPARE(r.session.kind(), SweepKind::Measurement);
        QVERIFY(!r.session.calibrating());
        QVERIFY(r.port.isOpen());
        // The points received are kept.
        QCOMPARE(r.pointIndex(), before);
        QCOMPARE(r.model.phase(2), keptPhase);

        // Bytes still arriving are decoded, as a measurement, and a sweep that
        // reaches its end still ends.
        r.stream(sweep.mid(200));
        QVERIFY(r.pointIndex() > before);
        QVERIFY(r.session.traceComplete());
        QCOMPARE(r.phaseList().last(), SweepPhase::Finished);
        QCOMPARE(r.storedPoints(), Indices(before, 103));
        QCOMPARE(r.calibrations.count(), 0);
        QVERIFY(!r.cal.isCalibrated(1, 0));
        QVERIFY(r.session.lastMeasurement());
        QCOMPARE(r.failures.count(), 0);
    }

    void requestGoesOutOnTheGivenPortFreshlyConfigured_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("gain");
        QTest::addColumn<double>("cycles");
        QTest::addColumn<QStringList>("calls");
        const QString req = "write %1 AA 55 03 B4 26 00 12 F7 00 1E 00 00 55";
        const QStringList configure{"inputlen 20", "inbuffersize 512", "inputmode binary",
                                    "settings 57600,n,8,1", "threshold 20"};
        QTest::newRow("port 1, closed")
            << 1 << false << int(Voltage::V2) << int(Gain::X5) << 30.0
            << QStringList{"port 1"} + configure + QStringList{"open 1", "clear 1", req.arg(1)};
        QTest::newRow("port 2, open before: closed first")
            << 2 << true << int(Voltage::V2) << int(Gain::X5) << 30.0
            << QStringList{"close 1", "port 2"} + configure + QStringList{"open 2", "clear 2", req.arg(2)};
        QTest::newRow("drive code 1Vp-p X1, cycles 2.5 halve to even")
            << 1 << false << int(Voltage::V1) << int(Gain::X1) << 2.5
            << QStringList{"port 1"} + configure
                   + QStringList{"open 1", "clear 1", "write 1 AA 55 03 B4 26 00 12 F7 07 02 00 00 55"};
    }
    void requestGoesOutOnTheGivenPortFreshlyConfigured()
    {
        QFETCH(int, port);
        QFETCH(bool, openBefore);
        QFETCH(int, voltage);
        QFETCH(int, gain);
        QFETCH(double, cycles);
        QFETCH(QStringList, calls);
        Rig r;
        if (openBefore) {
            r.port.setCommPort(1);
            r.port.open();
        }
        r.bus->calls.clear();
        SweepRequest request;
        request.voltage = Voltage(voltage);
        request.gain = Gain(gain);
        request.cycles = cycles;
        r.session.start(request, SweepKind::Measurement, port);
        QCOMPARE(r.bus->log(), calls);
        QCOMPARE(r.port.openPort(), port);
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running}));
    }

    // The window opens the port afresh for every sweep; a repeated run on the
    // command line keeps it (and its lock file) from the first sweep to the
    // last, unless the sweep moves to another port.
    void repeatedSweepsOpenThePort_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QStringList>("opens");
        QTest::newRow("window: each sweep reopens") << false << QList<int>{1, 1, 1}
                                                    << QStringList{"open 1", "open 1", "open 1"};
        QTest::newRow("repeated run: opened once") << true << QList<int>{1, 1, 1, 1}
                                                   << QStringList{"open 1"};
        QTest::newRow("kept port, another port: reopened") << true << QList<int>{1, 1, 2, 2}
                                                           << QStringList{"open 1", "open 2"};
    }
    void repeatedSweepsOpenThePort()
    {
        QFETCH(bool, keep);
        QFETCH(QList<int>, ports);
        QFETCH(QStringList, opens);
        Rig r;
        r.calibrateSlot();
        r.session.setKeepsPortOpen(keep);
        const QString req = "write %1 AA 55 03 B4 26 00 12 F7 00 1E 00 00 55";
        QStringList requests;
        for (int port : ports) {
            r.session.start(SweepRequest(), SweepKind::Measurement, port);
            QVERIFY(r.session.isRunning());
            r.stream(SweepStream());
            QCOMPARE(r.session.phase(), SweepPhase::Finished);
            requests << req.arg(port);
        }
        const QStringList log = r.bus->log();
        QCOMPARE(log.filter(QRegularExpression("^open ")), opens);
        // Every sweep still empties the line before its request goes out.
        QCOMPARE(log.filter(QRegularExpression("^write ")), requests);
        QCOMPARE(log.filter(QRegularExpression("^clear ")).size(), ports.size());
        QCOMPARE(r.failures.count(), 0);
    }

    void requestThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stepHz");
        QTest::addColumn<double>("cycles");
        QTest::addColumn<bool>("fits");
        QTest::newRow("step -1e300") << 5000.0 << -1e300 << 30.0 << false;
        QTest::newRow("start whose word passes 32 bits") << 400000000.0 << 100.0 << 30.0 << false;
        QTest::newRow("256 cycles") << 5000.0 << 100.0 << 256.0 << false;
        QTest::newRow("-1 cycle") << 5000.0 << 100.0 << -1.0 << false;
        QTest::newRow("255 cycles fit") << 5000.0 << 100.0 << 255.0 << true;
    }
    void requestThatDoesNotFitIsRefused()
    {
        QFETCH(double, startHz);
        QFETCH(double, stepHz);
        QFETCH(double, cycles);
        QFETCH(bool, fits);
        SweepRequest request;
        request.startHz = startHz;
        request.stepHz = stepHz;
        request.cycles = cycles;
        QCOMPARE(SweepSession::fits(request), fits);
        Rig r;
        r.session.start(request, SweepKind::Calibration, 1);
        if (fits) {
            QCOMPARE(r.port.writes().size(), 1);
            return;
        }
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Failed}));
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.failures.first().at(0).value<SweepFailure>(), SweepFailure::RequestOverflow);
        // The port is not touched.
        QVERIFY(r.bus->calls.isEmpty());
        QVERIFY(!r.session.isRunning());
        QCOMPARE(r.session.kind(), SweepKind::Measurement);
        QVERIFY(!r.session.calibrating());
    }

    void portThatCannotBeOpenedFailsTheSweep_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("how");  // 0 held by another program, 1 missing
        QTest::newRow("port 1 in use") << 1 << 0;
        QTest::newRow("port 2 missing") << 2 << 1;
    }
    void portThatCannotBeOpenedFailsTheSweep()
    {
        QFETCH(int, port);
        QFETCH(int, how);
        Rig r;
        if (how == 0)
            r.bus->openErrors.insert(port, kErrPortInUse);
        else
            r.bus->missingPorts.insert(port);
        // failed() comes right after phaseChanged(Failed).
        QStringList order;
        connect(&r.session, &SweepSession::phaseChanged, &r.session,
                [&](SweepPhase p) { order << QString("phase %1").arg(int(p)); });
        connect(&r.session, &SweepSession::failed, &r.session,
                [&](SweepFailure f) { order << QString("failed %1").arg(int(f)); });
        r.session.start(SweepRequest{}, SweepKind::Calibration, port);
        QCOMPARE(order, (QStringList{QString("phase %1").arg(int(SweepPhase::Requested)),
                                     QString("phase %1").arg(int(SweepPhase::Failed)),
                                     QString("failed %1").arg(int(SweepFailure::PortOpen))}));
        QCOMPARE(r.failures.count(), 1);
        QVERIFY(r.port.writes().isEmpty());
        QVERIFY(!r.session.isRunning());
        QCOMPARE(r.session.kind(), SweepKind::Measurement);
        QVERIFY(!r.session.calibrating());
    }

    void vanishingPortStopsTheSweepOnceAndKeepsThePoints()
    {
        Rig r;
        r.calibrateSlot();
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream().left(400));
        const int received = r.pointIndex();
        QVERIFY(received > 5);
        const double kept = r.model.magnitude(5);
        QCOMPARE(kept, 10000.0);
        r.port.vanish();
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running, SweepPhase::Failed}));
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.failures.first().at(0).value<SweepFailure>(), SweepFailure::PortLost);
        QVERIFY(!r.session.isRunning());
        QCOMPARE(r.pointIndex(), received);
        QCOMPARE(r.model.magnitude(5), kept);
        // The cancel byte on a port that is gone does not fail.
        r.session.cancel();
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);
        QCOMPARE(r.port.writes().size(), 1);  // the request only
        QCOMPARE(r.failures.count(), 1);
        r.port.vanish();
        QCOMPARE(r.failures.count(), 1);
    }

    void portLostWithNothingRunningIsNoFailure()
    {
        Rig r;
        r.calibrateSlot();
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream());
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        r.port.vanish();
        QCOMPARE(r.failures.count(), 0);
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        // The next start reports the port that cannot be opened.
        r.bus->missingPorts.insert(1);
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.failures.first().at(0).value<SweepFailure>(), SweepFailure::PortOpen);
    }

    // The first failure of a running sweep stops it as a cancel does: the
    // cancel byte, the points kept, the decoder reset, one StreamError, and
    // nothing more of its bytes decoded (a field that failed to fold would
    // otherwise stay open and fail almost every later byte).
    void firstBadByteStopsTheSweep_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("threshold");  // the port's, lowered by hand for a short block
        QTest::addColumn<int>("kept");       // points stored before the failure

        // Point 50's R field carries eight nibbles more than a 16-bit value.
        QString longField = "S T 00 0C 08 00 E ";
        for (int n = 0; n < 50; ++n)
            longField += PointFields(300, -400);
        longField += "R 00 01 02 03 04 05 06 07 08 09 0A 0B E I " + Nibbles(-400) + " E ";
        for (int n = 51; n < 104; ++n)
            longField += PointFields(300, -400);
        longField += "T 00 0D 00 00 E";
        QTest::newRow("field of eight extra nibbles at point 50") << Padded(longField) << 20 << 50;
        // A real part folded to -1 and opened again grows by 16 a byte: its
        // point's square leaves the range of a double.
        QString huge = "S " + PointFields(300, -400) + "R 0F 0F 0F 0F E R";
        for (int i = 0; i < 130; ++i)
            huge += " 01";
        huge += " E I 00 00 00 05 E " + PointFields(300, -400) + PointFields(300, -400);
        QTest::newRow("point whose square is beyond a double") << Padded(huge) << 20 << 1;
        // Five bytes only: one failure, not one per missing byte.
        QTest::newRow("short block") << StreamBytes("S R 01 02 E") << 5 << 0;
    }
    void firstBadByteStopsTheSweep()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, threshold);
        QFETCH(int, kept);
        Rig r;
        r.calibrateSlot();
        // An earlier sweep's result stays.
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream(104, 600, -800));
        QVERIFY(r.session.lastMeasurement());
        QCOMPARE(r.session.lastMeasurement()->magnitudeOhm[60], 5000.0);
        r.phases.clear();
        r.points.clear();
        r.temperatures.clear();

        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.port.setRThreshold(threshold);
        r.stream(bytes);
        QCOMPARE(r.phaseList(), (Phases{SweepPhase::Requested, SweepPhase::Running, SweepPhase::Failed}));
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.failures.first().at(0).value<SweepFailure>(), SweepFailure::StreamError);
        QCOMPARE(r.port.writes().size(), 3);
        QCOMPARE(r.lastWrite(), QByteArray("C"));
        QVERIFY(!r.session.isRunning());
        QVERIFY(!r.session.isDecoding());
        QVERIFY(!r.session.traceComplete());
        // The points received are kept; nothing after the failure is decoded.
        QCOMPARE(r.storedPoints(), Indices(0, kept - 1));
        if (kept > 0)
            QCOMPARE(r.model.magnitude(kept - 1), 10000.0);
        QCOMPARE(r.model.magnitude(kept + 1), 5000.0);  // still the earlier sweep's
        QCOMPARE(r.temperatureList().size(), kept > 1 ? 1 : 0);
        const DecoderFields &d = r.session.decoder().fields();
        QVERIFY(!d.receivingReal && !d.receivingImag && !d.receivingTemp);
        QCOMPARE(d.realAccumulator, 0.0);
        QCOMPARE(d.pointIndex, 0);
        QCOMPARE(r.session.lastMeasurement()->magnitudeOhm[60], 5000.0);
        QCOMPARE(r.port.inBufferCount(), bytes.size() % threshold);

        // The next request decodes as usual.
        r.port.setRThreshold(20);
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream());
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.session.lastMeasurement()->magnitudeOhm[60], 10000.0);
    }

    // What a calibration that fails leaves: not marked calibrated, and the
    // next sweep is a measurement.
    void failedCalibrationLeavesTheSlotUncalibrated()
    {
        Rig r;
        r.session.start(SweepRequest{}, SweepKind::Calibration, 1);
        QString s = "S ";
        for (int n = 0; n < 50; ++n)
            s += PointFields(300, -400);
        s += "R 08 00 00 00 00 00 00 00 E";
        for (int n = 0; n < 60; ++n)
            s += PointFields(300, -400);
        r.stream(Padded(s));
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.failures.first().at(0).value<SweepFailure>(), SweepFailure::StreamError);
        QCOMPARE(r.calibrations.count(), 0);
        QVERIFY(!r.cal.isCalibrated(1, 0));
        QCOMPARE(r.session.kind(), SweepKind::Measurement);
        QVERIFY(!r.session.calibrating());
        QCOMPARE(r.storedCount(), 0);
    }

    // Bytes that belong to no sweep (a GPS receiver's text, a sweep's tail
    // past its end) are read and discarded: no failure, nothing stored.
    void bytesOutsideASweepAreDiscarded_data()
    {
        QTest::addColumn<int>("before");  // 0 nothing yet, 1 a finished sweep, 2 a failed one, 3 a cancel after the end
        QTest::newRow("no sweep yet, port opened") << 0;
        QTest::newRow("after a sweep's end") << 1;
        QTest::newRow("after a failed sweep") << 2;
        QTest::newRow("cancel with nothing running") << 3;
    }
    void bytesOutsideASweepAreDiscarded()
    {
        QFETCH(int, before);
        Rig r;
        r.calibrateSlot();
        if (before == 0) {
            r.port.setCommPort(1);
            r.port.setInputLen(20);
            r.port.setRThreshold(20);
            r.port.open();
        } else {
            r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
            r.stream(before == 2 ? Padded("S R 08 00 00 00 00 00 00 00 E") : SweepStream());
            if (before == 3)
                r.session.cancel();
        }
        const int failures = int(r.failures.count());
        const int phases = int(r.phases.count());
        const qint64 discarded = r.session.discardedBytes();
        r.model.setMagnitude(3, 77.0);
        r.points.clear();
        r.temperatures.clear();
        const QByteArray nmea =
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
            "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
            "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n";
        // Complete points and a temperature too: nothing of it is decoded.
        const QByteArray bytes = nmea + SweepStream().left(200) + nmea;
        r.stream(bytes);
        QCOMPARE(r.session.discardedBytes() - discarded, qint64(bytes.size() - r.port.inBufferCount()));
        QCOMPARE(r.failures.count(), failures);
        QCOMPARE(r.phases.count(), phases);
        QCOMPARE(r.storedCount(), 0);
        QCOMPARE(r.temperatures.count(), 0);
        QCOMPARE(r.model.magnitude(3), 77.0);
        QVERIFY(r.port.inBufferCount() < 20);
        QVERIFY(!r.session.isDecoding());
    }

    // The tail of a sweep the user cancelled is decoded until its end; a bad
    // byte in it ends it quietly (the user already stopped that sweep).
    void badByteInACancelledTailEndsItQuietly()
    {
        Rig r;
        r.calibrateSlot();
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        const QByteArray sweep = SweepStream();
        r.stream(sweep.left(200));
        r.session.cancel();
        QVERIFY(r.session.isDecoding());
        const int before = r.pointIndex();
        r.stream(Padded(PointFields(300, -400) + "R 08 00 00 00 00 00 00 00 E"));
        QCOMPARE(r.pointIndex(), 0);  // reset at the failure
        QCOMPARE(r.storedPoints().last(), before);
        QVERIFY(!r.session.isDecoding());
        QCOMPARE(r.failures.count(), 0);
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);
        QCOMPARE(r.port.writes().size(), 2);  // the request and the user's cancel only
        // The rest of that sweep is discarded.
        const int stored = int(r.storedCount());
        r.stream(sweep.mid(200));
        QCOMPARE(r.storedCount(), stored);
        QVERIFY(!r.session.traceComplete());
    }

    // A slot on failed() may show a modal box: blocks arriving inside it
    // wait, are taken after it, and are discarded.
    void receiveIsNeverReentered_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("slot injects the next blocks") << 0;
        QTest::newRow("slot injects and calls ReceiveBlock again") << 1;
        QTest::newRow("slot runs an event loop that delivers them") << 2;
    }
    void receiveIsNeverReentered()
    {
        QFETCH(int, how);
        Rig r;
        r.calibrateSlot();
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        const QByteArray sweep = SweepStream();
        const QByteArray inside = sweep.left(400);  // less than the 512-byte buffer holds
        bool seenInside = false;
        int depth = 0;
        connect(&r.session, &SweepSession::failed, &r.session, [&] {
            if (seenInside)
                return;
            seenInside = true;
            ++depth;
            if (how == 2) {
                QEventLoop loop;
                QTimer::singleShot(0, &r.port, [&] { r.stream(inside); });
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
                loop.exec();
            } else {
                r.stream(inside);
                if (how == 1)
                    r.session.receiveBlock();
            }
            QCOMPARE(r.port.inBufferCount(), 400);
            QCOMPARE(r.pointIndex(), 0);
            QCOMPARE(r.storedCount(), 0);
            --depth;
        });
        r.stream(Padded("R 08 00 00 00 00 00 00 00 E"));
        QVERIFY(seenInside);
        QCOMPARE(depth, 0);
        // The blocks that waited were read once the slot returned, and discarded.
        QCOMPARE(r.port.inBufferCount(), 0);
        QCOMPARE(r.pointIndex(), 0);
        QCOMPARE(r.storedCount(), 0);
        r.stream(sweep.mid(400));
        QCOMPARE(r.failures.count(), 1);
        QCOMPARE(r.storedCount(), 0);
        QCOMPARE(r.session.phase(), SweepPhase::Failed);
    }

    // A stream longer than a sweep: its end is the 104th point, and the 200
    // points after it are not decoded (they once overran the store).
    void pointsBeyondTheEndAreNotDecoded()
    {
        Rig r;
        r.calibrateSlot();
        r.model.setMagnitude(104, 77.0);
        r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
        r.stream(SweepStream(304));
        QCOMPARE(r.session.phase(), SweepPhase::Finished);
        // Everything after the 104th point's "E" is read and thrown away.
        QString sweep = "S T 00 0C 08 00 E ";
        for (int n = 0; n < 104; ++n)
            sweep += PointFields(300, -400);
        QCOMPARE(r.session.discardedBytes(), qint64(SweepStream(304).size() - StreamBytes(sweep).size()));
        QCOMPARE(r.failures.count(), 0);
        QCOMPARE(r.storedPoints(), Indices(0, 103));
        QCOMPARE(r.model.magnitude(104), 77.0);
        QCOMPARE(r.port.writes().size(), 1);  // no cancel byte
    }

    // Where a sweep's bytes stop inside a block (its end, its first failure,
    // a slot that cancels and throws its tail away), what follows in the
    // block is read and thrown away; a run of two sweeps goes on into the
    // second, and a tail that is decoded after a cancel goes on to its end.
    // Each stream is shifted by 0..19 idle bytes so that the byte where the
    // sweep's bytes stop falls on every place of a 20-byte block.
    void sweepStopsAtItsOwnLastByteWhereverItFallsInABlock_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("own");       // bytes of the stream that are the sweep's
        QTest::addColumn<int>("averages");
        QTest::addColumn<int>("cancelAt");  // a slot cancels when this point is stored (-1 none)
        QTest::addColumn<bool>("discard");  // ... and the tail is discarded, not decoded
        QTest::addColumn<int>("phase");     // SweepPhase at the end
        QTest::addColumn<int>("stored");    // points stored
        QTest::addColumn<double>("ohms");   // |Z| of point 0 at the end
        QTest::addColumn<int>("writes");    // requests and cancel bytes

        const QString sweep = "S T 00 0C 08 00 E " + Points(104);  // 1255 bytes, |Z| 10 kohm
        const QString other = "S T 00 0D 00 00 E " + Points(104, 600, -800);  // |Z| 5 kohm
        const QString bad = "R 08 00 00 00 00 00 00 00 E ";  // 2^31 at its "E"
        const int finished = int(SweepPhase::Finished);
        QTest::newRow("end, then idle bytes")
            << StreamBytes(sweep + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00") << 1255 << 1 << -1
            << false << finished << 104 << 10000.0 << 1;
        QTest::newRow("end, then a field that would fail")
            << StreamBytes(sweep + bad + "00 00 00") << 1255 << 1 << -1 << false << finished << 104 << 10000.0 << 1;
        QTest::newRow("end, then the next sweep's bytes")
            << StreamBytes(sweep + other) << 1255 << 1 << -1 << false << finished << 104 << 10000.0 << 1;
        QTest::newRow("run of two: the second sweep right after the first's end")
            << StreamBytes(other + sweep + "00 00 00 00 00") << 2510 << 2 << -1 << false << finished << 208
            << 500.0 * 10000 / 750 << 2;  // the raw mean 450-600j, calibrated
        QTest::newRow("failure, then the rest of the sweep")
            << StreamBytes("S T 00 0C 08 00 E " + Points(50) + bad + Points(53)) << 617 << 1 << -1 << false
            << int(SweepPhase::Failed) << 50 << 10000.0 << 2;
        QTest::newRow("slot cancels at point 50, the tail discarded")
            << StreamBytes(sweep) << 619 << 1 << 50 << true << int(SweepPhase::Cancelled) << 51 << 10000.0 << 2;
        QTest::newRow("slot cancels at point 50, the tail decoded to the end, then the next sweep's bytes")
            << StreamBytes(sweep + other) << 1255 << 1 << 50 << false << finished << 104 << 10000.0 << 2;
    }
    void sweepStopsAtItsOwnLastByteWhereverItFallsInABlock()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, own);
        QFETCH(int, averages);
        QFETCH(int, cancelAt);
        QFETCH(bool, discard);
        QFETCH(int, phase);
        QFETCH(int, stored);
        QFETCH(double, ohms);
        QFETCH(int, writes);
        for (int shift = 0; shift < 20; ++shift) {
            QByteArray bytes = QByteArray(shift, '\0') + stream;
            while (bytes.size() % 20)
                bytes.append('\0');
            Rig r;
            r.calibrateSlot();
            r.model.setMagnitude(0, 77.0);
            r.session.setAverages(averages);
            r.session.start(SweepRequest{}, SweepKind::Measurement, 1);
            connect(&r.model, &na::control::SweepModel::pointsChanged, &r.session, [&](int n, int) {
                if (n == cancelAt && r.session.isRunning())
                    r.session.cancel(discard ? SweepSession::Tail::Discard : SweepSession::Tail::Decode);
            });
            r.stream(bytes);
            const QByteArray shiftText = QByteArray::number(shift);
            // Every byte was read; only the sweep's were decoded.
            QVERIFY2(r.session.discardedBytes() == bytes.size() - (shift + own), shiftText);
            QVERIFY2(r.session.phase() == SweepPhase(phase), shiftText);
            QVERIFY2(r.storedCount() == stored, shiftText);
            QVERIFY2(qFuzzyCompare(r.model.magnitude(0), ohms), shiftText);
            QVERIFY2(r.failures.count() == (phase == int(SweepPhase::Failed) ? 1 : 0), shiftText);
            QVERIFY2(r.port.writes().size() == writes, shiftText);
        }
    }
};

QTEST_GUILESS_MAIN(TestSweepSession)
#include "tst_sweepsession.moc"
