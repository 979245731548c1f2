/*
 * Checks a simulated serial port: when it notifies its handler, how it fails to open, what it
 * logs, and how answers from the far end or a vanished port reach the program. The tests either
 * drive one control directly through injected bytes or let a factory create controls that share
 * port ownership, a log and scripted answers. A recorder attached to a control counts
 * notifications and collects what its handler read. Expected bytes come from a numbered stream, so
 * a lost, repeated or reordered byte shows up in the comparison.
 */
#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "support/scriptedboxservice.h"

#include "receivecases.h"

#include <QtTest>

using namespace na::platform;
using receivecases::Recorder;
using receivecases::stream;

Q_DECLARE_METATYPE(QList<int>)

static int errorOf(const std::function<void()> &call)
{
    try {
        // Only SerialError is turned into a number; any other exception passes through and fails
        // the test.
        call();
    } catch (const SerialError &e) {
        return e.number();
    }
    // 0 means the call threw no SerialError, so a test expecting an error number fails when the
    // call succeeds.
    return 0;
}

class TestFakeSerialControl : public QObject {
    Q_OBJECT
private slots:
    void receive_data() { receivecases::addRows(true); }
    void receive()
    {
        QFETCH(int, threshold);
        QFETCH(int, inputLen);
        QFETCH(int, bufferSize);
        QFETCH(QList<int>, arrivals);
        QFETCH(bool, handlerReads);
        QFETCH(QList<int>, reads);
        QFETCH(int, notifications);
        QFETCH(int, left);

        FakeSerialControl c;
        c.setRThreshold(threshold);
        c.setInputLen(inputLen);
        // A row with 0 keeps the control's own default buffer size.
        if (bufferSize > 0)
            c.setInBufferSize(bufferSize);
        c.open();
        Recorder r(c);
        r.reads = handlerReads;
        int sent = 0;
        for (int n : arrivals) {
            c.inject(stream(sent, n));
            sent += n;
        }
        QCOMPARE(r.receives, notifications);
        QCOMPARE(r.sizes(), reads);
        // What the handler took must be the start of the stream without a gap, whatever the sizes
        // of the arrivals were.
        QCOMPARE(r.joined(), stream(0, int(r.taken)));
        QCOMPARE(c.inBufferCount(), left);
        // With an input length of 0 one read empties the buffer, so the remainder can be checked
        // as the stream's continuation: after 40 bytes taken with 5 left, it must be bytes 40 to
        // 44.
        c.setInputLen(0);
        QCOMPARE(c.read(), stream(int(r.taken), left));
    }

    // A handler that lets more bytes in while it runs (a modal box) is not
    // called again until it returns; the later blocks follow, in order.
    void noRecursionWhileHandlerRuns()
    {
        FakeSerialControl c;
        c.setRThreshold(20);
        c.setInputLen(20);
        c.open();
        Recorder r(c);
        bool injected = false;
        r.inside = [&] {
            // The hook runs for the later blocks too; without the flag each of them would inject
            // another 45 bytes.
            if (!injected) {
                injected = true;
                c.inject(stream(20, 45));
                // A failing QCOMPARE returns from the lambda only; the test function goes on,
                // though the failure is recorded.
                QCOMPARE(r.receives, 1);
            }
        };
        c.inject(stream(0, 20));
        QCOMPARE(r.maxDepth, 1);
        // 20 + 45 = 65 bytes give three blocks of 20; the last 5 are below the threshold and stay
        // in the buffer.
        QCOMPARE(r.sizes(), (QList<int>{20, 20, 20}));
        QCOMPARE(r.joined(), stream(0, 60));
        QCOMPARE(c.inBufferCount(), 5);
    }

    // The same through a scripted message box whose "user" waits while the
    // far end goes on sending.
    void bytesArrivingInsideABoxWaitForIt()
    {
        FakeSerialControl c;
        c.setRThreshold(20);
        c.setInputLen(20);
        c.open();
        ScriptedBoxService boxes;
        // The callback runs while the box counts as open, so these 40 bytes arrive in the middle
        // of the first handler call.
        boxes.answerMessage(BoxButton::Ok, [&](const BoxRecord &) { c.inject(stream(20, 40)); });
        QList<QByteArray> blocks;
        QList<int> openBoxesAtRead;
        QObject::connect(&c, &SerialControl::comm, &c, [&] {
            openBoxesAtRead.append(boxes.openCount());
            blocks.append(c.read());
            // Only one answer is scripted, so only the first block may open a box.
            if (blocks.size() == 1)
                boxes.message({QStringLiteral("温度过高"), {}, BoxIcon::Exclamation, BoxButtons::Ok, 0});
        });
        c.inject(stream(0, 20));
        // Had a later block been handled inside the box, its entry would be 1.
        QCOMPARE(openBoxesAtRead, (QList<int>{0, 0, 0}));
        QCOMPARE(blocks.join(), stream(0, 60));
        QCOMPARE(boxes.boxes().size(), 1);
    }

