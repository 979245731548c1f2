// The accuracy commands end to end: the real program in a process of its
// own against the simulated instrument, over a pseudo-terminal (--device) or
// inside the program (--simulate): the standard's true value, the open of a
// fixture with stray capacitance, and averaging on a noisy instrument.

#include "engine/accuracysettings.h"
#include "formats/calibrationfile.h"
#include "platform/qsettingsstore.h"
#include "sim/ptyinstrument.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <complex>
#include <memory>

using namespace na;

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The points of a measurement's JSON object as magnitude and phase.
struct Points {
    QList<double> magnitude;
    QList<double> phase;
};

Points pointsOf(const QJsonObject &o)
{
    Points p;
    for (const QJsonValue &v : o.value("points").toArray()) {
        p.magnitude << v.toObject().value("magnitude_ohm").toDouble();
        p.phase << v.toObject().value("phase_deg").toDouble();
    }
    return p;
}

// The spread of repeated measurements: the standard deviation of each
// point's resistance and reactance over the measurements, as a root mean
// square over the points and the two parts.
double Spread(const QList<QJsonObject> &measurements)
{
    double sum = 0;
    int terms = 0;
    const int points = int(measurements.first().value("points").toArray().size());
    for (int n = 0; n < points; ++n) {
        for (const char *part : {"resistance_ohm", "reactance_ohm"}) {
            double mean = 0;
            for (const QJsonObject &m : measurements)
                mean += m.value("points").toArray().at(n).toObject().value(part).toDouble();
            mean /= double(measurements.size());
            double squares = 0;
            for (const QJsonObject &m : measurements) {
                const double d = m.value("points").toArray().at(n).toObject().value(part).toDouble() - mean;
                squares += d * d;
            }
            sum += squares / double(measurements.size() - 1);
            ++terms;
        }
    }
    return std::sqrt(sum / terms);
}

}  // namespace

class TestAccuracyCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString configFolder() const { return m_dir.filePath(QStringLiteral("config")); }

    Result run(const QStringList &arguments, int timeoutMs = 60000)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(NA_PROGRAM_PATH), arguments);
        Result r;
        // The event loop runs meanwhile: a simulator of this process lives in it.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("no exit within the time-out");
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    static QString describe(const Result &r)
    {
        return QStringLiteral("exit %1, stdout [%2], stderr [%3]").arg(r.exitCode).arg(r.out, r.err);
    }

    QJsonObject measureJson(const QStringList &arguments, Result *result = nullptr)
    {
        const Result r = run(QStringList{"measure", "--format", "json"} + arguments);
        if (result)
            *result = r;
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The standard truly has 1010 ohm: entered as such, a 500 ohm part
    // reads 500; taken as its nominal 1000, it reads 495.
    void trueValueOfTheStandard_data()
    {
        QTest::addColumn<QStringList>("standard");  // what calibrate is told
        QTest::addColumn<QString>("stored");        // the window's stored value; empty: none
        QTest::addColumn<double>("expectedOhm");
        QTest::newRow("--standard 1010") << QStringList{"--standard", "1010"} << QString() << 500.0;
        QTest::newRow("the window's stored 1010") << QStringList{} << "1010" << 500.0;
        QTest::newRow("--standard wins over the stored value")
            << QStringList{"--standard", "1010"} << "1100" << 500.0;
        QTest::newRow("nominal: 495") << QStringList{} << QString() << 495.04950495049508;
    }
    void trueValueOfTheStandard()
    {
        QFETCH(QStringList, standard);
        QFETCH(QString, stored);
        QFETCH(double, expectedOhm);
        QDir(configFolder()).removeRecursively();
        if (!stored.isEmpty()) {
            platform::QSettingsStore store(QDir(configFolder()).filePath(QStringLiteral("网络分析仪")));
            QVERIFY(engine::SaveStandards(store, QStringLiteral("网络分析仪"),
                                          {engine::ReadStandardText(engine::Range::R1K, stored).value(), 1e4, 1e5, 1e6}));
        }
        const QString cal = path(QStringLiteral("standard-%1.json").arg(QTest::currentDataTag()));
        const Result r = run(QStringList{"calibrate", "--range", "1K", "--simulate", "1010", "--simulate-pace", "0",
                                         "--calibration", cal}
                             + standard);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const double taken = expectedOhm == 500.0 ? 1010.0 : 1000.0;
        QVERIFY2(r.out.contains(QStringLiteral("标准电阻 %1 Ω").arg(taken)), qPrintable(r.out));
        QCOMPARE(formats::ReadCalibrationFile(cal).set->slotList.at(0).standardOhm, taken);

        Result m;
        const Points p = pointsOf(measureJson({"--range", "1K", "--simulate", "500", "--simulate-pace", "0",
                                               "--calibration", cal}, &m));
        QVERIFY2(m.exitCode == 0, qPrintable(describe(m)));
        QCOMPARE(p.magnitude.size(), 104);
        for (double magnitude : p.magnitude)
            QVERIFY2(std::abs(magnitude / expectedOhm - 1) < 0.002, qPrintable(QString::number(magnitude)));
        QDir(configFolder()).removeRecursively();
    }

    // A fixture of 3.3 pF across the terminals on the 1MΩ range: calibrated
    // on 1 Mohm behind it, then the open, then 470 kohm.
    void openCompensationOverAPseudoTerminal()
    {
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        instrument.setTimeScale(0);
        instrument.setRange(3);
        instrument.setFixture(3.3e-12);
        const QStringList device{"--device", instrument.devicePath(), "--range", "1M"};
        const QString cal = path("fixture.json");

        QVERIFY(instrument.setLoad("1M"));
        Result r = run(QStringList{"calibrate"} + device + QStringList{"--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));

        // A slot with no calibration has no open to take.
        const QByteArray before = readAll(cal);
        r = run(QStringList{"compensate", "open", "--device", instrument.devicePath(), "--range", "100K",
                            "--calibration", cal});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(QStringLiteral("没有 100KΩ 2Vp-p X5 的校准")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("network-analyser calibrate --range 100K")), qPrintable(r.err));
        QCOMPARE(readAll(cal), before);

        QVERIFY(instrument.setLoad("open"));
        r = run(QStringList{"compensate", "open"} + device + QStringList{"--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("已存储 1MΩ 2Vp-p X5 的开路补偿\n"));
        const formats::CalibrationReadResult read = formats::ReadCalibrationFile(cal);
        QVERIFY2(read, qPrintable(read.message));
        const engine::SlotCalibration &slot = read.set->slotList.at(0);
        QVERIFY(slot.open);
        QCOMPARE(slot.standardOhm, 1e6);
        // The open of 3.3 pF is 9.646 Mohm at 5000 Hz and 3.152 Mohm at
        // 15300 Hz, read through a calibration that took the standard behind
        // the fixture for 1 Mohm: |1 + jwCR| = 1.005 and 1.049 times that.
        const std::complex<double> first = *slot.open->at(0);
        const std::complex<double> last = *slot.open->at(103);
        QVERIFY2(std::abs(std::abs(first) / 9.6975e6 - 1) < 0.01, qPrintable(QString::number(std::abs(first))));
        QVERIFY2(std::abs(std::abs(last) / 3.3068e6 - 1) < 0.01, qPrintable(QString::number(std::abs(last))));

        QVERIFY(instrument.setLoad("470k"));
        Result m;
        QJsonObject o = measureJson(device + QStringList{"--calibration", cal}, &m);
        QVERIFY2(m.exitCode == 0, qPrintable(describe(m)));
        QCOMPARE(o.value("compensation").toString(), QStringLiteral("open"));
        QCOMPARE(o.value("averages").toInt(), 1);
        Points p = pointsOf(o);
        QCOMPARE(p.magnitude.size(), 104);
        for (int n = 0; n < 104; ++n) {
            const QString at = QStringLiteral("point %1: %2 ohm %3 deg").arg(n).arg(p.magnitude[n]).arg(p.phase[n]);
            QVERIFY2(std::abs(p.magnitude[n] / 470e3 - 1) < 0.005, qPrintable(at));
            QVERIFY2(std::abs(p.phase[n]) < 0.5, qPrintable(at));
        }

        // Without the open the fixture shows: the standard had more of it
        // than the part, so the phase reads several degrees positive.
        o = measureJson(device + QStringList{"--calibration", cal, "--no-compensation"}, &m);
        QVERIFY2(m.exitCode == 0, qPrintable(describe(m)));
        QVERIFY(o.value("compensation").isNull());
        p = pointsOf(o);
        QVERIFY2(p.phase[103] > 5, qPrintable(QString::number(p.phase[103])));
        QVERIFY2(p.phase[0] > 2, qPrintable(QString::number(p.phase[0])));

        // A new calibration of the slot drops its open.
        QVERIFY(instrument.setLoad("1M"));
        r = run(QStringList{"calibrate"} + device + QStringList{"--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(!formats::ReadCalibrationFile(cal).set->slotList.at(0).open);
    }

    // Ten measurements of a noisy instrument (0.5 % on each raw part, a
    // fixed seed): averaging 8 sweeps each shrinks their spread by about
    // the square root of 8, 2.83. The spread is pooled over 208 values, so
    // the ratio is known to a few per cent.
    // compensate open refuses a fixture with a part still in it: exit 6 with
    // the window's sentence, the calibration file as it was.
    void aPartLeftInTheFixtureIsNoOpen_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("status");
        QTest::newRow("1 kΩ ∥ 22 nF on the 1KΩ range") << "1K" << "1k" << "R=1k,C=22n" << 6;
        QTest::newRow("a 4.7 kΩ resistor on the 10KΩ range") << "10K" << "10k" << "R=4.7k" << 6;
        QTest::newRow("the empty fixture of the 1MΩ range") << "1M" << "1M" << "open;fixture=3.3p" << 0;
    }
    void aPartLeftInTheFixtureIsNoOpen()
    {
        QFETCH(QString, range);
        QFETCH(QString, standard);
        QFETCH(QString, load);
        QFETCH(int, status);
        const QString cal = path(QStringLiteral("noopen-%1.json").arg(range));
        const QStringList sweep{"--range", range, "--simulate-pace", "0", "--calibration", cal};
        Result r = run(QStringList{"calibrate", "--simulate", standard + ";fixture=3.3p"} + sweep);
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        const QByteArray before = readAll(cal);
        r = run(QStringList{"compensate", "open", "--simulate", load} + sweep);
        QVERIFY2(r.exitCode == status, qPrintable(describe(r)));
        if (status == 6) {
            QCOMPARE(r.err, QStringLiteral("这不像开路，请取下元件后再补偿\n"));
            QVERIFY(r.out.isEmpty());
            QCOMPARE(readAll(cal), before);
        } else {
            QVERIFY2(r.out.startsWith(QStringLiteral("已存储 1MΩ 2Vp-p X5 的开路补偿")), qPrintable(r.out));
        }
    }

    void averagingShrinksTheSpread()
    {
        const QString cal = path("noisy.json");
        Result r = run({"calibrate", "--range", "1K", "--simulate", "1k;noise=0.005;seed=11", "--simulate-pace", "0",
                        "--average", "16", "--calibration", cal});
        QVERIFY2(r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY2(r.out.endsWith(QStringLiteral("，16 次扫描平均\n")), qPrintable(r.out));

        const auto tenMeasurements = [&](int averages) {
            const Result m = run({"measure", "--range", "1K", "--simulate", "470;noise=0.005;seed=7", "--simulate-pace",
                                  "0", "--average", QString::number(averages), "--repeat", "10", "--format", "json",
                                  "--calibration", cal});
            QList<QJsonObject> out;
            if (m.exitCode != 0) {
                qWarning("%s", qPrintable(describe(m)));
                return out;
            }
            for (const QString &line : m.out.split('\n', Qt::SkipEmptyParts))
                out << QJsonDocument::fromJson(line.toUtf8()).object();
            return out;
        };
        const QList<QJsonObject> single = tenMeasurements(1);
        const QList<QJsonObject> averaged = tenMeasurements(8);
        QCOMPARE(single.size(), 10);
        QCOMPARE(averaged.size(), 10);
        for (const QJsonObject &m : averaged)
            QCOMPARE(m.value("averages").toInt(), 8);
        QCOMPARE(single.first().value("averages").toInt(), 1);

        const double ratio = Spread(single) / Spread(averaged);
        QVERIFY2(ratio > 2.4 && ratio < 3.3, qPrintable(QStringLiteral("spread %1 ohm and %2 ohm: ratio %3")
                                                            .arg(Spread(single))
                                                            .arg(Spread(averaged))
                                                            .arg(ratio)));
        // The mean stays on the part.
        const Points p = pointsOf(averaged.first());
        for (double magnitude : p.magnitude)
            QVERIFY2(std::abs(magnitude / 470 - 1) < 0.01, qPrintable(QString::number(magnitude)));
    }
};

QTEST_GUILESS_MAIN(TestAccuracyCommands)
#include "tst_accuracycommands.moc"
