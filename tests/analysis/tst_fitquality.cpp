// The fit's judgement on sweeps as the program measures them: the raw parts
// the simulated instrument gives for a load (its scale, system phase and
// 16-bit rounding, noise added as the simulator adds it), streamed through
// the session after a calibration sweep on the range's standard, so each
// point's validity and uncertainty are the session's own.

#include "../engine/decoderfixture.h"

#include "analysis/circuitfit.h"
#include "control/sweepmodel.h"
#include "engine/calibration.h"
#include "engine/sweepsession.h"
#include "sim/instrument.h"
#include "support/fakeserialcontrol.h"

#include <QtTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

using namespace na;
using analysis::CircuitModel;
using analysis::FitQuality;
using analysis::FitResult;

Q_DECLARE_METATYPE(CircuitModel)
Q_DECLARE_METATYPE(analysis::FitQuality)

namespace {

const double kNone = std::numeric_limits<double>::quiet_NaN();

// The instrument on one range at 2 Vp-p X5, its converter `gain` times as
// sensitive as the simulator's (3.5: 100 ohm on the 1KΩ range clips, the
// range's standard does not), with relative noise on each raw part.
struct Bench {
    int range = 0;
    double gain = 1;
    double noise = 0;
    unsigned seed = 7;
};

class SessionRig {
public:
    explicit SessionRig(const Bench &bench) : m_bench(bench), m_noise(bench.seed)
    {
        m_request.range = engine::Range(bench.range);
        m_request.voltage = engine::Voltage::V2;
        m_request.gain = engine::Gain::X5;
        m_sim.setRange(bench.range);
        m_session.setClock([] { return QDateTime(QDate(2027, 1, 3), QTime(12, 0), Qt::UTC); });
    }

    // Calibrates on the range's standard, then measures the load.
    std::optional<engine::MeasuredSweep> measure(const QString &load)
    {
        m_sim.setLoad(sim::LoadModel::resistor(sim::kFeedbackOhms[m_bench.range]));
        run(engine::SweepKind::Calibration, 0);
        const std::optional<sim::LoadModel> model = sim::LoadModel::parse(load);
        if (!model)
            return std::nullopt;
        m_sim.setLoad(*model);
        run(engine::SweepKind::Measurement, m_bench.noise);
        return m_model.lastComplete();
    }

private:
    // The raw parts as the simulator makes them, scaled by the bench's gain,
    // with its noise, rounded and held to 16 bits.
    RawPoint raw(int n, double noise)
    {
        const double hz = m_request.frequencyHz(n);
        const int drive = engine::DriveCode(m_request.voltage, m_request.gain);
        const double phi = sim::SystemPhaseDegrees(hz) * std::numbers::pi / 180;
        std::complex<double> v =
            m_bench.gain * m_sim.scale(drive) * std::polar(1.0, phi) / std::conj(m_sim.terminalImpedance(hz));
        if (noise > 0) {
            std::normal_distribution<double> gauss(0.0, noise * std::abs(v));
            const double re = gauss(m_noise);
            v += std::complex<double>(re, gauss(m_noise));
        }
        return {sim::Saturate16(v.real()), sim::Saturate16(v.imag())};
    }

    void run(engine::SweepKind kind, double noise)
    {
        m_session.start(m_request, kind, 1);
        const QByteArray bytes = SweepStream([&](int n) { return raw(n, noise); });
        for (int i = 0; i < bytes.size(); i += 7)
            m_port.inject(bytes.mid(i, 7));
    }

    Bench m_bench;
    std::mt19937 m_noise;
    engine::SweepRequest m_request;
    sim::Instrument m_sim;
    std::shared_ptr<platform::FakeSerialBus> m_bus = std::make_shared<platform::FakeSerialBus>();
    platform::FakeSerialControl m_port{m_bus};
    control::SweepModel m_model;
    engine::Calibration m_cal;
    engine::SweepSession m_session{m_port, m_cal, m_model};
};

QString Describe(const FitResult &r)
{
    return QStringLiteral("converged %1, quality %2, chi-square %3, runs score %4, used %5, left out %6, "
                          "R %7, L %8, C %9, residual %10 %")
        .arg(r.converged)
        .arg(r.quality ? analysis::FitQualityName(*r.quality) : QStringLiteral("none"))
        .arg(r.chiSquare.value_or(kNone), 0, 'g', 4)
        .arg(r.runsScore.value_or(kNone), 0, 'g', 4)
        .arg(r.pointsUsed)
        .arg(r.pointsLeftOut)
        .arg(r.rOhm.value_or(kNone), 0, 'g', 8)
        .arg(r.lH.value_or(kNone), 0, 'g', 8)
        .arg(r.cF.value_or(kNone), 0, 'g', 8)
        .arg(r.residualPercent.value_or(kNone), 0, 'g', 4);
}

bool Within(std::optional<double> actual, double expected, double tolerance)
{
    if (std::isnan(expected))
        return !actual;
    return actual && std::abs(*actual / expected - 1) <= tolerance;
}

// The sweep with every point called valid, whatever the session found.
engine::MeasuredSweep AllCalledValid(engine::MeasuredSweep sweep)
{
    for (engine::PointQuality &q : sweep.quality)
        if (!q.valid())
            q = {engine::PointValidity::Valid, 0.01};
    return sweep;
}

}  // namespace

class TestFitQuality : public QObject {
    Q_OBJECT
private slots:
    void judgesTheModelAgainstThePoints_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("noise");
        QTest::addColumn<CircuitModel>("model");
        QTest::addColumn<FitQuality>("quality");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("c");