    void openFailures_data()
    {
        QTest::addColumn<int>("toldError");     // setOpenError(1, ...), 0 for none
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("heldByOther");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("told to fail as in use") << int(kErrPortInUse) << true << false << 1 << int(kErrPortInUse);
        QTest::newRow("told to fail with another number") << 8099 << true << false << 1 << 8099;
        QTest::newRow("missing port") << 0 << false << false << 1 << int(kErrInvalidPortNumber);
        QTest::newRow("port held by another control") << 0 << true << true << 1 << int(kErrPortInUse);
        QTest::newRow("port number 0") << 0 << true << false << 0 << int(kErrInvalidPortNumber);
    }
    void openFailures()
    {
        QFETCH(int, toldError);
        QFETCH(bool, exists);
        QFETCH(bool, heldByOther);
        QFETCH(int, port);
        QFETCH(int, expected);
        FakeSerialFactory f;
        // A new control starts on port 1, so opening this one without choosing a port takes the
        // port the rows are about.
        auto other = f.create();
        if (heldByOther)
            other->open();
        f.setOpenError(1, toldError);
        f.setPortExists(1, exists);
        f.clearLog();

        auto c = f.create();
        // Choosing a bad port number does not throw; the error comes from open(), which is why
        // only that call is wrapped.
        c->setCommPort(port);
        QCOMPARE(errorOf([&] { c->open(); }), expected);
        QVERIFY(!c->isOpen());
        QCOMPARE(f.log().last(), QStringLiteral("open %1 error %2").arg(port).arg(expected));
        // A failed open must not change the holder: it stays the first control created, or nobody.
        QCOMPARE(f.holder(port), heldByOther ? f.controls().first() : nullptr);
    }

    void openErrorCanBeLifted()
    {
        FakeSerialFactory f;
        f.setOpenError(1, kErrPortInUse);
        f.setPortExists(2, false);
        auto c = f.create();
        QCOMPARE(errorOf([&] { c->open(); }), int(kErrPortInUse));
        f.setOpenError(1, 0);
        c->open();
        // Opening a control that is itself open gives a different number from opening a port held
        // by another control.
        QCOMPARE(errorOf([&] { c->open(); }), int(kErrPortAlreadyOpen));
        c->close();
        // The port can be chosen while it is still missing; it has to exist only by the time of
        // open().
        c->setCommPort(2);
        f.setPortExists(2, true);
        c->open();
        QCOMPARE(f.holder(2), f.controls().first());
    }

    // The shared log lets a window test check the order of every call of
    // both of its ports.
    void logOfAllControls()
    {
        FakeSerialFactory f;
        auto data = f.create();
        auto test = f.create();
        data->setCommPort(2);
        data->setInputLen(20);
        data->setInputMode(InputMode::Binary);
        data->setSettings(QStringLiteral("57600,n,8,1"));
        data->setRThreshold(20);
        data->setInBufferSize(512);
        data->clearInput();
        data->open();
        data->write(QByteArray::fromHex("AA5503"));
        // This control is still on port 1, so the log has "write 1 54": the port, then the byte
        // "T" in hex.
        QCOMPARE(errorOf([&] { test->write("T"); }), int(kErrPortNotOpen));
        QCOMPARE(errorOf([&] { test->setSettings(QStringLiteral("57600,n,8")); }), int(kErrInvalidSettings));
        test->setCommPort(2);
        QCOMPARE(errorOf([&] { test->open(); }), int(kErrPortInUse));
        data->close();
        // Closing a control that never opened does not throw, and it is logged all the same.
        test->close();

        const QStringList expected{
            "port 2", "inputlen 20", "inputmode binary", "settings 57600,n,8,1", "threshold 20",
            "inbuffersize 512", "clear 2", "open 2", "write 2 AA 55 03", "write 1 54 error 8012",
            "settings 57600,n,8 error 8007", "port 2", "open 2 error 8010", "close 2", "close 2",
        };
        QCOMPARE(f.log(), expected);
        // Controls are numbered from 0 in order of creation; entry 9 is the failed write of the
        // second one.
        QCOMPARE(f.calls()[9].control, 1);
        // One control's own log leaves out the other's calls: 10 of the 15 entries belong to the
        // first.
        QCOMPARE(static_cast<FakeSerialControl *>(data.get())->log().size(), 10);
        // The rejected settings string is logged but leaves the earlier value in force.
        QCOMPARE(test->settings(), QStringLiteral("9600,n,8,1"));
    }

