// The port prober: the probe configuration, the input emptied before the
// probe byte, the answer among other bytes, the time-out, a port that cannot
// be opened, and a result that never comes inside probe().

#include "control/portprober.h"

#include "platform/portmap.h"
#include "platform/pseudoterminal.h"
#include "platform/qtserialfactory.h"
#include "sim/ptyinstrument.h"
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"

#include <QSignalSpy>
#include <QtTest>

using namespace na;
using control::PortProber;
using control::ProbeResult;
using platform::FakeDelivery;
using platform::FakeSerialFactory;

// Lets a QVariant hold a ProbeResult, which is how QSignalSpy stores the argument of finished and
// how resultOf() reads it back.
Q_DECLARE_METATYPE(na::control::ProbeResult)

namespace {

// Reads the first argument of the first recorded signal. With nothing recorded it gives a default
// ProbeResult instead of reading past the end, so tests that depend on how many signals came check
// count() as well.
ProbeResult resultOf(const QSignalSpy &spy)
{
    return spy.isEmpty() ? ProbeResult{} : spy.first().first().value<ProbeResult>();
}

}  // namespace

// Each test builds its own serial factory, prober and spy, so no log, scripted answer or pending
// result passes from one test to the next. The spy is connected before probe() so that a signal
// sent too early is recorded too.
class TestPortProber : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<ProbeResult>(); }

    void answeredProbeUsesTheProbeConfiguration()
    {
        FakeSerialFactory serial;
        // Scripts the fake: a "T" written to port 2 is answered with "A".
        serial.answer(2, QByteArray("T"), QByteArray("A"));
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(2);
        QVERIFY(prober.isProbing());
        QVERIFY(done.wait(1000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(resultOf(done).port, 2);
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::Answered);
        QVERIFY(!prober.isProbing());
        // By the time finished has been received the port is closed again, so its user can open
        // it.
        QVERIFY(!prober.probePort().isOpen());
        const QStringList log = serial.log();
        // The line emptied after the open, before the probe byte goes out.
        const qsizetype open = log.indexOf("open 2");
        QVERIFY2(open >= 0, qPrintable(log.join(" | ")));
        // Taking three entries from the open onwards requires them to be neighbours: any step
        // between clear and write would fail. 54 is "T" in hexadecimal.
        QCOMPARE(log.mid(open, 3), (QStringList{"open 2", "clear 2", "write 2 54"}));
        // These entries may stand anywhere in the log; only their presence is checked.
        QVERIFY2(log.contains("settings 57600,N,8,1") && log.contains("inputlen 1") && log.contains("threshold 1")
                     && log.contains("inputmode text"),
                 qPrintable(log.join(" | ")));
        QCOMPARE(log.last(), QStringLiteral("close 2"));
    }

    void otherBytesAreIgnoredUntilTheTimeOut()
    {
        FakeSerialFactory serial;
        serial.answer(1, QByteArray("T"), QByteArray("a?"));  // lower-case "a" is no answer
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        QElapsedTimer clock;
        clock.start();
        prober.probe(1, 200);
        QVERIFY(done.wait(2000));
        // The clock started before probe(), so it covers the whole wait. The 10 ms below the 200
        // ms asked for leave room for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::NoAnswer);
        QVERIFY(!prober.probePort().isOpen());
    }

    void answerAfterOtherBytesCounts()
    {
        FakeSerialFactory serial;
        // The two leading bytes must neither end the probe nor hide the "A" behind them.
        serial.answer(1, QByteArray("T"), QByteArray("xyA"));
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1, 500);
        QVERIFY(done.wait(1000));
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::Answered);
    }

    void portThatCannotBeOpened()
    {
        FakeSerialFactory serial;
        serial.setOpenError(1, platform::kErrPortInUse);
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1);
        QCOMPARE(done.count(), 0);  // never inside probe()
        // wait() returns true only for a signal that arrives while it runs, so the failure has to
        // come through the event loop.
        QVERIFY(done.wait(1000));
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::OpenFailed);
        QCOMPARE(resultOf(done).errorNumber, int(platform::kErrPortInUse));
        QVERIFY(!resultOf(done).errorText.isEmpty());
        QVERIFY(!serial.log().contains("write 1 54"));
    }

    void answerInsideTheWriteIsToldLater()
    {
        FakeSerialFactory serial;
        // Immediate delivery hands over the "A" during the write, while probe() is still running.
        serial.answer(1, QByteArray("T"), QByteArray("A"), FakeDelivery::Immediate);
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1);
        QCOMPARE(done.count(), 0);
        QVERIFY(done.wait(1000));
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::Answered);
    }

    void cancelAndANewProbeDropTheOldResult()
    {
        FakeSerialFactory serial;
        serial.answer(1, QByteArray("T"), QByteArray("A"), FakeDelivery::Immediate);
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1);  // answered, the result not yet told
        prober.cancel();
        // Runs the event loop long enough for a result still queued to show itself.
        QTest::qWait(50);
        QCOMPARE(done.count(), 0);
        prober.probe(1);
        // Replaces the probe of port 1 before the event loop has run, so its answer is waiting but
        // untold. Only port 2's time-out after 100 ms may be reported.
        prober.probe(2, 100);  // port 2 says nothing
        QVERIFY(done.wait(1000));
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        QCOMPARE(resultOf(done).port, 2);
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::NoAnswer);
    }

    void staleAnswerOnTheLineIsNoAnswer()
    {
        // An "A" from long ago waits on the line; nothing answers the probe.
        platform::PseudoTerminal line;
        QVERIFY(line.isValid());
        // What is written to the master side becomes input on the slave side, so the "A" is there
        // before the prober opens the port.
        QCOMPARE(line.writeMaster("A", 1), 1L);
        platform::PortMap ports;
        ports.setDevice(1, line.slavePath());
        platform::QtSerialFactory serial(ports);
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1, 300);
        QVERIFY(done.wait(2000));
        QCOMPARE(resultOf(done).outcome, ProbeResult::Outcome::NoAnswer);
        char probe = 0;
        // Reading the master shows what the prober sent: the "T" did go out, so the stale byte was
        // dropped and the probe still made.
        QCOMPARE(line.readMaster(&probe, 1), 1L);
        QCOMPARE(probe, 'T');
    }

    void simulatedInstrumentOnAPseudoTerminal_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers") << true;
        QTest::newRow("says nothing") << false;
    }
    void simulatedInstrumentOnAPseudoTerminal()
    {
        QFETCH(bool, answers);
        sim::PtyInstrument instrument;
        QVERIFY(instrument.start());
        sim::Misbehaviour m;
        // The column says whether it answers, the switch whether it stays silent, hence the
        // negation. The silent row ends by the 500 ms time-out, well within the 2000 ms wait.
        m.noAnswer = !answers;
        instrument.setMisbehaviour(m);
        platform::PortMap ports;
        ports.setDevice(1, instrument.devicePath());
        platform::QtSerialFactory serial(ports);
        PortProber prober(serial);
        QSignalSpy done(&prober, &PortProber::finished);
        prober.probe(1, 500);
        QVERIFY(done.wait(2000));
        QCOMPARE(resultOf(done).outcome, answers ? ProbeResult::Outcome::Answered : ProbeResult::Outcome::NoAnswer);
    }
};

// Provides a QCoreApplication, whose event loop the waits and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestPortProber)
#include "tst_portprober.moc"
