// The session's accuracy rules on a fake port: the standard's true value,
// the open-circuit compensation of a fixture, points of an open left out,
// and the complex mean of repeated sweeps.

#include "decoderfixture.h"

#include "control/sweepmodel.h"
#include "engine/sweepsession.h"
#include "sim/instrument.h"
#include "sim/loadmodel.h"
#include "support/fakeserialcontrol.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

using namespace na::engine;
using namespace na::platform;
using Complex = std::complex<double>;

namespace {

using Raw = RawPoint;

// A sweep of 104 points with no temperature field, padded to whole blocks.
QByteArray SweepOf(const std::function<Raw(int)> &point)
{
    return SweepStream(point, kSweepPointCount, std::nullopt);
}

QByteArray SweepOf(Raw raw)
{
    return SweepOf([raw](int) { return raw; });
}

Complex Parallel(Complex a, Complex b) { return a * b / (a + b); }

double PhaseDeg(Complex z) { return std::arg(z) * 180 / std::numbers::pi; }

// The instrument's view of a network at its terminals: |raw| = K / |Z| and
// the phase of Z plus a system phase, rounded to 16-bit parts as it sends them.
struct Instrument {
    double k;
    double systemPhaseDeg = 30;

    Raw raw(Complex z) const
    {
        const Complex v = k * std::polar(1.0, systemPhaseDeg * std::numbers::pi / 180) / std::conj(z);
        return {int(std::lround(v.real())), int(std::lround(v.imag()))};
    }
};

struct Rig {
    FakeSerialControl port;
    na::control::SweepModel model;
    Calibration cal;
    SweepSession session{port, cal, model};
    QSignalSpy phases{&session, &SweepSession::phaseChanged};
    QSignalSpy opens{&session, &SweepSession::openDone};
    QSignalSpy averaging{&session, &SweepSession::averagingSweep};
    QSignalSpy averagingEnds{&session, &SweepSession::averagingEnded};

    void stream(const QByteArray &bytes)
    {
        for (int i = 0; i < bytes.size(); i += 7)
            port.inject(bytes.mid(i, 7));
    }
    // Runs one whole run of `kind` on `request`, its sweeps streamed in turn.
    bool run(const SweepRequest &request, SweepKind kind, const QList<QByteArray> &sweeps)
    {
        session.start(request, kind, 1);
        for (const QByteArray &sweep : sweeps)
            stream(sweep);
        return session.phase() == SweepPhase::Finished;
    }
    Complex point(int n) const { return std::polar(model.magnitude(n), model.phase(n) * 3.141592 / 180); }
};

SweepRequest OnRange(int range)
{
    SweepRequest request;
    request.range = Range(range);
    return request;
}

constexpr int kDrive = 0;  // 2 Vp-p, X5

}  // namespace

class TestAccuracy : public QObject {
    Q_OBJECT
private slots:
    // The calibration takes the standard for the value in force for its
    // range, and the slot keeps it when that value changes later.
    void standardsTrueValue_data()
    {
        QTest::addColumn<double>("standardOhm");
        QTest::addColumn<double>("expectedOhm");
        // The standard truly has 1010 ohm: it reads 500 raw units, the 500
        // ohm resistor 1010.
        QTest::newRow("1010 ohm standard entered as such: 500 ohm reads 500") << 1010.0 << 500.0;
        QTest::newRow("1010 ohm standard taken as its nominal 1000: 500 ohm reads 495")
            << 1000.0 << 495.04950495049508;
    }
    void standardsTrueValue()
    {
        QFETCH(double, standardOhm);
        QFETCH(double, expectedOhm);
        Rig r;
        r.cal.setStandardResistance(0, standardOhm);
        QVERIFY(r.run(OnRange(0), SweepKind::Calibration, {SweepOf(Raw{500, 0})}));
        QCOMPARE(r.cal.slotStandard(0, kDrive), standardOhm);

        r.cal.setStandardResistance(0, 1200);  // a later change leaves the slot as it was made
        QVERIFY(r.run(OnRange(0), SweepKind::Measurement, {SweepOf(Raw{1010, 0})}));
        QCOMPARE(r.cal.slotStandard(0, kDrive), standardOhm);
        for (int n = 0; n < kSweepPointCount; ++n)
            QCOMPARE(r.model.lastComplete()->magnitudeOhm[std::size_t(n)], expectedOhm);
    }