    void farEndAnswers_data()
    {
        QTest::addColumn<int>("delivery");
        QTest::newRow("queued") << int(FakeDelivery::Queued);
        QTest::newRow("immediate") << int(FakeDelivery::Immediate);
        QTest::newRow("manual") << int(FakeDelivery::Manual);
    }
    void farEndAnswers()
    {
        QFETCH(int, delivery);
        const auto mode = FakeDelivery(delivery);
        FakeSerialFactory f;
        f.answer(1, "T", "A", mode);
        auto owned = f.create();
        SerialControl &c = *owned;
        c.setInputLen(1);
        c.setRThreshold(1);
        c.open();
        Recorder r(c);

        c.write("X");  // not the probe: no answer
        c.write("T");
        // An immediate answer arrives within write(); a queued one needs the event loop, which has
        // not run yet.
        QCOMPARE(r.receives, mode == FakeDelivery::Immediate ? 1 : 0);
        if (mode == FakeDelivery::Manual) {
            // Running the event loop must not release a manual answer; only deliverPending() does.
            QCoreApplication::processEvents();
            QCOMPARE(r.receives, 0);
            QCOMPARE(f.pendingCount(), 1);
            QCOMPARE(f.deliverPending(), 1);
        }
        // Waiting here runs the event loop, which brings the queued answer; in the other two modes
        // the count is already 1.
        QTRY_COMPARE_WITH_TIMEOUT(r.receives, 1, 1000);
        QCOMPARE(r.joined(), QByteArray("A"));
    }

    // A held-back answer reaches the port only if it is open when the answer
    // comes: bytes sent to a closed port are lost; a reopened port gets a
    // late answer.
    void heldAnswerNeedsAnOpenPort()
    {
        FakeSerialFactory f;
        f.answer(1, "T", "A", FakeDelivery::Manual);
        auto c = f.create();
        c->setRThreshold(1);
        Recorder r(*c);
        c->open();
        c->write("T");
        c->close();
        // The count covers answers that reached an open port. The lost one is also dropped from
        // the queue, so the later delivery returns 1, not 2.
        QCOMPARE(f.deliverPending(), 0);
        c->open();
        QCOMPARE(c->inBufferCount(), 0);
        QCOMPARE(r.receives, 0);

        c->write("T");
        c->close();
        c->open();
        QCOMPARE(f.deliverPending(), 1);
        QCOMPARE(r.joined(), QByteArray("A"));
    }

    void vanish()
    {
        FakeSerialFactory f;
        auto c = f.create();
        c->setRThreshold(1);
        c->open();
        Recorder r(*c);
        auto *fake = f.controls().first();
        fake->vanish();
        // The second call finds the port already gone and must not report the loss again.
        fake->vanish();
        QCOMPARE(r.lost, 1);
        QCOMPARE(c->commEvent(), CommEvent::PortLost);
        QVERIFY(!c->isOpen());
        // Vanishing also gives up the hold on the port, so the later open() is not refused as in
        // use.
        QCOMPARE(f.holder(1), nullptr);
        QCOMPARE(errorOf([&] { c->write("T"); }), int(kErrPortNotOpen));
        c->open();  // may be tried again
        QVERIFY(c->isOpen());
    }

    // A port lost while a handler is inside a box is told after the handler
    // returns, not inside it.
    void vanishInsideHandlerIsToldAfterIt()
    {
        FakeSerialControl c;
        c.setRThreshold(1);
        c.setInputLen(1);
        c.open();
        Recorder r(c);
        r.inside = [&] {
            c.vanish();
            QCOMPARE(r.lost, 0);
        };
        // With threshold and input length 1, "a" and "b" would normally bring two notifications.
        c.inject("ab");
        QCOMPARE(r.maxDepth, 1);
        QCOMPARE(r.receives, 1);   // the port closed under the handler: "b" went with it
        QCOMPARE(r.lost, 1);
    }
};

// No GUI application is needed: the message box is scripted, and queued answers need only the core
// event loop.
QTEST_GUILESS_MAIN(TestFakeSerialControl)
#include "tst_fakeserialcontrol.moc"