        const auto rlc = [](const char *name, const QString &load, int range, double noise, CircuitModel model,
                            double r, double l, double c) {
            QTest::newRow(name) << load << range << noise << model << FitQuality::Good << r << l << c;
        };
        rlc("series RLC, clean", "R=100,L=10m,C=22n", 0, 0.0, CircuitModel::SeriesRlc, 100, 10e-3, 22e-9);
        rlc("series RLC, 2 % noise", "R=100,L=10m,C=22n", 0, 0.02, CircuitModel::SeriesRlc, 100, 10e-3, 22e-9);
        rlc("parallel RLC, clean", "R=10k||L=10m||C=22n", 1, 0.0, CircuitModel::ParallelRlc, 10e3, 10e-3, 22e-9);
        rlc("parallel RLC, 2 % noise", "R=10k||L=10m||C=22n", 1, 0.02, CircuitModel::ParallelRlc, 10e3, 10e-3,
            22e-9);
        rlc("R parallel C, clean", "R=1k||C=15n", 0, 0.0, CircuitModel::ParallelRc, 1e3, kNone, 15e-9);
        rlc("R parallel C, 2 % noise", "R=1k||C=15n", 0, 0.02, CircuitModel::ParallelRc, 1e3, kNone, 15e-9);
        rlc("series RL, 2 % noise", "R=100,L=10m", 0, 0.02, CircuitModel::SeriesRl, 100, 10e-3, kNone);

        const auto wrong = [](const char *name, const QString &load, int range, double noise, CircuitModel model) {
            QTest::newRow(name) << load << range << noise << model << FitQuality::Poor << kNone << kNone << kNone;
        };
        wrong("(50 ohm + 10 mH) parallel 5 nF as series RLC", "R=50,L=10m||C=5n", 0, 0.0, CircuitModel::SeriesRlc);
        wrong("(50 ohm + 10 mH) parallel 5 nF as series RLC, 2 % noise", "R=50,L=10m||C=5n", 0, 0.02,
              CircuitModel::SeriesRlc);
        // 300 ohm + (1 kohm || 15 nF), written as the parallel of its two branches:
        // 1300 ohm || (390 ohm + 8.8757396 nF) is the same network.
        wrong("300 ohm + (1 kohm parallel 15 nF) as parallel RC", "R=1300||R=390,C=8.8757396n", 0, 0.0,
              CircuitModel::ParallelRc);
        wrong("300 ohm + (1 kohm parallel 15 nF) as parallel RC, 2 % noise", "R=1300||R=390,C=8.8757396n", 0, 0.02,
              CircuitModel::ParallelRc);
        // The fixture the open compensation would have stored as open.
        wrong("1 kohm parallel 22 nF as series RC", "R=1k||C=22n", 0, 0.0, CircuitModel::SeriesRc);
    }
    void judgesTheModelAgainstThePoints()
    {
        QFETCH(QString, load);
        QFETCH(int, range);
        QFETCH(double, noise);
        QFETCH(CircuitModel, model);
        QFETCH(FitQuality, quality);
        QFETCH(double, r);
        QFETCH(double, l);
        QFETCH(double, c);

        SessionRig rig({range, 1, noise});
        const std::optional<engine::MeasuredSweep> sweep = rig.measure(load);
        QVERIFY(sweep);
        const FitResult fit = analysis::FitCircuit(model, *sweep);
        const QString got = Describe(fit);
        QVERIFY2(fit.quality == quality, qPrintable(got));
        QCOMPARE(fit.pointsUsed + fit.pointsLeftOut, engine::kSweepPointCount);
        if (quality == FitQuality::Poor) {
            QVERIFY2(!fit.converged, qPrintable(got));
            return;
        }
        QVERIFY2(fit.converged, qPrintable(got));
        const double tolerance = noise > 0 ? 0.03 : 1e-3;
        QVERIFY2(Within(fit.rOhm, r, tolerance) && Within(fit.lH, l, tolerance) && Within(fit.cF, c, tolerance),
                 qPrintable(got));
    }

    // 100 ohm + 10 mH + 22 nF on the 1KΩ range of a converter that clips
    // near the resonance: fitted on every point the clipped ones bend the
    // curve, fitted on the valid ones it gives the part.
    void saturatedPointsAreLeftOut()
    {
        SessionRig rig({0, 3.5, 0});
        const std::optional<engine::MeasuredSweep> sweep = rig.measure(QStringLiteral("R=100,L=10m,C=22n"));
        QVERIFY(sweep);
        int saturated = 0;
        for (const engine::PointQuality &q : sweep->quality)
            saturated += q.validity == engine::PointValidity::Saturated;
        QVERIFY2(saturated > 20 && saturated < 60, qPrintable(QString::number(saturated)));

        const FitResult all = analysis::FitCircuit(CircuitModel::SeriesRlc, AllCalledValid(*sweep));
        QVERIFY2(all.quality == FitQuality::Poor && !all.converged, qPrintable(Describe(all)));

        const FitResult fit = analysis::FitCircuit(CircuitModel::SeriesRlc, *sweep);
        const QString got = Describe(fit);
        QVERIFY2(fit.converged && fit.quality == FitQuality::Good, qPrintable(got));
        QCOMPARE(fit.pointsLeftOut, saturated);
        QCOMPARE(fit.pointsUsed, engine::kSweepPointCount - saturated);
        QVERIFY2(Within(fit.rOhm, 100, 0.01) && Within(fit.lH, 10e-3, 0.01) && Within(fit.cF, 22e-9, 0.01),
                 qPrintable(got));
    }
};

QTEST_GUILESS_MAIN(TestFitQuality)
#include "tst_fitquality.moc"
