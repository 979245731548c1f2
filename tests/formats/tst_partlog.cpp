/*
 * Checks the CSV log of judged parts, from a sweep to the exact bytes in the file. Computed sweeps
 * of a capacitor are judged by Evaluate, PartLogLine turns the verdict into a line, and
 * AppendPartLog adds it to a file, returning nothing on success and the error text otherwise. The
 * same list of limits has to go to Evaluate, PartLogHeader and PartLogLine, as the value columns
 * follow its order. Other tests take a verdict made by hand or plain bytes, to try the formatting
 * and the file handling alone.
 */
#include "formats/partlog.h"
#include "support/filesizelimit.h"

#include "../analysis/circuitfixture.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

#include <limits>

using namespace na;
using analysis::Bins;
using analysis::Limit;
using analysis::Quantity;

namespace {

// 22 nF (or another capacitance) in series with 1 ohm.
engine::MeasuredSweep capacitorSweep(double farads)
{
    // Z = 1 - j/(ωC). For 22 nF at 10 kHz the reactance is about -723.4 ohm, inside the 600 to 800
    // ohm limit below; 30 nF gives about -530 ohm and falls out of it.
    return fixture::SweepOf([farads](double f) { return std::complex<double>(1, -1 / (fixture::Omega(f) * farads)); });
}

// Sets only where the limit is read; the caller has to add the bounds or the nominal value. The
// column name needs no more than this.
Limit pointLimit(Quantity quantity, double hz)
{
    Limit limit;
    limit.quantity = quantity;
    limit.atHz = hz;
    return limit;
}

Limit bandLimit(Quantity quantity, double fromHz, double toHz)
{
    Limit limit;
    limit.quantity = quantity;
    limit.fromHz = fromHz;
    limit.toHz = toHz;
    return limit;
}

// |Z| 600 .. 800 ohm at 10 kHz, phase at most -89 degrees over the sweep,
// C 22 nF ± 10 % at 10 kHz.
std::vector<Limit> capacitorLimits()
{
    Limit magnitude = pointLimit(Quantity::MagnitudeOhm, 10000);
    magnitude.min = 600;
    magnitude.max = 800;
    // Only an upper bound. The phase comes closest to it at the top of the band, where the
    // reactance is smallest against the 1 ohm, so the logged value is the one near 15300 Hz.
    Limit phase = bandLimit(Quantity::PhaseDeg, 5000, 15300);
    phase.max = -89;
    Limit capacitance = pointLimit(Quantity::CapacitanceF, 10000);
    // 22 nF ± 10 % accepts 19.8 to 24.2 nF.
    capacitance.nominal = 2.2e-8;
    capacitance.tolerancePercent = 10;
    return {magnitude, phase, capacitance};
}

// The widths are percentages around 22 nF, narrowest first, and a part gets the number of the
// first that holds it: 23 nF is off by 4.5 %, outside 2 but inside 5, so bin 3.
const Bins kCapacitorBins{Quantity::CapacitanceF, 10000, 2.2e-8, {1, 2, 5, 10}};

// The marker text keeps a file that can't be opened from passing for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class TestPartLog : public QObject {
    Q_OBJECT
private slots:
    void columnNames_data()
    {
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<QString>("name");
        QTest::newRow("at a frequency") << pointLimit(Quantity::MagnitudeOhm, 10000) << "magnitude_ohm@10000";
        QTest::newRow("over a band") << bandLimit(Quantity::PhaseDeg, 5000, 15300) << "phase_deg@5000-15300";
        QTest::newRow("between points") << pointLimit(Quantity::Q, 7037.5) << "q@7037.5";
        // Six significant digits would turn this into 1e+06, and the heading would no longer show
        // the frequency as it was set.
        QTest::newRow("a large frequency in full digits")
            << pointLimit(Quantity::D, 1000000) << "d@1000000";
    }
    void columnNames()
    {
        QFETCH(Limit, limit);
        QTEST(formats::PartLogColumnName(limit), "name");
    }

