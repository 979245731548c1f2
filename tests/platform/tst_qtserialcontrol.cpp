/*
 * Exercises the serial control end to end over pseudo-terminals, so no serial hardware is needed:
 * the test plays the device on the master side while the control opens the slave path through a
 * PortMap. A Recorder attached to the control notes its notifications and the blocks read in them.
 * Bytes and events arrive asynchronously, so the checks first wait with QTRY_ macros, which run
 * the event loop, and then compare exact counts and contents. Payloads come from stream(from,
 * count), which lets a later block be compared with the stretch at its own offset. Failures come
 * as SerialError, whose number errorOf() hands back for comparison.
 */
#include "platform/pseudoterminal.h"
#include "platform/qtserialcontrol.h"
#include "platform/qtserialfactory.h"
#include "platform/seriallock.h"

#include "receivecases.h"

#include <QtTest>

using namespace na::platform;
using receivecases::Recorder;
using receivecases::stream;

// QTest keeps row values by meta-type, so addColumn() and QFETCH need these column types declared.
Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(SerialSettings::Parity)
Q_DECLARE_METATYPE(SerialSettings::StopBits)

static int errorOf(const std::function<void()> &call)
{
    // Just SerialError becomes a number; another exception type passes through and fails the test.
    try {
        call();
    } catch (const SerialError &e) {
        return e.number();
    }
    // 0 stands for "nothing was thrown", so success can be compared like an error number.
    return 0;
}

