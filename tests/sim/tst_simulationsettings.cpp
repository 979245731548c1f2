// The simulation text of "--simulate": a load, then settings after semicolons.

#include "streamdecoder.h"

#include "sim/simulationsettings.h"

#include <QRegularExpression>
#include <QtTest>

using namespace na::sim;

class TestSimulationSettings : public QObject {
    Q_OBJECT
private slots:
    // A setting missing from the text is expected at its default: no fixture, 25 degrees, no
    // noise, no seed. The numbers are written as 0.0 or qint64(-1) because the type streamed into
    // a row must be exactly that of its column.
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("load");  // the same network as this load text
        QTest::addColumn<double>("fixture");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<double>("noise");
        // qint64 has room for both the -1 that means none and the largest 32-bit seed, 4294967295.
        QTest::addColumn<qint64>("seed");  // -1: none
        QTest::newRow("plain resistor") << "1k" << "R=1000" << 0.0 << 25.0 << 0.0 << qint64(-1);
        QTest::newRow("series commas are no separators") << "R=100,L=10m,C=22n" << "R=100,L=10m,C=22n" << 0.0 << 25.0
                                                         << 0.0 << qint64(-1);
        QTest::newRow("parallel bars are no separators") << "R=10k||C=10n" << "R=10k||C=10n" << 0.0 << 25.0 << 0.0
                                                         << qint64(-1);
        QTest::newRow("open") << "open" << "open" << 0.0 << 25.0 << 0.0 << qint64(-1);
        QTest::newRow("short") << "short" << "short" << 0.0 << 25.0 << 0.0 << qint64(-1);
        QTest::newRow("every setting") << "R=470k;fixture=3.3p;temperature=33;noise=0.005;seed=7" << "470k" << 3.3e-12
                                       << 33.0 << 0.005 << qint64(7);
        // Setting names are matched without regard to case, blanks around names and values are
        // dropped, and the unit letter F after the prefix is accepted: "4.7pF" is 4.7e-12.
        QTest::newRow("blanks and capitals") << " 10k ; Fixture = 4.7pF ; TEMPERATURE=-5.5 " << "10k" << 4.7e-12
                                             << -5.5 << 0.0 << qint64(-1);
        QTest::newRow("settings in any order") << "short;noise=0.01;fixture=1n" << "short" << 1e-9 << 25.0 << 0.01
                                               << qint64(-1);
        // The percent sign divides by 100, so 0.5% is the same noise as 0.005.
        QTest::newRow("noise as a percentage") << "1k;noise=0.5%" << "1k" << 0.0 << 25.0 << 0.005 << qint64(-1);
        QTest::newRow("zero fixture is none") << "1k;fixture=0" << "1k" << 0.0 << 25.0 << 0.0 << qint64(-1);
        QTest::newRow("a last semicolon is harmless") << "1k;" << "1k" << 0.0 << 25.0 << 0.0 << qint64(-1);
        QTest::newRow("largest seed") << "1k;seed=4294967295" << "1k" << 0.0 << 25.0 << 0.0 << qint64(4294967295);
        // At 128 steps per degree, -256 gives -32768, the lowest signed 16-bit value. 256 would
        // give 32768, one more than the highest, so it is among the rejected texts.
        QTest::newRow("coldest temperature the field holds") << "1k;temperature=-256" << "1k" << 0.0 << -256.0 << 0.0
                                                             << qint64(-1);
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QString, load);
        QFETCH(double, fixture);
        QFETCH(double, celsius);
        QFETCH(double, noise);
        QFETCH(qint64, seed);
        QString error;
        const auto s = SimulationSettings::parse(text, &error);
        QVERIFY2(s.has_value(), qPrintable(error));
        // The networks are compared, not their texts, since "1k" and "R=1000" are written
        // differently but mean the same load.
        QVERIFY(s->load.sameNetwork(*LoadModel::parse(load)));
        // The load keeps the user's spelling: for " 10k ; Fixture = 4.7pF" it is the part before
        // the first semicolon without its blanks, "10k".
        QCOMPARE(s->load.text(), text.section(QLatin1Char(';'), 0, 0).trimmed());
        // QCOMPARE allows doubles a tiny relative difference, which covers the rounding of 3.3p to
        // 3.3e-12. An expected 0.0 has to be met exactly.
        QCOMPARE(s->fixtureFarads, fixture);
        QCOMPARE(s->celsius, celsius);
        QCOMPARE(s->noise, noise);
        // Whether there is a seed is compared first, and its value is read only when one is
        // expected, as an empty optional must not be dereferenced.
        QCOMPARE(s->seed.has_value(), seed >= 0);
        if (seed >= 0)
            QCOMPARE(qint64(*s->seed), seed);
    }

    // The second column is a piece of the message, enough to tell which check refused the text,
    // often with the offending part in quotes.
    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << "" << "没有填写元件";
        QTest::newRow("settings without a load") << ";noise=0.01" << "没有填写元件";
        QTest::newRow("bad load before good settings") << "3x;noise=0.01" << "无法识别的元件“3x”";
        // The first section is always taken as the load, so a setting in that place is reported as
        // an unknown element, not as a missing one.
        QTest::newRow("a setting is no load") << "fixture=3p" << "无法识别的元件";
        QTest::newRow("unknown setting") << "1k;colour=red" << "没有设置“colour”";
        // After the first semicolon each section needs an equals sign, so another load is refused
        // for lacking one.
        QTest::newRow("a second load") << "1k;2k" << "缺少“=”";
        QTest::newRow("setting without a value") << "1k;noise" << "缺少“=”";
        // The second name is in capitals: a repetition is found whatever the case of the letters.
        QTest::newRow("a setting twice") << "1k;noise=0.1;NOISE=0.2" << "重复";
        QTest::newRow("fixture in henries") << "1k;fixture=3mH" << "夹具电容“3mH”";
        QTest::newRow("negative fixture") << "1k;fixture=-1p" << "夹具电容“-1p”";
        QTest::newRow("empty fixture") << "1k;fixture=" << "夹具电容";
        QTest::newRow("temperature in words") << "1k;temperature=warm" << "温度“warm”不是数值";
        QTest::newRow("temperature beyond the field") << "1k;temperature=300" << "超出";
        QTest::newRow("temperature just beyond the field") << "1k;temperature=256" << "超出";
        QTest::newRow("temperature infinite") << "1k;temperature=inf" << "不是数值";
        QTest::newRow("noise above one") << "1k;noise=2" << "噪声“2”";
        // The limit applies after the percent sign is worked out: 150% is 1.5, above 1.
        QTest::newRow("noise above 100%") << "1k;noise=150%" << "噪声“150%”";
        QTest::newRow("negative noise") << "1k;noise=-0.1" << "噪声";
        QTest::newRow("noise not a number") << "1k;noise=lots" << "噪声";
        QTest::newRow("seed with a fraction") << "1k;seed=1.5" << "随机种子“1.5”";
        QTest::newRow("negative seed") << "1k;seed=-1" << "随机种子";
        QTest::newRow("seed beyond 32 bits") << "1k;seed=4294967296" << "随机种子";
    }
    void rejects()
    {
        QFETCH(QString, text);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!SimulationSettings::parse(text, &error).has_value());
        QVERIFY2(error.contains(why), qPrintable(error));
        // A message for the user: Chinese, no English words besides the
        // setting names and the text itself.
        QString rest = error;
        for (const QString &word : {QStringLiteral("fixture"), QStringLiteral("temperature"), QStringLiteral("noise"),
                                    QStringLiteral("seed"), QStringLiteral("open")})
            rest.remove(word);
        // The message may quote the input, so the input's parts are taken out before looking for
        // English. "1k;colour=red" is split into "1k", "colour" and "red". Blank parts, like the
        // one before the semicolon in ";noise=0.01", are skipped.
        for (const QString &part : text.split(QRegularExpression(QStringLiteral("[;=]"))))
            if (!part.trimmed().isEmpty())
                rest.remove(part.trimmed(), Qt::CaseInsensitive);
        // Two Latin letters in a row count as an English word; a single one, such as an element's
        // R or C, is allowed.
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), qPrintable(error));
    }

    // The settings reach the instrument: a sweep carries the temperature,
    // the fixture and the noise of the given seed.
    void appliesToTheInstrument()
    {
        const auto s = SimulationSettings::parse(QStringLiteral("open;fixture=1.5915494309n;temperature=33.5;noise=0.01;seed=9"));
        QVERIFY(s.has_value());
        Instrument inst;
        s->applyTo(inst);
        // The setters are checked through the getters first, so a failure of the sweep below can
        // be told from a setting that did not arrive.
        QCOMPARE(inst.fixture(), 1.5915494309e-9);
        QCOMPARE(inst.temperature(), 33.5);
        QCOMPARE(inst.noise(), 0.01);
        QVERIFY(inst.load().isOpen());
        // With a step of 0 every point is at 10 kHz, so the fixture has the same reactance
        // throughout and one pair of limits fits all points.
        const QByteArray first = BytesOf(RunSweep(inst, RequestOf(10000, 0, 0, 30)));
        const DecodedStream d = DecodeStream(first);
        QCOMPARE(d.temperatures.value(0), 4288);  // 33.5 * 128
        // The fixture's -j10 kΩ at 10 kHz on the 10k range: |raw| about 3000, within the noise.
        for (const auto &[re, im] : d.points) {
            const double m = std::hypot(double(re), double(im));
            QVERIFY2(m > 2800 && m < 3200, qPrintable(QString::number(m)));
        }
        // A new instrument with the same settings, seed included, must send the same bytes. They
        // are compared as hex so that a failure can be read.
        Instrument again;
        s->applyTo(again);
        QCOMPARE(BytesOf(RunSweep(again, RequestOf(10000, 0, 0, 30))).toHex(), first.toHex());
    }
};

QTEST_GUILESS_MAIN(TestSimulationSettings)
#include "tst_simulationsettings.moc"
