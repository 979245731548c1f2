// The simulated instrument over a real pseudo-terminal, read the way the
// host reads its data port: the slave opened raw, blocks of 20 bytes.

#include "streamdecoder.h"

#include "sim/ptyinstrument.h"
#include "sim/simulationsettings.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace na::sim;

// Needed for the table column that carries a whole Misbehaviour from row to test.
Q_DECLARE_METATYPE(Misbehaviour)

namespace {

// fromHex skips the blanks, which only group the bytes. After AA55 come two three-byte words, read
// back as about 5000 and 100 Hz, then 00 and 1E, reported as 0 and 30.
const QByteArray kDefaultRequest = QByteArray::fromHex("AA5503B426 0012F7 001E000055");

int openRaw(const QString &path)
{
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK makes
    // a read on an empty line return at once; without it readAll would block and stop the event
    // loop that the simulator runs in.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fd;
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode turns off echo, line buffering, CR/NL translation and XON/XOFF handling. Otherwise
    // 0x0D could arrive as 0x0A, and 0x13 would be taken as flow control instead of data.
    cfmakeraw(&t);
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

int waiting(int fd)
{
    int n = 0;
    // A failed ioctl gives -1, which readBlocks treats like too few bytes and stops.
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Takes whole blocks of 20 while at least 20 bytes wait, as the data port does.
void readBlocks(int fd, QByteArray &into)
{
    char block[20];
    // With 45 bytes waiting this takes two blocks and leaves 5 on the line for a later call.
    while (waiting(fd) >= 20) {
        if (::read(fd, block, sizeof block) != long(sizeof block))
            return;
        into.append(block, sizeof block);
    }
}

// Takes whatever waits.
void readAll(int fd, QByteArray &into)
{
    char buf[512];
    long n;
    // Ends at 0 or -1, so an empty line, a closed line and an error look the same here. Bytes are
    // appended, which lets callers gather a stream over many calls.
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        into.append(buf, int(n));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    // One write has to take everything; a short write counts as failure and is not continued.
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

}  // namespace

class TestPtyInstrument : public QObject {
    Q_OBJECT
private:
    PtyInstrument *m_sim = nullptr;
    int m_fd = -1;

private slots:
    // Qt calls this before every test function and every table row, so each gets a fresh
    // instrument and line. The path is asked for only after start(), since it belongs to the
    // running terminal.
    void init()
    {
        m_sim = new PtyInstrument;
        // At scale 1.0 a sweep takes about 1.5 s; 0 keeps the tests short. cancelStopsMidStream
        // sets it back to 1.0.
        m_sim->setTimeScale(0);
        QVERIFY(m_sim->start());
        QVERIFY(m_sim->devicePath().startsWith("/dev/"));
        m_fd = openRaw(m_sim->devicePath());
        QVERIFY2(m_fd >= 0, strerror(errno));
    }
    void cleanup()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Reset to -1 so that a number already closed is not closed a second time, when the system
        // may have given it to another file.
        m_fd = -1;
        delete m_sim;
        m_sim = nullptr;
    }

    void probeIsAnswered()
    {
        QSignalSpy answered(m_sim, &PtyInstrument::probeAnswered);
        QVERIFY(writeAll(m_fd, "\x54"));
        QByteArray got;
        // The comma expression reads first and tests afterwards, and the macro repeats it while
        // running the event loop. The simulator lives in this same thread and can answer only
        // while that loop runs, so a plain blocking read would wait for ever.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), !got.isEmpty()), 5000);
        QCOMPARE(got, QByteArray("\x41"));
        QCOMPARE(answered.count(), 1);
    }

    // Text from another device on the line arrives as it was sent, with no
    // request, and the instrument still answers afterwards.
    void rawBytesGoOutAsTheyAre()
    {
        const QByteArray nmea = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
        QVERIFY(m_sim->sendRaw(nmea));
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.size() >= nmea.size()), 5000);
        QCOMPARE(got, nmea);
        QVERIFY(writeAll(m_fd, "\x54"));
        // readAll appends, so the old text must go before the probe's answer can be compared
        // alone.
        got.clear();
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), !got.isEmpty()), 5000);
        QCOMPARE(got, QByteArray("\x41"));
        m_sim->hangUp();
        // With the line hung up, sendRaw reports failure instead of queueing the bytes.
        QVERIFY(!m_sim->sendRaw(nmea));
    }

    // The stream arrives byte for byte as the instrument made it: 0x00,
    // 0x0D and flow-control bytes included.
    void sweepInBlocksOfTwenty_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<Misbehaviour>("mb");
        QTest::newRow("plain stream") << "R=100,L=10m,C=22n" << Misbehaviour{};
        Misbehaviour xoff;
        xoff.garbage = GarbageMode::Fixed;
        // 0x13 is XOFF, the byte a terminal with flow control would act on instead of passing
        // through.
        xoff.garbageByte = 0x13;
        QTest::newRow("XOFF bytes between fields") << "4.7k" << xoff;
        Misbehaviour random;
        random.garbage = GarbageMode::Random;
        QTest::newRow("random garbage between fields") << "C=2.2n" << random;
    }
    void sweepInBlocksOfTwenty()
    {
        QFETCH(QString, load);
        QFETCH(Misbehaviour, mb);
        // The reference makes the same sweep in memory, without a terminal. Load and misbehaviour
        // must be set alike on both sides. For the random row, both must also draw the same
        // garbage from a fresh start.
        Instrument reference;
        reference.setLoad(*LoadModel::parse(load));
        reference.setMisbehaviour(mb);
        const QByteArray expected = BytesOf(RunSweep(reference, kDefaultRequest));
        // Guards the test itself: without 0x00 and 0x0D in the stream, a line that altered them
        // would go unnoticed.
        QVERIFY(expected.contains('\0') && expected.contains('\r'));
        // readBlocks never takes a rest shorter than 20 bytes, so a stream of any other length
        // would leave its end unread and the wait below would time out.
        QCOMPARE(expected.size() % 20, 0);

        QVERIFY(m_sim->setLoad(load));
        m_sim->setMisbehaviour(mb);
        // The spies are set up before the request is written, so they see every signal it causes.
        QSignalSpy requests(m_sim, &PtyInstrument::requestReceived);
        QSignalSpy streamed(m_sim, &PtyInstrument::sweepStreamed);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readBlocks(m_fd, got), got.size() >= expected.size()), 10000);
        // Compared as hex so that a failure shows readable bytes.
        QCOMPARE(got.toHex(' '), expected.toHex(' '));
        QTRY_COMPARE_WITH_TIMEOUT(streamed.count(), 1, 5000);
        // The line keeps its order: the probe's answer comes next, so
        // nothing short of a block was left behind the sweep.
        QVERIFY(writeAll(m_fd, "\x54"));
        QByteArray after;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, after), !after.isEmpty()), 5000);
        QCOMPARE(after, QByteArray("\x41"));
        QCOMPARE(DecodeStream(got).points.size(), 104);

        QCOMPARE(requests.count(), 1);
        // The frequency travels as a whole number. 0x03B426 is 242726, so one unit is about 0.0206
        // Hz and the value comes back only near 5000.
        QVERIFY(std::fabs(requests[0][0].toDouble() - 5000) < 0.03);
        QVERIFY(std::fabs(requests[0][1].toDouble() - 100) < 0.03);
        QCOMPARE(requests[0][2].toInt(), 0);
        QCOMPARE(requests[0][3].toInt(), 30);
    }

    // Host bytes arrive unaltered too: 0x0D, XON, XOFF and 0x00 in the words.
    void requestBytesPassUnaltered()
    {
        QSignalSpy requests(m_sim, &PtyInstrument::requestReceived);
        // The words are 0D1113 and 000D11, followed by 07 and by 1E, which is 30. Any translated
        // or swallowed byte would shift or change these fields.
        QVERIFY(writeAll(m_fd, QByteArray::fromHex("AA550D1113000D11 071E000055")));
        QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 5000);
        QCOMPARE(requests[0][0].toDouble(), na::protocol::FrequencyOfWord(0x0D1113));
        QCOMPARE(requests[0][1].toDouble(), na::protocol::FrequencyOfWord(0x000D11));
        QCOMPARE(requests[0][2].toInt(), 7);
        QCOMPARE(requests[0][3].toInt(), 30);
    }

    void cancelStopsMidStream()
    {
        Instrument reference;
        const int full = int(BytesOf(RunSweep(reference, kDefaultRequest)).size());

        m_sim->setTimeScale(1.0);  // a sweep takes about 1.5 s
        QSignalSpy cancels(m_sim, &PtyInstrument::cancelReceived);
        QSignalSpy streamed(m_sim, &PtyInstrument::sweepStreamed);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        QByteArray got;
        // Waits until the sweep is under way, so the cancel arrives in mid-stream and not before
        // the first byte.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.size() >= 20), 5000);
        QVERIFY(writeAll(m_fd, "\x43"));
        QTRY_COMPARE_WITH_TIMEOUT(cancels.count(), 1, 5000);
        QVERIFY(!m_sim->isStreaming());

        // The line is in order: once the probe's answer is here, nothing of
        // the sweep can follow.
        QVERIFY(writeAll(m_fd, "\x54"));
        // got still holds the sweep bytes read so far, so the answer is looked for at its end.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.endsWith('\x41')), 5000);
        // Exactly one 0x41 proves that the wait above ended on the probe's answer and not on an
        // equal byte within the sweep.
        QCOMPARE(got.count('\x41'), 1);
        // One byte is taken off for the probe's answer. The rest must be under half a full sweep,
        // or the cancel came too late to have stopped anything.
        QVERIFY2(got.size() - 1 < full / 2, qPrintable(QString::number(got.size())));
        QCOMPARE(streamed.count(), 0);
        QVERIFY(got.startsWith('S'));
    }

    // Temperature, fixture, noise and seed reach the line: the bytes are
    // those of an instrument set up the same way.
    void settingsReachTheLine()
    {
        const auto settings = SimulationSettings::parse(
            QStringLiteral("R=10k||C=1n;fixture=4.7p;temperature=-5.5;noise=0.02;seed=3"));
        QVERIFY(settings.has_value());
        Instrument reference;
        // The same settings go to the in-memory instrument and, further down, to the simulated
        // one. The shared seed makes the noise repeat, so the two streams can be compared byte for
        // byte.
        settings->applyTo(reference);
        const QByteArray expected = BytesOf(RunSweep(reference, kDefaultRequest));
        QCOMPARE(DecodeStream(expected).temperatures.value(0), -704);  // -5.5 * 128

        QSignalSpy changed(m_sim, &PtyInstrument::settingsChanged);
        settings->applyTo(*m_sim);
        QVERIFY(changed.count() >= 4);
        QCOMPARE(m_sim->temperature(), -5.5);
        QCOMPARE(m_sim->fixture(), 4.7e-12);
        QCOMPARE(m_sim->noise(), 0.02);
        QCOMPARE(m_sim->loadText(), QStringLiteral("R=10k||C=1n"));
        QSignalSpy streamed(m_sim, &PtyInstrument::sweepStreamed);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        // wait() counts only signals sent after it is called. None can be missed between the write
        // and this line, because the simulator needs the event loop, which first runs in here.
        QVERIFY(streamed.wait(5000));
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.size() >= expected.size()), 5000);
        QCOMPARE(got.toHex(' '), expected.toHex(' '));
    }

    void eachSettingIsAnnounced()
    {
        QSignalSpy changed(m_sim, &PtyInstrument::settingsChanged);
        QVERIFY(!m_sim->setLoad(QStringLiteral("3x")));
        QCOMPARE(changed.count(), 0);  // a bad load changes nothing
        QVERIFY(m_sim->setLoad(QStringLiteral("1k")));
        QCOMPARE(changed.count(), 1);
        m_sim->setRange(0);
        m_sim->setTemperature(30);
        m_sim->setFixture(1e-12);
        m_sim->setNoise(0.1);
        // One signal from the accepted load and one from each of the four setters; the refused
        // "3x" added none.
        QCOMPARE(changed.count(), 5);
    }

    // Held after 10 points: exactly those are on the line; the release sends
    // the rest, the same bytes a sweep without a hold sends.
    void holdThenRelease()
    {
        Instrument reference;
        const QByteArray full = BytesOf(RunSweep(reference, kDefaultRequest));

        QSignalSpy reached(m_sim, &PtyInstrument::holdReached);
        QSignalSpy streamed(m_sim, &PtyInstrument::sweepStreamed);
        // The hold is armed before the request. With the time scale at 0, one set afterwards could
        // come too late.
        m_sim->hold(10);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        QVERIFY(reached.wait(5000));
        QCOMPARE(reached[0][0].toInt(), 10);
        QVERIFY(m_sim->isHeld());
        QVERIFY(m_sim->isStreaming());
        QCOMPARE(m_sim->pointsSent(), 10);
        QByteArray got;
        // A single read without polling is enough: holdReached promises that the ten points are
        // already on the line.
        readAll(m_fd, got);
        QCOMPARE(DecodeStream(got).points.size(), 10);
        // What has arrived must be a true prefix of the full sweep, not merely ten points that
        // decode.
        QCOMPARE(got.toHex(' '), full.left(got.size()).toHex(' '));

        m_sim->release();
        QVERIFY(streamed.wait(5000));
        QVERIFY(!m_sim->isHeld());
        QCOMPARE(m_sim->pointsSent(), 104);
        // The rest is appended to the ten points already in got, so it grows into the whole sweep
        // with no byte lost or repeated at the seam.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.size() >= full.size()), 5000);
        QCOMPARE(got.toHex(' '), full.toHex(' '));
        // A hold works once; after the release the sweep does not stop again.
        QCOMPARE(reached.count(), 1);
    }

    // A cancel while held ends the sweep: nothing after the hold point
    // reaches the line, and the instrument answers the probe again.
    void cancelWhileHeld()
    {
        QSignalSpy reached(m_sim, &PtyInstrument::holdReached);
        QSignalSpy cancels(m_sim, &PtyInstrument::cancelReceived);
        QSignalSpy streamed(m_sim, &PtyInstrument::sweepStreamed);
        m_sim->hold(7);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        QVERIFY(reached.wait(5000));
        QVERIFY(writeAll(m_fd, "\x43"));
        QVERIFY(cancels.wait(5000));
        QVERIFY(!m_sim->isHeld());
        QVERIFY(!m_sim->isStreaming());
        QVERIFY(writeAll(m_fd, "\x54"));
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), got.endsWith('\x41')), 5000);
        // Takes off the probe's answer, which is not part of the sweep and would disturb the
        // decoding.
        got.chop(1);
        const DecodedStream d = DecodeStream(got);
        QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
        QCOMPARE(d.points.size(), 7);
        QCOMPARE(d.tail, 0);
        // The count stays at the hold point after the cancel and is not reset.
        QCOMPARE(m_sim->pointsSent(), 7);
        QCOMPARE(streamed.count(), 0);
        // A release after the cancel has nothing to go on with.
        m_sim->release();
        QVERIFY(writeAll(m_fd, "\x54"));
        QByteArray after;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, after), !after.isEmpty()), 5000);
        QCOMPARE(after, QByteArray("\x41"));
    }

    // The instrument in a thread of its own, held and released from this one.
    void holdFromAnotherThread()
    {
        ::close(m_fd);
        // The line opened by init is given up here. The -1 keeps cleanup from closing it again if
        // the test stops before the new line is open.
        m_fd = -1;
        QThread worker;
        worker.start();
        // Created without a parent, since Qt refuses to move an object that has one to another
        // thread.
        auto *sim = new PtyInstrument;
        sim->moveToThread(&worker);
        QString path;
        // start() has to run in the worker, where the object now lives. The blocking call holds
        // this thread until the lambda is done, so path can be captured by reference and read
        // straight afterwards.
        QMetaObject::invokeMethod(
            sim,
            [&] {
                sim->setTimeScale(0);
                if (sim->start())
                    path = sim->devicePath();
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(!path.isEmpty());
        m_fd = openRaw(path);
        QVERIFY(m_fd >= 0);

        // hold, release, isHeld and pointsSent are called directly from this thread while the
        // worker runs the sweep, so they have to stay usable across threads.
        sim->hold(12);
        QVERIFY(writeAll(m_fd, kDefaultRequest));
        QTRY_VERIFY_WITH_TIMEOUT(sim->isHeld(), 5000);
        QCOMPARE(sim->pointsSent(), 12);
        QByteArray got;
        readAll(m_fd, got);
        QCOMPARE(DecodeStream(got).points.size(), 12);

        sim->release();
        QTRY_COMPARE_WITH_TIMEOUT(sim->pointsSent(), 104, 5000);
        QVERIFY(!sim->isHeld());
        // The point count can reach 104 before all bytes have been read here, so the decoding is
        // repeated until the stream is whole.
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), DecodeStream(got).points.size() == 104), 5000);

        // The object is deleted in its own thread, and before quit(): once the worker's event loop
        // has ended, this blocking call would never return.
        QMetaObject::invokeMethod(sim, [sim] { delete sim; }, Qt::BlockingQueuedConnection);
        worker.quit();
        // The worker must have finished before its QThread goes out of scope, since destroying a
        // running QThread aborts the program.
        QVERIFY(worker.wait(5000));
    }

    void lateAnswerIsLate()
    {
        Misbehaviour m;
        // The delay is in real milliseconds: init has set the time scale to 0, and the answer must
        // still take at least 150 ms.
        m.answerDelayMs = 150;
        m_sim->setMisbehaviour(m);
        QSignalSpy received(m_sim, &PtyInstrument::probeReceived);
        QElapsedTimer clock;
        // Started before the probe is written, so the measured time cannot be shorter than the
        // instrument's own delay.
        clock.start();
        QVERIFY(writeAll(m_fd, "\x54"));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 5000);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(m_fd, got), !got.isEmpty()), 5000);
        QCOMPARE(got, QByteArray("\x41"));
        // A lower bound only: the answer can never come before its delay.
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
    }

    void hangUpIsSeenByTheReader_data()
    {
        QTest::addColumn<bool>("byMisbehaviour");
        QTest::newRow("hangUp() called") << false;
        QTest::newRow("hang-up after 10 points") << true;
    }
    void hangUpIsSeenByTheReader()
    {
        QFETCH(bool, byMisbehaviour);
        QSignalSpy hungUp(m_sim, &PtyInstrument::hungUp);
        if (byMisbehaviour) {
            Misbehaviour m;
            // This way the line drops during a sweep, with data possibly still unread; the other
            // row hangs up an idle line.
            m.hangUpAfter = 10;
            m_sim->setMisbehaviour(m);
            QVERIFY(writeAll(m_fd, kDefaultRequest));
        } else {
            m_sim->hangUp();
        }
        QTRY_COMPARE_WITH_TIMEOUT(hungUp.count(), 1, 5000);
        QVERIFY(!m_sim->isRunning());
        QVERIFY(m_sim->devicePath().isEmpty());

        pollfd p{m_fd, POLLIN, 0};
        // One descriptor must become ready within a second. POLLHUP is reported whether or not it
        // was asked for.
        QCOMPARE(::poll(&p, 1, 1000), 1);
        QVERIFY(p.revents & POLLHUP);
        char buf[256];
        long n;
        // Drains what was sent before the hang-up, so that the last result shows the state of the
        // line and not leftover data.
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
        }
        // A line that has ended reads as 0 or fails with EIO. EAGAIN would mean that it is still
        // open and merely empty.
        QVERIFY2(n == 0 || (n < 0 && errno == EIO), qPrintable(QString::number(n) + ' ' + strerror(errno)));
        QVERIFY(::write(m_fd, "\x54", 1) < 0);
    }

    void startAgainAfterHangUp()
    {
        m_sim->hangUp();
        QVERIFY(m_sim->start());
        // m_fd still refers to the line that was hung up, so the restarted instrument is reached
        // through a descriptor of its own, opened from the new path.
        const int fd = openRaw(m_sim->devicePath());
        QVERIFY(fd >= 0);
        QVERIFY(writeAll(fd, "\x54"));
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((readAll(fd, got), !got.isEmpty()), 5000);
        ::close(fd);
        QCOMPARE(got, QByteArray("\x41"));
    }
};

QTEST_GUILESS_MAIN(TestPtyInstrument)
#include "tst_ptyinstrument.moc"