// The far end of a pseudo-terminal, and port 1 mapped to its device.
struct Line {
    // Tests built on a Line do not call setCommPort() before their first open(), so they rely on
    // the control starting at port 1.
    Line()
    {
        ports.setDevice(1, pty.slavePath());
    }
    // A short write counts as failure and is not retried, so a payload has to fit what the
    // terminal accepts in one call; the largest here is 600 bytes.
    bool send(const QByteArray &bytes)
    {
        return pty.writeMaster(bytes.constData(), bytes.size()) == bytes.size();
    }
    // Collects what the host wrote, up to `count` bytes, waiting at most a second.
    QByteArray receive(int count)
    {
        // The result can be shorter than `count` after a timeout, or longer, because a whole read
        // of up to 512 bytes is appended. Callers therefore compare the content and not just wait
        // for it. qWait() keeps the event loop running, so output that depends on it can still
        // leave.
        QByteArray got;
        QDeadlineTimer deadline(1000);
        char buf[512];
        while (got.size() < count && !deadline.hasExpired()) {
            const long n = pty.readMaster(buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            else
                QTest::qWait(1);
        }
        return got;
    }
    // Tests declare the Line before the control, so the control is destroyed while the terminal it
    // uses still exists.
    PseudoTerminal pty;
    PortMap ports;
};

// QtTest feeds the rows of a slot named x_data to the slot x. There are no member variables: a
// test builds its own terminal and control, so none depends on what another left behind.
class TestQtSerialControl : public QObject {
    Q_OBJECT
private slots:
    void settingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("baud");
        QTest::addColumn<SerialSettings::Parity>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<SerialSettings::StopBits>("stopBits");
        using P = SerialSettings::Parity;
        using S = SerialSettings::StopBits;
        QTest::newRow("data port") << "57600,n,8,1" << true << 57600 << P::None << 8 << S::One;
        QTest::newRow("start window writes N") << "57600,N,8,1" << true << 57600 << P::None << 8 << S::One;
        QTest::newRow("even E") << "9600,E,7,1" << true << 9600 << P::Even << 7 << S::One;
        QTest::newRow("odd o") << "19200,o,8,2" << true << 19200 << P::Odd << 8 << S::Two;
        QTest::newRow("mark M") << "1200,M,5,1.5" << true << 1200 << P::Mark << 5 << S::OneAndHalf;
        QTest::newRow("space s") << "115200,s,6,1" << true << 115200 << P::Space << 6 << S::One;
        QTest::newRow("blanks around fields") << " 57600 , n , 8 , 1 " << true << 57600 << P::None << 8 << S::One;
        // In the rows marked false the last four values are placeholders; settingsText() returns
        // before fetching them.
        QTest::newRow("empty") << "" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("stop bits missing") << "57600,n,8" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("a fifth field") << "57600,n,8,1,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("semicolons") << "57600;n;8;1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("unknown parity x") << "57600,x,8,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("parity as word") << "57600,none,8,1" << false << 0 << P::None << 0 << S::One;
        // This row and the next lie just outside the accepted data bits; the valid rows above use
        // 5, 6, 7 and 8.
        QTest::newRow("9 data bits") << "57600,n,9,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("4 data bits") << "57600,n,4,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("3 stop bits") << "57600,n,8,3" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("baud 0") << "0,n,8,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("negative baud") << "-9600,n,8,1" << false << 0 << P::None << 0 << S::One;
        // Has to be refused as a whole, not cut down to 9600.
        QTest::newRow("baud with decimals") << "9600.5,n,8,1" << false << 0 << P::None << 0 << S::One;
        QTest::newRow("baud not a number") << "fast,n,8,1" << false << 0 << P::None << 0 << S::One;
    }
    void settingsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QtSerialControl c{PortMap()};
        // A valid setting that no row uses, so a refused text that still changed something, even
        // one field, shows up against it.
        c.setSettings(QStringLiteral("2400,e,7,2"));
        const SerialSettings before = c.lineSettings();
        const int error = errorOf([&] { c.setSettings(text); });
        if (!valid) {
            QCOMPARE(error, int(kErrInvalidSettings));
            QCOMPARE(c.settings(), QStringLiteral("2400,e,7,2"));
            QVERIFY(c.lineSettings() == before);
            return;
        }
        QFETCH(int, baud);
        QFETCH(SerialSettings::Parity, parity);
        QFETCH(int, dataBits);
        QFETCH(SerialSettings::StopBits, stopBits);
        QCOMPARE(error, 0);
        // The text is kept as given, blanks included, while lineSettings() holds the parsed
        // values: " 57600 , n , 8 , 1 " reads back unchanged and yields 57600.
        QCOMPARE(c.settings(), text);
        QCOMPARE(c.lineSettings().baudRate, baud);
        QCOMPARE(c.lineSettings().parity, parity);
        QCOMPARE(c.lineSettings().dataBits, dataBits);
        QCOMPARE(c.lineSettings().stopBits, stopBits);
    }

    void openAndClose()
    {
        Line line;
        QVERIFY(line.pty.isValid());
        QtSerialFactory factory(line.ports);
        auto c = factory.create();
        c->setSettings(QStringLiteral("57600,n,8,1"));
        QVERIFY(!c->isOpen());
        c->open();
        QVERIFY(c->isOpen());
        // The refused second open must not disturb the first, hence the isOpen() check after it.
        QCOMPARE(errorOf([&] { c->open(); }), int(kErrPortAlreadyOpen));
        QVERIFY(c->isOpen());
        c->close();
        QVERIFY(!c->isOpen());
        c->close();  // closing a closed port does nothing
        QCOMPARE(errorOf([&] { c->write("T"); }), int(kErrPortNotOpen));
        // Opening again on the same object shows that close() gave the device back.
        c->open();
        QVERIFY(c->isOpen());
    }

    void missingDevice_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("device node that does not exist") << 1;
        // Port 0 has no entry in the map, whereas port 1 has one whose device is absent; both must
        // end in the same error.
        QTest::newRow("port number 0") << 0;
    }
    void missingDevice()
    {
        QFETCH(int, port);
        PortMap ports;
        ports.setDevice(1, QStringLiteral("/dev/na-no-such-serial-device"));
        QtSerialControl c(ports);
        c.setCommPort(port);
        // Caught here and not through errorOf(), because the message text is checked as well as
        // the number.
        try {
            c.open();
            QFAIL("open() of a missing device succeeded");
        } catch (const SerialError &e) {
            QCOMPARE(e.number(), int(kErrInvalidPortNumber));
            // Pins the value itself, so that changing the constant fails the test even though the
            // comparison by name would still pass.
            QCOMPARE(e.number(), 8002);
            QVERIFY2(e.text().startsWith(QStringLiteral("串口不存在")), qPrintable(e.text()));
        }
        QVERIFY(!c.isOpen());
    }

    // On Linux "busy" is QSerialPort's lock file: a second control (or
    // program) cannot open the device while the first holds it.
    void secondControlFindsPortInUse()
    {
        Line line;
        QtSerialControl first(line.ports);
        QtSerialControl second(line.ports);
        first.open();
        try {
            second.open();
            QFAIL("two controls opened the same device");
        } catch (const SerialError &e) {
            QCOMPARE(e.number(), int(kErrPortInUse));
            QVERIFY2(e.text().startsWith(QStringLiteral("串口已被其他程序占用")), qPrintable(e.text()));
        }
        QVERIFY(!second.isOpen());
        // The second control succeeds only after this close, which also shows that its failed
        // attempt left it usable.
        first.close();
        second.open();
        QVERIFY(second.isOpen());
    }

    // The lock file the stale-lock check looks at is the one Qt takes.
    void lockFileNameIsQtsOwn()
    {
        Line line;
        QtSerialControl control(line.ports);
        control.open();
        const QString folder = seriallock::lockFolder();
        // With an empty folder the path below would point into the root directory.
        QVERIFY(!folder.isEmpty());
        // Checked while the port is open, since Qt removes the lock file when the port closes.
        QVERIFY(QFile::exists(folder + QLatin1Char('/') + seriallock::lockFileName(line.pty.slavePath())));
        control.close();
    }

    void staleLock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<bool>("removed");

        // A PID that existed and has gone: a child that waits for its input
        // to close, and has ended (and been reaped) when the rows are made.
        QProcess child;
        child.start(QStringLiteral("cat"), {});
        QVERIFY(child.waitForStarted());
        // Read while the child still runs: processId() returns 0 once it has ended.
        const QByteArray dead = QByteArray::number(child.processId());
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished());
        const QByteArray alive = QByteArray::number(QCoreApplication::applicationPid());
        const QByteArray host = QSysInfo::machineHostName().toUtf8();

        // The two empty locks differ only in age: one 5000 ms old is removed, a fresh one is kept,
        // because its owner may have created it and not yet written its PID.
        QTest::newRow("empty lock of a killed run") << QByteArray() << 5000 << true;
        QTest::newRow("empty lock being written") << QByteArray() << 0 << false;
        // A dead PID is reason enough at age 0. This form holds a padded number and no host line,
        // so it must be accepted without a host to compare.
        QTest::newRow("dead PID, UUCP form") << QByteArray("     " + dead + "\n") << 0 << true;
        QTest::newRow("dead PID, QLockFile form") << QByteArray(dead + "\nprog\n" + host + "\n") << 0 << true;
        QTest::newRow("live process") << QByteArray(alive + "\nprog\n" + host + "\n") << 5000 << false;
        // A PID from another machine says nothing about the processes here, so the lock stays
        // despite its age.
        QTest::newRow("dead PID of another host") << QByteArray(dead + "\nprog\nsomewhere-else\n") << 5000 << false;
        QTest::newRow("unreadable content") << QByteArray("not a pid\n") << 5000 << false;
    }
    void staleLock()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageMs);
        QFETCH(bool, removed);
        PseudoTerminal pty;
        QVERIFY(pty.isValid());
        // The lock lives in a temporary folder, which keeps the system's real lock folder out of
        // the test.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(seriallock::lockFileName(pty.slavePath()));
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(content), content.size());
        lock.close();
        // The time is set on a second open, after the content has been written and closed; a later
        // write would bring the modification time back to now and spoil the age.
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
        lock.close();

        QCOMPARE(seriallock::removeStaleLock(folder.path(), pty.slavePath()), removed);
        QCOMPARE(QFile::exists(path), !removed);
    }

    void fullBufferLeavesTheRestInTheDriver()
    {
        // A line faster than the program reads: nothing is lost, the buffer
        // fills to its size and the rest follows once a block was read.
        Line line;
        QtSerialControl c(line.ports);
        c.setSettings(QStringLiteral("57600,n,8,1"));
        c.setInBufferSize(512);
        c.setInputLen(0);
        c.open();
        // 600 bytes against a buffer of 512 leave 88 in the driver, which are the count expected
        // after the first read. Input length 0 makes that read take all 512.
        QVERIFY(line.send(stream(0, 600)));
        QTRY_COMPARE_WITH_TIMEOUT(c.inBufferCount(), 512, 2000);
        QCOMPARE(c.overrunCount(), qint64(0));
        QByteArray got = c.read();
        QTRY_COMPARE_WITH_TIMEOUT(c.inBufferCount(), 88, 2000);
        got += c.read();
        QCOMPARE(got, stream(0, 600));
    }

    void receive_data() { receivecases::addRows(false); }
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

        Line line;
        QtSerialControl c(line.ports);
        c.setSettings(QStringLiteral("57600,n,8,1"));
        c.setRThreshold(threshold);
        c.setInputLen(inputLen);
        // A row with size 0 keeps the control's default buffer.
        if (bufferSize > 0)
            c.setInBufferSize(bufferSize);
        c.open();
        Recorder r(c);
        r.reads = handlerReads;
        int sent = 0;
        // Blocks sent back to back could reach the control as one and raise fewer notifications
        // than the row expects, so the loop waits until the bytes read, buffered and dropped add
        // up to those sent.
        for (int n : arrivals) {
            QVERIFY(line.send(stream(sent, n)));
            sent += n;
            // Each arrival is taken in (read, waiting or dropped) before the next is sent.
            QTRY_COMPARE_WITH_TIMEOUT(r.taken + c.inBufferCount() + c.overrunCount(), qint64(sent), 2000);
        }
        QCOMPARE(r.receives, notifications);
        QCOMPARE(r.sizes(), reads);
        QCOMPARE(r.joined(), stream(0, int(r.taken)));
        QCOMPARE(c.inBufferCount(), left);
        // Lifts the row's read length so that one read() returns everything left. Those bytes must
        // continue at offset r.taken, so a dropped byte may not leave a gap before or among them.
        c.setInputLen(0);
        QCOMPARE(c.read(), stream(int(r.taken), left));
    }

    // Raw line, no flow control: 0x00, CR, XON, XOFF, 0xFF ... pass unaltered
    // both ways.
    void everyByteValuePasses()
    {
        Line line;
        QtSerialControl c(line.ports);
        c.setSettings(QStringLiteral("57600,n,8,1"));
        c.setInputMode(InputMode::Binary);
        c.setInputLen(0);
        // With the threshold at the full 256 bytes, one notification is expected, holding the
        // whole set.
        c.setRThreshold(256);
        c.open();
        Recorder r(c);
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));

        QVERIFY(line.send(all));
        QTRY_COMPARE_WITH_TIMEOUT(r.receives, 1, 2000);
        // Compared as hex so that a failure prints readably despite zero and control bytes.
        QCOMPARE(r.joined().toHex(), all.toHex());

        c.write(all);
        QCOMPARE(line.receive(256).toHex(), all.toHex());
    }

    void clearInputDropsWaitingBytes_data()
    {
        QTest::addColumn<int>("when");
        QTest::addColumn<QByteArray>("expected");
        // Without clearInput() the bytes sent before the open come in: the
        // open itself does not flush the line.
        QTest::newRow("not cleared") << 0 << QByteArray("stalefresh");
        QTest::newRow("cleared after open") << 1 << QByteArray("fresh");
        QTest::newRow("cleared just before open") << 2 << QByteArray("fresh");
    }
    void clearInputDropsWaitingBytes()
    {
        QFETCH(int, when);
        QFETCH(QByteArray, expected);
        Line line;
        QtSerialControl c(line.ports);
        c.setInputLen(0);
        c.setRThreshold(1);
        // Attached before open(), because the bytes already waiting may be reported as soon as the
        // port is open.
        Recorder r(c);
        QVERIFY(line.send("stale"));
        // The port is still closed here, yet the row expects the request to hold for the bytes
        // already in the line.
        if (when == 2)
            c.clearInput();
        c.open();
        if (when == 1) {
            c.clearInput();
            QCOMPARE(c.inBufferCount(), 0);
        }
        QVERIFY(line.send("fresh"));
        // Waits for a length, not the text: in the cleared rows a surviving "stale" also has 5
        // bytes, so it ends the wait and then fails the comparison below.
        QTRY_COMPARE_WITH_TIMEOUT(r.joined().size(), expected.size(), 2000);
        QCOMPARE(r.joined(), expected);
    }

    // A handler that runs an event loop of its own (a modal box) while more
    // bytes arrive is not re-entered; the blocks that arrived meanwhile come
    // after it returns, in order.
    void handlerRunningEventLoopIsNotReentered()
    {
        Line line;
        QtSerialControl c(line.ports);
        c.setInputLen(20);
        c.setRThreshold(20);
        c.open();
        Recorder r(c);
        bool boxShown = false;
        int waitingWhenBoxClosed = -1;
        r.inside = [&] {
            if (boxShown)
                return;
            // Set before the loop starts, so a nested notification would return at once and show
            // in maxDepth instead of opening a second box.
            boxShown = true;
            QVERIFY(line.send(stream(20, 45)));
            QEventLoop box;
            QTimer poll;
            // No notification is expected while the handler runs, so the box has to poll the count
            // to learn that the bytes are in.
            QObject::connect(&poll, &QTimer::timeout, &box, [&] {
                if (c.inBufferCount() >= 45)
                    box.quit();
            });
            poll.start(5);
            QTimer::singleShot(5000, &box, &QEventLoop::quit);  // bound
            box.exec();
            waitingWhenBoxClosed = c.inBufferCount();
        };
        QVERIFY(line.send(stream(0, 20)));
        // 20 + 45 = 65 bytes make three blocks of 20 and leave 5. The wait outlasts the box's
        // bound of 5000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(r.receives, 3, 6000);
        // 45 and not 65, as the first 20 bytes are expected to have been read before the box
        // opens.
        QCOMPARE(waitingWhenBoxClosed, 45);
        QCOMPARE(r.maxDepth, 1);
        QCOMPARE(r.sizes(), (QList<int>{20, 20, 20}));
        QCOMPARE(r.joined(), stream(0, 60));
        QCOMPARE(c.inBufferCount(), 5);
    }

    // The far end hangs up mid-stream (a USB adapter pulled): the port closes
    // once, one PortLost notification comes, and the program can go on.
    void farEndHangsUp_data()
    {
        QTest::addColumn<bool>("writeAtOnce");
        QTest::newRow("noticed while reading") << false;
        QTest::newRow("noticed by a write") << true;
    }
    void farEndHangsUp()
    {
        QFETCH(bool, writeAtOnce);
        Line line;
        QtSerialControl c(line.ports);
        c.setInputLen(20);
        c.setRThreshold(20);
        c.open();
        Recorder r(c);
        // 50 bytes give two blocks of 20 and leave 10; the 7 sent next make 17, still under the
        // threshold, so no third block is due when the line drops.
        QVERIFY(line.send(stream(0, 50)));
        QTRY_COMPARE_WITH_TIMEOUT(r.receives, 2, 2000);
        QVERIFY(line.send(stream(50, 7)));
        line.pty.hangUp();
        if (writeAtOnce) {
            // The failing write must report the loss and close the port before it returns, without
            // help from the event loop.
            QCOMPARE(errorOf([&] { c.write("C"); }), int(kErrReadWrite));
            QVERIFY(!c.isOpen());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!c.isOpen(), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(r.lost, 1, 2000);
        // Whatever the loss left queued runs before this marker does: a storm
        // of errors, or a second loss, would show up by then.
        bool drained = false;
        // Queued calls to one object run in the order they were posted, so this one comes after
        // those already waiting for the control.
        QMetaObject::invokeMethod(&c, [&] { drained = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(drained, 2000);
        QCOMPARE(r.lost, 1);
        QCOMPARE(r.maxDepth, 1);
        QCOMPARE(c.commEvent(), CommEvent::PortLost);
        // The 17 bytes that were short of a block are discarded with the port.
        QCOMPARE(c.inBufferCount(), 0);
        // The port is now closed, so the error is "not open" and no longer a read or write
        // failure.
        QCOMPARE(errorOf([&] { c.write("C"); }), int(kErrPortNotOpen));
    }

    // After a loss the same control opens again, for example on the other
    // port (or on the same one once the adapter is back).
    void reopensAfterLoss()
    {
        Line first;
        PseudoTerminal second;
        // Done before the control is built, so the test does not depend on whether the control
        // copies the map.
        first.ports.setDevice(2, second.slavePath());
        QtSerialControl c(first.ports);
        c.setRThreshold(1);
        c.open();
        Recorder r(c);
        first.pty.hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(r.lost, 1, 2000);

        c.setCommPort(2);
        c.open();
        QVERIFY(second.writeMaster("A", 1) == 1);
        QTRY_COMPARE_WITH_TIMEOUT(r.joined(), QByteArray("A"), 2000);
        // The event moves on from PortLost once data arrives on the new port.
        QCOMPARE(c.commEvent(), CommEvent::Receive);
        QCOMPARE(r.lost, 1);
    }
};

// Runs with a QCoreApplication: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestQtSerialControl)
#include "tst_qtserialcontrol.moc"