    // A fixture adds a capacitance across the terminals; the standard was
    // calibrated behind it. Calibration, open and part go through the
    // decoder as 16-bit raw values, so agreement is to their resolution.
    void openCompensationOfAFixture_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stepHz");
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("fixtureF");
        QTest::addColumn<double>("standardStrayF");  // the standard's own, beside the fixture's
        QTest::addColumn<double>("partOhm");
        QTest::addColumn<double>("partF");           // in parallel with the part's resistance
        QTest::addColumn<double>("lastPhaseExcessDeg");  // what remains at point 103

        QTest::newRow("1K: 470 ohm, 100 pF of cable")
            << 0 << 200000.0 << 1000.0 << 1.175e7 << 100e-12 << 0.0 << 470.0 << 0.0 << 0.0;
        QTest::newRow("10K: 4.7 kohm || 1 nF, 22 pF")
            << 1 << 20000.0 << 100.0 << 1e8 << 22e-12 << 0.0 << 4700.0 << 1e-9 << 0.0;
        QTest::newRow("100K: 68 kohm || 220 pF, 5 pF")
            << 2 << 10000.0 << 100.0 << 8e8 << 5e-12 << 0.0 << 68e3 << 220e-12 << 0.0;
        QTest::newRow("1M: 470 kohm, 3.3 pF")
            << 3 << 5000.0 << 100.0 << 1.175e10 << 3.3e-12 << 0.0 << 470e3 << 0.0 << 0.0;
        // The standard's own stray is no part of the fixture: the open cannot
        // take it out, and the part reads Z (1 + jwCsR), +atan(wCsR) in phase.
        QTest::newRow("100K with the standard's own 0.5 pF: +0.365 degrees remain")
            << 2 << 10000.0 << 100.0 << 8e8 << 5e-12 << 0.5e-12 << 68e3 << 220e-12 << 0.365395046313576;
        QTest::newRow("1M with the standard's own 0.3 pF: +1.652 degrees remain")
            << 3 << 5000.0 << 100.0 << 1.175e10 << 3.3e-12 << 0.3e-12 << 470e3 << 0.0 << 1.6519421087092228;
    }
    void openCompensationOfAFixture()
    {
        QFETCH(int, range);
        QFETCH(double, startHz);
        QFETCH(double, stepHz);
        QFETCH(double, k);
        QFETCH(double, fixtureF);
        QFETCH(double, standardStrayF);
        QFETCH(double, partOhm);
        QFETCH(double, partF);
        QFETCH(double, lastPhaseExcessDeg);

        const double standardOhm = NominalStandardOhms(Range(range));
        const auto omega = [&](int n) { return 2 * std::numbers::pi * (startHz + n * stepHz); };
        const auto capacitor = [&](double farads, int n) { return 1.0 / Complex(0, omega(n) * farads); };
        const auto part = [&](int n) { return partF > 0 ? Parallel(partOhm, capacitor(partF, n)) : Complex(partOhm); };
        const auto standard = [&](int n) {
            return standardStrayF > 0 ? Parallel(standardOhm, capacitor(standardStrayF, n)) : Complex(standardOhm);
        };
        const Instrument instrument{k};
        const auto seen = [&](const std::function<Complex(int)> &z) {
            return SweepOf([&](int n) { return instrument.raw(Parallel(z(n), capacitor(fixtureF, n))); });
        };
        const auto open = [&](int n) { return instrument.raw(capacitor(fixtureF, n)); };

        Rig r;
        SweepRequest request = OnRange(range);
        request.startHz = startHz;
        request.stepHz = stepHz;
        QVERIFY(r.run(request, SweepKind::Calibration, {seen(standard)}));
        QVERIFY(!r.cal.compensates(range, kDrive));

        // Without the open the fixture shows.
        QVERIFY(r.run(request, SweepKind::Measurement, {seen(part)}));
        QVERIFY(!r.model.lastComplete()->openCompensated);
        const Complex plain103 = r.point(103);
        QVERIFY2(std::abs(plain103 / part(103) - 1.0) > 0.01, qPrintable(QString::number(std::abs(plain103 / part(103) - 1.0))));

        QVERIFY(r.run(request, SweepKind::Open, {SweepOf(open)}));
        QCOMPARE(r.opens.count(), 1);
        QCOMPARE(r.opens.last().at(1).toInt(), 0);
        QVERIFY(r.cal.compensates(range, kDrive));

        QVERIFY(r.run(request, SweepKind::Measurement, {seen(part)}));
        const MeasuredSweep &m = *r.model.lastComplete();
        QVERIFY(m.openCompensated);
        for (int n = 0; n < kSweepPointCount; ++n) {
            const Complex z = std::polar(m.magnitudeOhm[std::size_t(n)], m.phaseDeg[std::size_t(n)] * 3.141592 / 180);
            const Complex expected = part(n) * Complex(1, omega(n) * standardStrayF * standardOhm);
            const QString at = QStringLiteral("point %1: %2 %3j, expected %4 %5j")
                                   .arg(n)
                                   .arg(z.real(), 0, 'g', 9)
                                   .arg(z.imag(), 0, 'g', 9)
                                   .arg(expected.real(), 0, 'g', 9)
                                   .arg(expected.imag(), 0, 'g', 9);
            QVERIFY2(std::abs(z / expected - 1.0) < 1e-3, qPrintable(at));
            QVERIFY2(std::abs(PhaseDeg(z) - PhaseDeg(expected)) < 0.03, qPrintable(at));
        }
        const Complex z103 = std::polar(m.magnitudeOhm[103], m.phaseDeg[103] * 3.141592 / 180);
        QVERIFY2(std::abs(PhaseDeg(z103) - PhaseDeg(part(103)) - lastPhaseExcessDeg) < 0.03,
                 qPrintable(QString::number(PhaseDeg(z103) - PhaseDeg(part(103)))));

        // The switch off: as without the open.
        r.cal.setCompensationEnabled(false);
        QVERIFY(r.run(request, SweepKind::Measurement, {seen(part)}));
        QVERIFY(!r.model.lastComplete()->openCompensated);
        QCOMPARE(r.point(103), plain103);
    }

    // A point where the open's raw parts sit at the 16-bit limits (in any
    // sweep of it) was beyond the range: it is left out and not corrected.
    void saturatedOpenPointsAreLeftOut_data()
    {
        QTest::addColumn<int>("averages");
        QTest::addColumn<QList<int>>("realAtLimit");  // points whose R saturated, in the first sweep
        QTest::addColumn<QList<int>>("imagAtLimit");  // points whose I saturated, in the last sweep
        QTest::newRow("none left out") << 1 << QList<int>{} << QList<int>{};
        QTest::newRow("R at +32767 and I at -32768") << 1 << QList<int>{10} << QList<int>{20};
        QTest::newRow("saturated in one of two sweeps") << 2 << QList<int>{0, 5} << QList<int>{103};
    }
    void saturatedOpenPointsAreLeftOut()
    {
        QFETCH(int, averages);
        QFETCH(QList<int>, realAtLimit);
        QFETCH(QList<int>, imagAtLimit);
        Rig r;
        QVERIFY(r.run(OnRange(3), SweepKind::Calibration, {SweepOf(Raw{3000, 0})}));
        r.session.setAverages(averages);
        QList<QByteArray> sweeps;
        for (int s = 0; s < averages; ++s) {
            sweeps << SweepOf([&](int n) {
                Raw raw{10, -300};  // 10 Mohm, nearly a capacitor
                if (s == 0 && realAtLimit.contains(n))
                    raw.re = 32767;
                if (s == averages - 1 && imagAtLimit.contains(n))
                    raw.im = -32768;
                return raw;
            });
        }
        QVERIFY(r.run(OnRange(3), SweepKind::Open, sweeps));
        const int leftOut = int(realAtLimit.size() + imagAtLimit.size());
        QCOMPARE(r.opens.last().at(1).toInt(), leftOut);
        QCOMPARE(r.cal.openPointsLeftOut(3, kDrive), leftOut);
        const OpenPoints &open = *r.cal.open(3, kDrive);
        for (int n = 0; n < kSweepPointCount; ++n)
            QCOMPARE(open[std::size_t(n)].has_value(), !realAtLimit.contains(n) && !imagAtLimit.contains(n));

        // A 500 kohm part: 6000 raw units, 500 kohm at 0 degrees uncorrected.
        r.session.setAverages(1);
        QVERIFY(r.run(OnRange(3), SweepKind::Measurement, {SweepOf(Raw{6000, 0})}));
        for (int n = 0; n < kSweepPointCount; ++n) {
            const bool corrected = open[std::size_t(n)].has_value();
            QVERIFY2((std::abs(r.point(n) - Complex(5e5)) > 1e3) == corrected, qPrintable(QString::number(n)));
        }
    }

    // Each point's result is the complex mean over the sweeps: of the
    // calibrated impedances for a measurement, of the raw values for a
    // calibration and an open.
    void meanOfAlternatingSweeps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("averages");
        QTest::addColumn<int>("oddRe");  // sweeps 1, 3, ...
        QTest::addColumn<int>("oddIm");
        QTest::addColumn<int>("evenRe");  // sweeps 2, 4, ...
        QTest::addColumn<int>("evenIm");
        QTest::addColumn<double>("expectedR");
        QTest::addColumn<double>("expectedX");

        // The slot reads a raw 500 at 0 degrees as 100 kohm.
        // A measurement averages the raw values and calibrates their mean.
        QTest::newRow("measurement: raw 400 and 625 are raw 512.5's 97.6 kohm, not the readings' mean 102.5")
            << int(SweepKind::Measurement) << 4 << 400 << 0 << 625 << 0 << 500.0 * 100000 / 512.5 << 0.0;
        QTest::newRow("measurement: raw 300+-400j are raw 300's 166.7 kohm at 0, not the readings' 60 kohm")
            << int(SweepKind::Measurement) << 8 << 300 << 400 << 300 << -400 << 500.0 * 100000 / 300 << 0.0;
        QTest::newRow("measurement of one sweep is that sweep")
            << int(SweepKind::Measurement) << 1 << 400 << 300 << 0 << 0 << 80000.0 << 60000.0;
        // Raw 30-240j and -30-160j average to -200j: 250 kohm at -90 degrees,
        // the capacitive open an empty fixture reads.
        QTest::newRow("open: raw values alternating about -200j are the open of -200j")
            << int(SweepKind::Open) << 4 << 30 << -240 << -30 << -160 << 0.0 << -250000.0;
    }
    void meanOfAlternatingSweeps()
    {
        QFETCH(int, kind);
        QFETCH(int, averages);
        QFETCH(int, oddRe);
        QFETCH(int, oddIm);
        QFETCH(int, evenRe);
        QFETCH(int, evenIm);
        QFETCH(double, expectedR);
        QFETCH(double, expectedX);
        Rig r;
        QVERIFY(r.run(OnRange(2), SweepKind::Calibration, {SweepOf(Raw{500, 0})}));
        r.session.setAverages(averages);
        QList<QByteArray> sweeps;
        for (int s = 0; s < averages; ++s)
            sweeps << (s % 2 == 0 ? SweepOf(Raw{oddRe, oddIm}) : SweepOf(Raw{evenRe, evenIm}));
        const int requestsBefore = int(r.port.writes().size());
        QVERIFY(r.run(OnRange(2), SweepKind(kind), sweeps));

        // The request went out once per sweep, the same each time.
        QCOMPARE(int(r.port.writes().size()) - requestsBefore, averages);
        QCOMPARE(r.port.writes().last(), r.port.writes().at(requestsBefore));
        QCOMPARE(int(r.averaging.size()), averages > 1 ? averages : 0);
        for (int s = 0; s < r.averaging.size(); ++s)
            QCOMPARE(r.averaging.at(s), (QVariantList{s + 1, averages}));
        QCOMPARE(int(r.averagingEnds.size()), averages > 1 ? 1 : 0);

        const Complex expected(expectedR, expectedX);
        for (int n = 0; n < kSweepPointCount; ++n) {
            const Complex z = SweepKind(kind) == SweepKind::Open ? *(*r.cal.open(2, kDrive))[std::size_t(n)] : r.point(n);
            QVERIFY2(std::abs(z - expected) < 1e-6 * std::abs(expected),
                     qPrintable(QStringLiteral("%1: %2 %3j").arg(n).arg(z.real(), 0, 'g', 12).arg(z.imag(), 0, 'g', 12)));
        }
        if (SweepKind(kind) == SweepKind::Measurement)
            QCOMPARE(r.model.lastComplete()->averages, averages);
    }

    // At low signal the order matters: 4.7 Mohm on the 1MΩ range at
    // 0.2 Vp-p X1 (a few counts of raw value, noise of half of it in each
    // part), 16 sweeps per measurement. The mean of the raw values,
    // calibrated once, reads the part within 2 % on average and within 25 %
    // rms; the mean of the 16 readings of the same sweeps would scatter
    // several times as far (a reading divides by a raw value that noise
    // brings near 0).
    void averagingAtLowSignalReadsThePart()
    {
        constexpr double kPartOhm = 4.7e6;
        constexpr int kSweeps = 16;
        constexpr int kRuns = 8;
        SweepRequest request = OnRange(3);
        request.voltage = Voltage::V0_2;
        request.gain = Gain::X1;
        const int drive = DriveCode(request.voltage, request.gain);
        na::sim::Instrument instrument;
        instrument.setRange(3);
        instrument.setNoiseSeed(26);
        using Sweep = std::array<Raw, kSweepPointCount>;
        const auto measure = [&](const na::sim::LoadModel &load) {
            instrument.setLoad(load);
            Sweep sweep;
            for (int n = 0; n < kSweepPointCount; ++n) {
                const na::sim::RawPoint p = instrument.measuredPoint(request.synthesisedHz(n), drive);
                sweep[std::size_t(n)] = Raw{p.re, p.im};
            }
            return sweep;
        };
        const auto streamOf = [](const Sweep &sweep) { return SweepOf([&](int n) { return sweep[std::size_t(n)]; }); };
        Rig r;
        QVERIFY(r.run(request, SweepKind::Calibration, {streamOf(measure(na::sim::LoadModel::resistor(1e6)))}));
        instrument.setNoise(0.5);
        r.session.setAverages(kSweeps);
        double sum = 0;
        double squares = 0;
        double readingSquares = 0;
        for (int run = 0; run < kRuns; ++run) {
            QList<Sweep> sweeps;
            QList<QByteArray> streams;
            for (int s = 0; s < kSweeps; ++s) {
                sweeps << measure(na::sim::LoadModel::resistor(kPartOhm));
                streams << streamOf(sweeps.last());
            }
            QVERIFY(r.run(request, SweepKind::Measurement, streams));
            const MeasuredSweep &m = *r.model.lastComplete();
            QCOMPARE(m.averages, kSweeps);
            for (int n = 0; n < kSweepPointCount; ++n) {
                const double error = m.magnitudeOhm[std::size_t(n)] / kPartOhm - 1;
                sum += error;
                squares += error * error;
                // What the mean of the 16 readings would make of the same sweeps.
                Complex readings;
                for (const Sweep &sweep : sweeps) {
                    const Raw raw = sweep[std::size_t(n)];
                    const RawPolar polar = PolarOfRaw(raw.re, raw.im);
                    readings += ImpedanceOf(r.cal.magnitude(3, drive, n, polar.magnitude),
                                            r.cal.phase(3, drive, n, polar.phaseDeg));
                }
                const double readingError = std::abs(readings) / kSweeps / kPartOhm - 1;
                readingSquares += readingError * readingError;
            }
        }
        constexpr int kReadings = kRuns * kSweepPointCount;
        const double bias = sum / kReadings;
        const double rms = std::sqrt(squares / kReadings);
        const double readingsRms = std::sqrt(readingSquares / kReadings);
        QVERIFY2(std::abs(bias) < 0.02, qPrintable(QString::number(100 * bias) + " %"));
        QVERIFY2(rms < 0.25 && readingsRms > 3 * rms, qPrintable(QStringLiteral("rms %1 %, of the readings %2 %")
                                                       .arg(100 * rms)
                                                       .arg(100 * readingsRms)));
    }

    // An averaged measurement judges each point by its raw mean, and a
    // point that saturated in any one sweep stays saturated although the
    // mean lies inside the limits.
    void averagedPointQuality()
    {
        Rig r;
        QVERIFY(r.run(OnRange(2), SweepKind::Calibration, {SweepOf(Raw{3000, 0})}));
        r.session.setAverages(2);
        QVERIFY(r.run(OnRange(2), SweepKind::Measurement,
                      {SweepOf([](int n) { return n == 3 ? Raw{32767, 0} : n == 4 ? Raw{30, 0} : Raw{400, 300}; }),
                       SweepOf([](int n) { return n == 4 ? Raw{10, 0} : Raw{400, 300}; })}));
        const MeasuredSweep &m = *r.model.lastComplete();
        QCOMPARE(m.quality[3].validity, PointValidity::Saturated);
        // Raw 30 and 10: the mean 20 (5 % and the calibration's 0.03 %) is weak.
        QCOMPARE(m.quality[4].validity, PointValidity::Weak);
        QVERIFY(std::abs(m.quality[4].uncertaintyPercent - 100 * (1.0 / 20 + 1.0 / 3000)) < 1e-9);
        QCOMPARE(m.quality[5].validity, PointValidity::Valid);
        QVERIFY(std::abs(m.quality[5].uncertaintyPercent - 100 * (700.0 / 250000 + 1.0 / 3000)) < 1e-9);
    }

    // A calibration of N sweeps records the mean of the raw values: the
    // standard's reading without the noise.
    void calibrationOfAlternatingSweeps()
    {
        Rig r;
        r.session.setAverages(4);
        QVERIFY(r.run(OnRange(1), SweepKind::Calibration,
                      {SweepOf(Raw{540, 30}), SweepOf(Raw{460, -30}), SweepOf(Raw{540, 30}), SweepOf(Raw{460, -30})}));
        QVERIFY(r.cal.isCalibrated(1, kDrive));
        QCOMPARE(int(r.port.writes().size()), 4);
        for (int n = 0; n < kSweepPointCount; ++n) {
            QCOMPARE(r.cal.magnitudeFactor(1, kDrive, n), 500.0 * 10000);
            QCOMPARE(r.cal.phaseOffset(1, kDrive, n), 0.0);
        }
        // A calibration of one sweep is that sweep.
        r.session.setAverages(1);
        QVERIFY(r.run(OnRange(1), SweepKind::Calibration, {SweepOf(Raw{540, 0})}));
        QCOMPARE(r.cal.magnitudeFactor(1, kDrive, 50), 540.0 * 10000);
    }

    // After each sweep the trace holds the mean so far; a cancel keeps the
    // mean of the sweeps completed, which the stream's tail leaves alone.
    void runningMeanAndCancel()
    {
        Rig r;
        QVERIFY(r.run(OnRange(2), SweepKind::Calibration, {SweepOf(Raw{500, 0})}));
        r.session.setAverages(4);
        r.session.start(OnRange(2), SweepKind::Measurement, 1);
        QCOMPARE(r.averaging.size(), 1);
        r.stream(SweepOf(Raw{400, 0}));  // 125 kohm
        QCOMPARE(r.averaging.size(), 2);
        QCOMPARE(r.session.sweepsCompleted(), 1);
        QCOMPARE(r.model.magnitude(50), 125000.0);
        r.stream(SweepOf(Raw{625, 0}));  // 80 kohm
        QCOMPARE(r.session.sweepsCompleted(), 2);
        // The mean of raw 400 and 625, calibrated.
        const double mean = 500.0 * 100000 / 512.5;
        QVERIFY(std::abs(r.model.magnitude(50) - mean) < 1e-6);
        QVERIFY(r.session.isRunning());

        // Sweep 3 half-way, then the cancel.
        const QByteArray third = SweepOf(Raw{1000, 0});
        r.stream(third.left(third.size() / 2));
        QCOMPARE(r.averagingEnds.size(), 0);
        r.session.cancel();
        QCOMPARE(r.averagingEnds.size(), 1);
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);
        QVERIFY(r.session.meanKept());
        QVERIFY(r.session.traceComplete());
        const std::optional<MeasuredSweep> &m = r.model.lastComplete();
        QVERIFY(m);
        QCOMPARE(m->averages, 2);
        r.stream(third.mid(third.size() / 2));
        for (int n = 0; n < kSweepPointCount; ++n) {
            QVERIFY2(std::abs(r.model.magnitude(n) - mean) < 1e-6, qPrintable(QString::number(n)));
            QVERIFY(std::abs(m->magnitudeOhm[std::size_t(n)] - mean) < 1e-6);
        }
        QCOMPARE(r.session.phase(), SweepPhase::Cancelled);

        // Cancelled in its first sweep, nothing is kept.
        r.session.start(OnRange(2), SweepKind::Measurement, 1);
        r.stream(third.left(third.size() / 2));
        r.session.cancel();
        QVERIFY(!r.session.meanKept());
        QVERIFY(!r.session.traceComplete());
    }

    // An averaged run looked at mid-sweep: the points the current sweep has
    // reached show the mean of the completed sweeps with the current sweep's
    // value, the others the mean of the completed sweeps alone. A
    // measurement and an open both average the raw values (shown calibrated).
    void midSweepShowsTheRunningMean_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("reached");  // |Z| of a point the third sweep reached
        QTest::addColumn<double>("ahead");    // |Z| of a point it has not reached yet
        // Raw 400, 625 and 1000 on a slot that reads raw 500 as 100 kohm.
        QTest::newRow("measurement: raw 675 and raw 512.5 calibrated, not the mean of 125, 80 and 50 kohm")
            << int(SweepKind::Measurement) << 500.0 * 100000 / ((400.0 + 625.0 + 1000.0) / 3)
            << 500.0 * 100000 / ((400.0 + 625.0) / 2);
        QTest::newRow("open: raw 675 and raw 512.5 calibrated")
            << int(SweepKind::Open) << 500.0 * 100000 / ((400.0 + 625.0 + 1000.0) / 3)
            << 500.0 * 100000 / ((400.0 + 625.0) / 2);
    }
    void midSweepShowsTheRunningMean()
    {
        QFETCH(int, kind);
        QFETCH(double, reached);
        QFETCH(double, ahead);
        Rig r;
        QVERIFY(r.run(OnRange(2), SweepKind::Calibration, {SweepOf(Raw{500, 0})}));
        r.session.setAverages(3);
        r.session.start(OnRange(2), SweepKind(kind), 1);
        r.stream(SweepOf(Raw{400, 0}));
        r.stream(SweepOf(Raw{625, 0}));
        QCOMPARE(r.session.sweepsCompleted(), 2);
        const QByteArray third = SweepOf(Raw{1000, 0});
        r.stream(third.left(third.size() / 2));
        QVERIFY(r.session.isRunning());
        const int k = r.session.pointsReceived();
        QVERIFY(k > 10 && k < 94);
        for (int n = 0; n < kSweepPointCount; ++n) {
            const double expected = n < k ? reached : ahead;
            QVERIFY2(std::abs(r.model.magnitude(n) - expected) < 1e-6 * expected,
                     qPrintable(QStringLiteral("point %1: %2").arg(n).arg(r.model.magnitude(n), 0, 'g', 12)));
            QVERIFY2(std::abs(r.model.impedance(n) - Complex(expected, 0)) < 1e-6 * expected,
                     qPrintable(QString::number(n)));
        }
    }

    // An averaged open or calibration cancelled mid-run stores nothing, and
    // the stream's tail reads as a plain measurement of the slot.
    void cancelledOpenStoresNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("open") << int(SweepKind::Open);
        QTest::newRow("calibration") << int(SweepKind::Calibration);
    }
    void cancelledOpenStoresNothing()
    {
        QFETCH(int, kind);
        Rig r;
        QVERIFY(r.run(OnRange(2), SweepKind::Calibration, {SweepOf(Raw{500, 0})}));
        r.session.setAverages(3);
        r.session.start(OnRange(2), SweepKind(kind), 1);
        r.stream(SweepOf(Raw{400, 0}));
        const QByteArray second = SweepOf(Raw{400, 0});
        r.stream(second.left(second.size() / 2));
        r.session.cancel();
        r.stream(second.mid(second.size() / 2));
        QVERIFY(!r.cal.hasOpen(2, kDrive));
        QCOMPARE(r.cal.magnitudeFactor(2, kDrive, 103), 500.0 * 100000);
        QCOMPARE(r.opens.count(), 0);
        // The tail's points: raw 400 on the slot is 125 kohm.
        QCOMPARE(r.model.magnitude(103), 125000.0);
        QCOMPARE(r.model.lastComplete()->averages, 1);
    }

    // A change of the sweep's start or step clears every open with the calibration.
    void invalidateClearsTheOpens()
    {
        Calibration cal;
        cal.markDone(1, 0, std::nullopt, {});
        cal.markDone(3, 0, std::nullopt, {});
        OpenPoints open;
        open.fill(Complex(1e6, -3e6));
        cal.setCompensationEnabled(false);
        cal.setOpen(1, 0, open);
        cal.setOpen(3, 0, open);
        QVERIFY(cal.compensationEnabled());  // an open turns it on
        QVERIFY(cal.hasAnyOpen());
        cal.invalidate();
        QVERIFY(!cal.hasOpen(1, 0) && !cal.hasOpen(3, 0));
        QVERIFY(!cal.hasAnyOpen());

        // A new calibration of a slot drops its open: it was measured through the old one.
        cal.markDone(1, 0, std::nullopt, {});
        cal.setOpen(1, 0, open);
        cal.markDone(1, 0, std::nullopt, {});
        QVERIFY(!cal.hasOpen(1, 0));
    }
};

QTEST_GUILESS_MAIN(TestAccuracy)
#include "tst_accuracy.moc"
