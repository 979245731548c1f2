// The network-analyser-sim command-line tool, run as a process.

#include "streamdecoder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// fromHex() skips the blanks, so the 26 digits give the 13 bytes that each sweep request writes
// and checks for.
const QByteArray kDefaultRequest = QByteArray::fromHex("AA5503B426 0012F7 001E000055");

// Gives the descriptor, or -1 when the device cannot be opened. The caller owns it; the tests
// store it in Tool::fd, whose destructor closes it.
int openRaw(const QString &path)
{
    // O_NONBLOCK makes read() fail at once when nothing has arrived, which is what ends the loop
    // in readAll(). O_NOCTTY keeps the line from becoming the test's controlling terminal.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        // Raw mode turns off echo, line buffering and newline translation. Without it binary bytes
        // could be altered, or held back until a newline came.
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// Appends what is there now and never waits or clears `into`, so repeated calls gather one stream.
// Callers start a new stream by clearing the array themselves.
void readAll(int fd, QByteArray &into)
{
    char buf[512];
    long n;
    // An idle line (-1), a real error and an end of file all end the loop alike; the callers
    // notice missing bytes by their timeouts.
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        into.append(buf, int(n));
}

// A running tool and its line.
struct Tool {
    QProcess process;
    // Everything since the start, never trimmed. Counts of "ok" or "sweep sent" in the tests are
    // therefore totals for the whole run, not since the last command.
    QByteArray out;
    QByteArray err;
    QString device;
    int fd = -1;

    // Also runs when a failed QVERIFY or QCOMPARE returns early from a test, so no tool is left
    // running behind it.
    ~Tool()
    {
        if (fd >= 0)
            ::close(fd);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start(const QStringList &args)
    {
        // Returns without waiting for the tool; a test learns that it is up from deviceShown(), or
        // that it ended from waitForFinished(). SIM_TOOL has to be a string literal set by the
        // build.
        process.start(QStringLiteral(SIM_TOOL), args);
    }
    void collect()
    {
        // Reading takes the bytes out of QProcess, so they must be added to what came before.
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
    }
    // Made to be polled: each call collects new output and searches all of it again. `device` is
    // set only on success.
    bool deviceShown()
    {
        collect();
        // The multiline option lets ^ and $ match at line breaks, so the device line is found
        // among other output.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^device: (\\S+)$"), QRegularExpression::MultilineOption)
                .match(QString::fromLocal8Bit(out));
        if (!m.hasMatch())
            return false;
        device = m.captured(1);
        return true;
    }
};

}  // namespace

class TestSimTool : public QObject {
    Q_OBJECT
private slots:
    void endsCleanly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quit command") << "quit";
        QTest::newRow("end of input") << "eof";
        QTest::newRow("SIGTERM") << "term";
        QTest::newRow("SIGINT") << "int";
    }
    void endsCleanly()
    {
        QFETCH(QString, how);
        Tool t;
        t.start({"--time-scale", "0"});
        QTRY_VERIFY_WITH_TIMEOUT(t.deviceShown(), 10000);
        t.fd = openRaw(t.device);
        QVERIFY(t.fd >= 0);
        // The tool must answer 0x54 with 0x41 first, so each way of ending is tried on an
        // instrument that is known to be serving its line.
        QVERIFY(::write(t.fd, "\x54", 1) == 1);
        QByteArray got;
        // The macro evaluates its condition again and again; the comma expression drains the line
        // each time before it tests what has come.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), !got.isEmpty()), 5000);
        QCOMPARE(got, QByteArray("\x41"));

        if (how == "quit")
            t.process.write("quit\n");
        else if (how == "eof")
            t.process.closeWriteChannel();
        else
            ::kill(pid_t(t.process.processId()), how == "term" ? SIGTERM : SIGINT);
        QVERIFY(t.process.waitForFinished(10000));
        // A signal that the tool did not handle would be reported as CrashExit, so the SIGTERM and
        // SIGINT rows pass only if it catches them and exits by itself.
        QCOMPARE(t.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(t.process.exitCode(), 0);
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad load") << QStringList{"--load", "3x"} << "bad load \"3x\"";
        QTest::newRow("bad range") << QStringList{"--range", "5k"} << "bad range";
        QTest::newRow("bad answer byte") << QStringList{"--answer-byte", "zz"} << "bad answer byte";
        QTest::newRow("marker as garbage") << QStringList{"--garbage-byte", "53"} << "no marker";
        QTest::newRow("negative extra points") << QStringList{"--extra-points", "-3"} << "extra points";
        QTest::newRow("hold after no number") << QStringList{"--hold-after", "ten"} << "bad number of points";
        QTest::newRow("long field at no number") << QStringList{"--long-field-at", "fifty"} << "bad point \"fifty\"";
        // Together with the next row this tries both sides of the range: 9 is just above 8 and 0
        // just below 1.
        QTest::newRow("long field nine too many") << QStringList{"--long-field-nibbles", "9"} << "1 to 8";
        QTest::newRow("long field none too many") << QStringList{"--long-field-nibbles", "0"} << "1 to 8";
        QTest::newRow("fixture in henries") << QStringList{"--fixture", "3mH"} << "bad fixture \"3mH\"";
        QTest::newRow("noise above one") << QStringList{"--noise", "2"} << "bad noise \"2\"";
        QTest::newRow("temperature in words") << QStringList{"--temperature", "warm"} << "bad temperature";
        QTest::newRow("seed with a fraction") << QStringList{"--seed", "1.5"} << "bad seed";
    }
    void badOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Tool t;
        t.start(args);
        QVERIFY(t.process.waitForFinished(10000));
        t.collect();
        // Exit code 2 sets a refused option apart from the 0 of a clean end.
        QCOMPARE(t.process.exitCode(), 2);
        QVERIFY2(t.err.contains(message.toUtf8()), t.err.constData());
        // A bad option has to be refused before any device is announced.
        QVERIFY(!t.out.contains("device:"));
    }

    void optionsReachTheInstrument()
    {
        Tool t;
        t.start({"--time-scale", "0", "--answer-byte", "42", "--truncate-after", "3", "--range", "1k",
                 "--load", "1k", "--verbose"});
        QTRY_VERIFY_WITH_TIMEOUT(t.deviceShown(), 10000);
        t.fd = openRaw(t.device);
        QVERIFY(t.fd >= 0);
        QVERIFY(::write(t.fd, "\x54", 1) == 1);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), !got.isEmpty()), 5000);
        // The answer byte is given in hex: "42" is 0x42, the letter B, in place of the usual 0x41.
        QCOMPARE(got, QByteArray("B"));

        // The handshake answer must go, or it would stand in front of the sweep that is decoded
        // below.
        got.clear();
        QVERIFY(::write(t.fd, kDefaultRequest.constData(), 13) == 13);
        // The log line may come before the last bytes have been read here, so the stream itself is
        // waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("sweep sent")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), got.endsWith('E') && got.count('I') == 3), 5000);
        const DecodedStream d = DecodeStream(got);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), 3);
        // The 1k standard on the 1k switch: |raw| about 3000.
        QVERIFY(std::hypot(d.points[0].first, d.points[0].second) > 2500);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("request start=([0-9.]+) step=([0-9.]+) drive=0 cycles=30"))
                .match(QString::fromLocal8Bit(t.err));
        QVERIFY2(m.hasMatch(), t.err.constData());
        QVERIFY(std::fabs(m.captured(1).toDouble() - 5000) < 0.03);
        QVERIFY(std::fabs(m.captured(2).toDouble() - 100) < 0.03);
    }

    // Temperature, fixture, noise and seed given as options, then changed
    // by commands, reach the stream.
    void simulationOptions()
    {
        Tool t;
        // An open load behind a fixture of -j20 kΩ at 5 kHz: |raw| about 1500.
        t.start({"--time-scale", "0", "--load", "open", "--fixture", "1.5915494309n", "--temperature", "33.5",
                 "--noise", "0.01", "--seed", "5", "--verbose"});
        QTRY_VERIFY_WITH_TIMEOUT(t.deviceShown(), 10000);
        t.process.write("status\n");
        // The fixture comes back with six significant digits, so 1.5915494309n reads 1.59155e-09.
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.out.contains("temperature: 33.5 fixture: 1.59155e-09 noise: 0.01")),
                                 5000);
        t.fd = openRaw(t.device);
        QVERIFY(t.fd >= 0);
        // One whole sweep; empty if it did not come.
        auto sweep = [&t](int number) {
            QByteArray got;
            // Each step runs only if the one before succeeded. `number` is the total of sweeps
            // sent since the tool started, so the calls must be numbered 1, 2 and so on.
            if (::write(t.fd, kDefaultRequest.constData(), 13) != 13
                || !QTest::qWaitFor([&] { return t.collect(), t.err.count("sweep sent") == number; }, 5000)
                || !QTest::qWaitFor([&] { return readAll(t.fd, got), DecodeStream(got).points.size() == 104; }, 5000))
                return QByteArray();
            return got;
        };
        const DecodedStream first = DecodeStream(sweep(1));
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        // The stream carries the temperature in 1/128 of a degree: 33.5 * 128 = 4288.
        QCOMPARE(first.temperatures, (QVector<int>{4288, 4288, 4288, 4288}));
        // -90° of the capacitor and the system phase of -2.75° at 5 kHz, up to the noise.
        const auto [re, im] = first.points.first();
        QVERIFY2(std::fabs(std::hypot(re, im) - 1500) < 100, qPrintable(QString::number(std::hypot(re, im))));
        // The expected angle is -90 - 2.75 = -92.75, so adding 92.75 leaves the deviation, which
        // may be up to 5 degrees.
        QVERIFY2(std::fabs(std::atan2(im, re) * 180 / M_PI + 92.75) < 5, qPrintable(QString::number(im)));
        // The same seed again, with the same settings, gives the same noise.
        na::sim::Instrument reference;
        reference.setLoad(*na::sim::LoadModel::parse("open"));
        reference.setFixture(1.5915494309e-9);
        reference.setTemperature(33.5);
        reference.setNoise(0.01);
        reference.setNoiseSeed(5);
        // Only a first sweep can be compared like this: both sides start from seed 5 and have
        // drawn no noise for an earlier sweep.
        QCOMPARE(DecodeStream(BytesOf(RunSweep(reference, kDefaultRequest))).points, first.points);

        t.process.write("temperature -3.125\nfixture 0\nnoise 0\nload 10k\n");
        // One "ok" for each of the four commands; the earlier "status" adds none to the total.
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.out.count("ok\n") == 4), 5000);
        const DecodedStream second = DecodeStream(sweep(2));
        // -3.125 * 128 = -400, which also covers the sign. value(0) gives 0 on an empty list, so a
        // missing sweep fails here instead of asserting.
        QCOMPARE(second.temperatures.value(0), -400);
        // An instrument left at its defaults matches 10k without fixture or noise, so the commands
        // must leave no trace of the options in the points.
        na::sim::Instrument plain;
        QCOMPARE(second.points, DecodeStream(BytesOf(RunSweep(plain, kDefaultRequest))).points);

        t.process.write("noise 5\nfixture 1H\n");
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("bad noise") && t.err.contains("bad fixture")), 5000);
    }

    // --hold-after holds the first sweep until "release"; "hold N" holds the
    // next one, and a cancel ends it while held.
    void holdAndRelease()
    {
        Tool t;
        t.start({"--time-scale", "0", "--hold-after", "5", "--verbose"});
        QTRY_VERIFY_WITH_TIMEOUT(t.deviceShown(), 10000);
        t.fd = openRaw(t.device);
        QVERIFY(t.fd >= 0);
        QVERIFY(::write(t.fd, kDefaultRequest.constData(), 13) == 13);
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("held after 5 points")), 5000);
        QByteArray got;
        readAll(t.fd, got);
        QCOMPARE(DecodeStream(got).points.size(), 5);

        t.process.write("release\n");
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("sweep sent")), 5000);
        // `got` still has the 5 held points, so the total of 104 means that release sent the other
        // 99 and repeated none.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), DecodeStream(got).points.size() == 104), 5000);

        t.process.write("hold 2\n");
        // The total is 2 because "release" was acknowledged too.
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.out.count("ok\n") == 2), 5000);
        got.clear();
        QVERIFY(::write(t.fd, kDefaultRequest.constData(), 13) == 13);
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("held after 2 points")), 5000);
        // 0x43 cancels the held sweep and 0x54 asks for the handshake; its 0x41 marks where the
        // cancelled stream ends.
        QVERIFY(::write(t.fd, "\x43\x54", 2) == 2);
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), got.endsWith('\x41')), 5000);
        // The handshake answer is not part of the sweep and would spoil the decoding.
        got.chop(1);
        QCOMPARE(DecodeStream(got).points.size(), 2);
        QCOMPARE(DecodeStream(got).tail, 0);
        // Still the one from the released sweep: a cancelled sweep is not logged as sent.
        QVERIFY(t.err.count("sweep sent") == 1);
    }

    void commandsChangeTheLoad()
    {
        Tool t;
        t.start({"--time-scale", "0", "--verbose"});
        QTRY_VERIFY_WITH_TIMEOUT(t.deviceShown(), 10000);
        // C has no value, so the whole load is refused. It earns no "ok", which is why the next
        // two commands bring the total to 2.
        t.process.write("load R=1k,C=\n");
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("bad load")), 5000);
        t.process.write("load short\nrange 1M\n");
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.out.count("ok\n") == 2), 5000);
        t.process.write("status\n");
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.out.contains("load: short range: 1M")), 5000);

        t.fd = openRaw(t.device);
        QVERIFY(t.fd >= 0);
        QVERIFY(::write(t.fd, kDefaultRequest.constData(), 13) == 13);
        QTRY_VERIFY_WITH_TIMEOUT((t.collect(), t.err.contains("sweep sent")), 5000);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(t.fd, got), got.size() % 20 == 0 && DecodeStream(got).points.size() == 104),
                                 5000);
        const DecodedStream d = DecodeStream(got);
        // 32767 and -32768 are the limits of a signed 16-bit number.
        QCOMPARE(d.points.first(), qMakePair(32767, -32768));  // the short saturates
    }
};

// Needs no display: the tests use a process and a terminal, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSimTool)
#include "tst_simtool.moc"
