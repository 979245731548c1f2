// The connection test against the simulated instrument on pseudo-terminals
// (the real serial control), and on fake ports for a port that cannot be
// opened: the Instrument runs it, the window's port menu shows it.

#include "support/fakeserialcontrol.h"
#include "support/fakeserialfactory.h"
#include "platform/portmap.h"
#include "platform/qtserialfactory.h"
#include "sim/ptyinstrument.h"
#include "support/unopenabledevice.h"

#include "portmenubench.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace na::platform;
using na::control::Instrument;
using na::sim::Misbehaviour;
using na::sim::PtyInstrument;

namespace {

constexpr int kWait = 5000;         // bound of every event-loop wait
constexpr int kHeld = 3600 * 1000;  // a timer interval that never comes due in a test

// The data port's state before the test.
enum class DataPort {
    Fresh,   // nothing has configured it since start-up
    Open,    // configured by a port selection and open
    Closed,  // configured by a sweep, then closed
};

void configure(SerialControl &port, int number, DataPort how)
{
    if (how == DataPort::Fresh)
        return;
    port.setCommPort(number);
    port.setInputLen(20);
    if (how == DataPort::Closed)
        port.setInBufferSize(512);
    port.setInputMode(InputMode::Binary);
    port.setSettings(QStringLiteral("57600,n,8,1"));
    port.setRThreshold(20);
    if (how == DataPort::Open)
        port.open();
}

struct Properties {
    int port;
    QString settings;
    int inputLen;
    int threshold;
    int buffer;
    InputMode mode;
    bool operator==(const Properties &) const = default;
};

Properties propertiesOf(const SerialControl &p)
{
    return {p.commPort(), p.settings(), p.inputLen(), p.rThreshold(), p.inBufferSize(), p.inputMode()};
}

char *toString(const Properties &p)
{
    return QTest::toString(QStringLiteral("port %1, %2, len %3, threshold %4, buffer %5, %6")
                               .arg(p.port)
                               .arg(p.settings)
                               .arg(p.inputLen)
                               .arg(p.threshold)
                               .arg(p.buffer)
                               .arg(p.mode == InputMode::Binary ? "binary" : "text"));
}

// Instruments on pseudo-terminals mapped to COM1 and COM2, and the
// Instrument's data and probe ports over them.
struct PtyBench {
    // `kinds`: "A", "a" (answers that byte), "silent".
    PtyBench(const QString &com1, const QString &com2)
    {
        PortMap map;
        const QString kinds[2] = {com1, com2};
        for (int n = 1; n <= 2; ++n) {
            auto sim = std::make_unique<PtyInstrument>();
            QVERIFY(sim->start());
            sim->setTimeScale(0);
            Misbehaviour m;
            m.noAnswer = kinds[n - 1] == "silent";
            if (kinds[n - 1].size() == 1)
                m.answerByte = std::uint8_t(kinds[n - 1].at(0).toLatin1());
            sim->setMisbehaviour(m);
            probes[n - 1] = std::make_unique<QSignalSpy>(sim.get(), &PtyInstrument::probeReceived);
            map.setDevice(n, sim->devicePath());
            sims[n - 1] = std::move(sim);
        }
        factory = std::make_unique<QtSerialFactory>(map);
        view = std::make_unique<PortMenuBench>(*factory);
        connection = &view->instrument;
        data = &connection->dataPort();
        test = &connection->probePort();
        comms = std::make_unique<QSignalSpy>(test, &SerialControl::comm);
    }

    std::unique_ptr<PtyInstrument> sims[2];
    std::unique_ptr<QSignalSpy> probes[2];
    std::unique_ptr<QtSerialFactory> factory;
    std::unique_ptr<PortMenuBench> view;
    Instrument *connection = nullptr;
    SerialControl *data = nullptr;
    SerialControl *test = nullptr;
    std::unique_ptr<QSignalSpy> comms;
};

}  // namespace

Q_DECLARE_METATYPE(DataPort)

class TestConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void probe_data()
    {
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com2");
        QTest::addColumn<int>("checked");
        QTest::addColumn<DataPort>("dataBefore");
        QTest::addColumn<bool>("connected");

        QTest::newRow("instrument on the checked COM1") << "A" << "silent" << 1 << DataPort::Open << true;
        QTest::newRow("instrument on the checked COM2") << "silent" << "A" << 2 << DataPort::Open << true;
        QTest::newRow("instrument present, data port never configured")
            << "A" << "silent" << 1 << DataPort::Fresh << true;
        QTest::newRow("instrument present, data port closed before") << "silent" << "A" << 2 << DataPort::Closed << true;
        QTest::newRow("instrument on the other port: not found") << "silent" << "A" << 1 << DataPort::Open << false;
        QTest::newRow("no instrument: not found") << "silent" << "silent" << 2 << DataPort::Open << false;
        QTest::newRow("no instrument, data port never configured")
            << "silent" << "silent" << 2 << DataPort::Fresh << false;
        QTest::newRow("first byte a: not found at the time-out") << "a" << "silent" << 1 << DataPort::Closed << false;
    }

    void probe()
    {
        QFETCH(QString, com1);
        QFETCH(QString, com2);
        QFETCH(int, checked);
        QFETCH(DataPort, dataBefore);
        QFETCH(bool, connected);

        PtyBench b(com1, com2);
        if (QTest::currentTestFailed())
            return;
        b.view->check(checked);
        configure(*b.data, checked, dataBefore);
        // Where nothing configured the data port, it gets the data port's
        // configuration on the checked port.
        const Properties expected = dataBefore == DataPort::Fresh
                                        ? Properties{checked, "57600,n,8,1", 20, 20, 512, InputMode::Binary}
                                        : propertiesOf(*b.data);
        Instrument &t = *b.connection;

        t.testConnection();
        QVERIFY(!b.data->isOpen());
        QVERIFY(b.test->isOpen());
        QCOMPARE(b.test->commPort(), checked);
        QCOMPARE(b.test->settings(), QStringLiteral("57600,n,8,1"));
        QCOMPARE(b.test->inputLen(), 1);
        QCOMPARE(b.test->rThreshold(), 1);
        QCOMPARE(b.test->inputMode(), InputMode::Binary);
        QVERIFY(!b.view->portItemsEnabled());
        QVERIFY(t.testTimer().isActive());
        QCOMPARE(t.testTimer().interval(), 100);
        QVERIFY(t.isTesting());
        t.testTimer().setInterval(kHeld);

        const QString n = QString::number(checked);
        if (connected) {
            QTRY_COMPARE_WITH_TIMEOUT(b.view->boxes.messages().size(), 1, kWait);
            const BoxRecord r = b.view->boxes.messages().first();
            QCOMPARE(r.box.text, QStringLiteral("      设备已连接 \n\n当前通信端口：COM") + n);
            QCOMPARE(r.box.title, QStringLiteral("网络分析仪连接状态"));
            QCOMPARE(r.box.icon, BoxIcon::None);
            QCOMPARE(r.box.buttons, BoxButtons::Ok);
            QCOMPARE(b.view->statusText(), QStringLiteral("设备已连接在COM%1口").arg(n));
            QVERIFY(b.view->command1());
            QVERIFY(!t.isTesting());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(b.probes[checked - 1]->count() > 0, kWait);
            if (com1 == "a") {
                // The wrong byte gives the menu back but the test goes on.
                QTRY_VERIFY_WITH_TIMEOUT(b.comms->count() > 0, kWait);
                QVERIFY(b.view->portItemsEnabled());
                QVERIFY(t.isTesting());
                QVERIFY(b.test->isOpen());
                QCOMPARE(b.view->boxes.messages().size(), 0);
            }
            QCOMPARE(b.view->statusText(), QStringLiteral("连接状态"));
            t.testTimedOut();
            QCOMPARE(b.view->boxes.messages().size(), 1);
            const BoxRecord r = b.view->boxes.messages().first();
            QCOMPARE(r.box.text, QStringLiteral("在COM%1口未发现设备").arg(n));
            QCOMPARE(r.box.title, QStringLiteral("设备连接状态"));
            QCOMPARE(r.box.icon, BoxIcon::Exclamation);
            QCOMPARE(r.box.buttons, BoxButtons::Ok);
            QCOMPARE(b.view->statusText(), QStringLiteral("在COM%1口未发现设备").arg(n));
            // The start button keeps its state.
            QCOMPARE(b.view->callsOf("command1"), QStringList());
            QVERIFY(!t.isTesting());
        }
        QVERIFY(!b.test->isOpen());
        QVERIFY(b.view->portItemsEnabled());
        QVERIFY(b.data->isOpen());
        QCOMPARE(propertiesOf(*b.data), expected);
        // The test never moves the check mark.
        QCOMPARE(b.view->callsOf("com1 ") + b.view->callsOf("com2 "), QStringList());
    }

    // An "A" left waiting on the line from before is no answer: the test
    // port's input is emptied before the probe. The instrument answers "B",
    // so the stale byte, had it stayed, would have been read first.
    void staleAnswerOnTheLineIsNoAnswer()
    {
        PtyBench b("B", "silent");
        if (QTest::currentTestFailed())
            return;
        configure(*b.data, 1, DataPort::Closed);
        QVERIFY(b.sims[0]->sendRaw("A"));
        Instrument &t = *b.connection;
        t.testConnection();
        t.testTimer().setInterval(kHeld);
        QTRY_VERIFY_WITH_TIMEOUT(b.comms->count() > 0, kWait);
        QVERIFY(t.isTesting());
        QCOMPARE(b.view->boxes.messages().size(), 0);
        t.testTimedOut();
        QCOMPARE(b.view->boxes.messageTexts(), QStringList{QStringLiteral("在COM1口未发现设备")});
    }

    // A test started while one runs starts afresh: the test port is closed and
    // opened again and the probe is written again.
    void restartWhileRunning()
    {
        PtyBench b("A", "silent");
        if (QTest::currentTestFailed())
            return;
        configure(*b.data, 1, DataPort::Open);
        Instrument &t = *b.connection;
        t.testConnection();
        t.testTimer().setInterval(kHeld);
        t.testConnection();
        QCOMPARE(b.view->boxes.messages().size(), 0);   // no "already open" error
        QVERIFY(t.testTimer().isActive());
        QCOMPARE(t.testTimer().interval(), 100);
        t.testTimer().setInterval(kHeld);
        QTRY_COMPARE_WITH_TIMEOUT(b.probes[0]->count(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(b.view->boxes.messages().size(), 1, kWait);
        QCOMPARE(b.view->boxes.messages().first().box.title, QStringLiteral("网络分析仪连接状态"));
        QCOMPARE(b.view->statusText(), QStringLiteral("设备已连接在COM1口"));
        QVERIFY(!t.isTesting());
        QVERIFY(b.data->isOpen());
        QCOMPARE(b.data->commPort(), 1);
    }

    // The test port cannot be opened: the start reports the open and the
    // probe byte, the time-out reports the port as not found, and the data
    // port comes back if it can.
    void testPortFailsToOpen_data()
    {
        QTest::addColumn<bool>("freedDuringReport");  // the other program lets go while the report is open
        QTest::addColumn<QStringList>("texts");
        const QString start = QStringLiteral("打开串口遇到一个错误！  ");
        const QString notFound = QStringLiteral("在COM1口未发现设备");
        QTest::newRow("port freed: data port reopens") << true << QStringList{start, start, notFound};
        QTest::newRow("port still held: the reopen is reported")
            << false << QStringList{start, start, notFound, QStringLiteral("打开串口遇到一个错误")};
    }
    void testPortFailsToOpen()
    {
        QFETCH(bool, freedDuringReport);
        QFETCH(QStringList, texts);

        FakeSerialFactory factory;
        PortMenuBench bench(factory);
        PortMenuBench *view = &bench;
        Instrument &t = bench.instrument;
        SerialControl *data = &t.dataPort();
        SerialControl *test = &t.probePort();
        ScriptedBoxService &boxes = bench.boxes;
        configure(*data, 1, DataPort::Open);
        factory.setOpenError(1, kErrPortInUse);

        t.testConnection();
        QCOMPARE(boxes.messageTexts(), texts.mid(0, 2));
        for (const BoxRecord &r : boxes.messages()) {
            QCOMPARE(r.box.title, QStringLiteral("串口错误"));
            QCOMPARE(r.box.icon, BoxIcon::Critical);
            QCOMPARE(r.box.buttons, BoxButtons::Ok);
        }
        // What comes after the failures still ran.
        QVERIFY(t.testTimer().isActive());
        QCOMPARE(t.testTimer().interval(), 100);
        QVERIFY(!view->portItemsEnabled());

        boxes.answerMessage(BoxButton::Ok, [&](const BoxRecord &) {
            // The menu stays disabled while the report is open.
            QVERIFY(!view->portItemsEnabled());
            if (freedDuringReport)
                factory.setOpenError(1, 0);
        });
        t.testTimedOut();
        QCOMPARE(boxes.messageTexts(), texts);
        QCOMPARE(boxes.messages()[2].box.title, QStringLiteral("设备连接状态"));
        QCOMPARE(view->statusText(), QStringLiteral("在COM1口未发现设备"));
        if (!freedDuringReport)
            QCOMPARE(boxes.messages()[3].box.title, QStringLiteral("串口错误"));
        QVERIFY(view->portItemsEnabled());
        QVERIFY(!t.isTesting());
        QCOMPARE(data->isOpen(), freedDuringReport);
        QVERIFY(!test->isOpen());
    }

    // The instrument's pseudo-terminal exists but this user may not open it:
    // the boxes of the test port's open and of the data port's reopen say
    // which group to join; the others stay as they are.
    void deniedDeviceBoxesNameTheGroup()
    {
        PtyBench b("A", "silent");
        if (QTest::currentTestFailed())
            return;
        configure(*b.data, 1, DataPort::Closed);
        Instrument &t = *b.connection;
        QString advice;
        {
            UnopenableDevice denied(b.sims[0]->devicePath());
            QVERIFY(denied.isValid());
            advice = denied.advice();
            t.testConnection();
            t.testTimer().setInterval(kHeld);
            t.testTimedOut();
        }
        const QString start = QStringLiteral("打开串口遇到一个错误！  ");
        QCOMPARE(b.view->boxes.messageTexts(),
                 (QStringList{start + QStringLiteral("\n") + advice, start, QStringLiteral("在COM1口未发现设备"),
                              QStringLiteral("打开串口遇到一个错误\n") + advice}));
        QVERIFY(!b.test->isOpen());
        QVERIFY(!b.data->isOpen());
        QCOMPARE(b.probes[0]->count(), 0);
    }
};

QTEST_MAIN(TestConnectionTest)
#include "tst_connectiontest.moc"