    // Three parts of a tray: in the narrowest bin, in a wider bin, and a bad one.
    void threeParts()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("tray.csv");
        const std::vector<Limit> limits = capacitorLimits();
        const QByteArray header = formats::PartLogHeader(limits);
        const QDateTime start(QDate(2026, 12, 22), QTime(10, 45, 26), Qt::UTC);
        const struct {
            double farads;
            // The serials try the CSV quoting: one plain, one with a comma that needs quotes, and
            // one with a quote that has to be doubled as well.
            QString serial;
        } parts[] = {{22e-9, "A-001"}, {23e-9, "A,002"}, {30e-9, "B\"3"}};
        int n = 0;
        for (const auto &part : parts) {
            const analysis::Verdict verdict = analysis::Evaluate(capacitorSweep(part.farads), limits, kCapacitorBins);
            // The counter moves the time on by 5 s a part, giving the seconds 26, 31 and 36 in the
            // expected lines.
            const QByteArray line = formats::PartLogLine(start.addSecs(5 * n++), part.serial, verdict, limits);
            // The header is passed with each part, but only the first call finds no file, so it
            // appears once.
            QCOMPARE(formats::AppendPartLog(path, header, line), std::nullopt);
        }
        QCOMPARE(contentsOf(path),
                 QByteArray("time,serial,pass,bin,failures,magnitude_ohm@10000,phase_deg@5000-15300,capacitance_f@10000\n"
                            "2026-12-22T10:45:26Z,A-001,true,1,,723.3962664,-89.87883478,2.2e-08\n"
                            "2026-12-22T10:45:31Z,\"A,002\",true,3,,691.9443162,-89.87332643,2.3e-08\n"
                            "2026-12-22T10:45:36Z,\"B\"\"3\",false,,magnitude_ohm@10000;capacitance_f@10000,"
                            "530.491031,-89.8347681,3e-08\n"));
    }

    // A part judged on a point that cannot be trusted is logged "invalid",
    // with the limits that read such a point where the failures go, and no bin
    // even where its values would pass.
    void invalidPart()
    {
        engine::MeasuredSweep sweep = capacitorSweep(22e-9);
        // All points are made valid first, so that the one changed next is the sole reason for the
        // verdict. The limits at 10000 Hz don't read it, which is why only the phase is named.
        sweep.quality.fill({engine::PointValidity::Valid, 0.01});
        sweep.quality[80].validity = engine::PointValidity::Saturated;  // 13000 Hz, inside the phase band
        const std::vector<Limit> limits = capacitorLimits();
        const analysis::Verdict verdict = analysis::Evaluate(sweep, limits, kCapacitorBins);
        const QDateTime time(QDate(2026, 12, 22), QTime(10, 45, 26), Qt::UTC);
        QCOMPARE(formats::PartLogLine(time, "A-004", verdict, limits),
                 QByteArray("2026-12-22T10:45:26Z,A-004,invalid,,phase_deg@5000-15300,723.3962664,-89.87883478,2.2e-08\n"));
    }

    // With one limit the line has six fields. The commas after "true" enclose an empty bin and
    // empty failures, and the value comes last.
    void fields_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("line");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain serial") << "K7" << 1234.5 << QByteArray("2026-01-02T03:04:05Z,K7,true,,,1234.5\n");
        QTest::newRow("empty serial") << "" << 1.0 << QByteArray("2026-01-02T03:04:05Z,,true,,,1\n");
        QTest::newRow("a line end in the serial is quoted")
            << "a\nb" << 1.0 << QByteArray("2026-01-02T03:04:05Z,\"a\nb\",true,,,1\n");
        // The literal is split before the 3 because a hexadecimal escape would otherwise take in
        // that digit.
        QTest::newRow("Chinese serial in UTF-8")
            << "批次3" << 1.0 << QByteArray("2026-01-02T03:04:05Z,\xe6\x89\xb9\xe6\xac\xa1" "3,true,,,1\n");
        QTest::newRow("ten significant digits") << "K" << 1.0 / 3 << QByteArray("2026-01-02T03:04:05Z,K,true,,,0.3333333333\n");
        // Ten significant digits can't write a number of 13 digits in full, so the exponent form
        // takes over.
        QTest::newRow("a large value in exponent form")
            << "K" << 1.5e12 << QByteArray("2026-01-02T03:04:05Z,K,true,,,1.5e+12\n");
        QTest::newRow("infinite Q") << "K" << inf << QByteArray("2026-01-02T03:04:05Z,K,true,,,inf\n");
    }
    void fields()
    {
        QFETCH(QString, serial);
        QFETCH(double, value);
        analysis::Verdict verdict;
        verdict.pass = true;
        verdict.outcomes.push_back({0, true, value, std::nullopt, false, std::nullopt});
        const QDateTime time(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        // A German default locale must not turn the point into a comma.
        QLocale::setDefault(QLocale(QLocale::German));
        const QByteArray line = formats::PartLogLine(time, serial, verdict, {pointLimit(Quantity::Q, 10000)});
        // The locale is put back before the comparison, since a failing QTEST returns at once and
        // would leave the German one to the tests after it.
        QLocale::setDefault(QLocale::c());
        QTEST(line, "line");
    }

    void timeInUtc()
    {
        analysis::Verdict verdict;
        verdict.pass = false;
        const QDateTime beijing(QDate(2026, 12, 22), QTime(18, 45, 26), QTimeZone(8 * 3600));
        // 18:45:26 at eight hours ahead of UTC is 10:45:26Z. Without limits the line ends after
        // the empty failures field.
        QCOMPARE(formats::PartLogLine(beijing, "S", verdict, {}), QByteArray("2026-12-22T10:45:26Z,S,false,,\n"));
        // An invalid time leaves its field empty but keeps the comma, so the other columns stay in
        // place.
        QCOMPARE(formats::PartLogLine(QDateTime(), "S", verdict, {}), QByteArray(",S,false,,\n"));
    }

    void headerOnlyForANewOrEmptyFile()
    {
        QTemporaryDir folder;
        const QString emptyPath = folder.filePath("empty.csv");
        QFile empty(emptyPath);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Leaves a file that exists with 0 bytes; it has to get the header just as a new one does.
        empty.close();
        QCOMPARE(formats::AppendPartLog(emptyPath, "h\n", "one\n"), std::nullopt);
        QCOMPARE(contentsOf(emptyPath), QByteArray("h\none\n"));

        const QString oldPath = folder.filePath("old.csv");
        QFile old(oldPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("h\nearlier\n");
        old.close();
        QCOMPARE(formats::AppendPartLog(oldPath, "h\n", "later\n"), std::nullopt);
        QCOMPARE(contentsOf(oldPath), QByteArray("h\nearlier\nlater\n"));
    }

    // The disk fills in the middle of a part's line: the line is taken back
    // whole, so the next part starts a line of its own.
    void fullDiskKeepsWholeLines()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("tray.csv");
        QCOMPARE(formats::AppendPartLog(path, "time,serial\n", "2026-12-22T10:45:26Z,A-001\n"), std::nullopt);
        const QByteArray before = contentsOf(path);
        std::optional<QString> failed;
        {
            // The next line has 27 bytes and only its first 10 fit. The limit lasts as long as
            // this object, so the block has to end before the later append, which is expected to
            // succeed.
            platform::FileSizeLimit full(before.size() + 10);  // room for a part of the next line only
            // Without a limit in force the append would succeed and the test would show nothing
            // about a full disk.
            QVERIFY(full.active());
            failed = formats::AppendPartLog(path, "time,serial\n", "2026-12-22T10:45:31Z,A-002\n");
        }
        QCOMPARE(failed, std::optional<QString>(QStringLiteral("无法写入记录文件 %1：%2")
                                                    .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))));
        // Byte for byte the state before the failed append; the part that did fit must not remain.
        QCOMPARE(contentsOf(path), before);
        QCOMPARE(formats::AppendPartLog(path, "time,serial\n", "2026-12-22T10:45:36Z,A-003\n"), std::nullopt);
        QCOMPARE(contentsOf(path), before + "2026-12-22T10:45:36Z,A-003\n");
    }

    void unwritablePath()
    {
        QTemporaryDir folder;
        // The folders in between don't exist and are not created by the append, so opening fails
        // with ENOENT and the message speaks of opening, not of writing.
        const QString path = folder.filePath("no/such/tray.csv");
        QCOMPARE(formats::AppendPartLog(path, "h\n", "x\n"),
                 std::optional<QString>(QStringLiteral("无法打开记录文件 %1：%2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)))));
    }
};

QTEST_GUILESS_MAIN(TestPartLog)
#include "tst_partlog.moc"
