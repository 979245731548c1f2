// The Instrument: discovery over the one prober (what each port tells, in
// order, and the port in use it leaves), the port menu's choice, the
// connection test, and the port map put together once. No widget: what the
// window shows of these is tests/ui's.

#include "control/instrument.h"

#include "platform/portmap.h"
#include "platform/serialcontrol.h"
#include "support/fakeserialfactory.h"

#include <QSignalSpy>
#include <QtTest>

using namespace na;
using control::Instrument;
using control::LinkStatus;
using platform::FakeSerialFactory;

Q_DECLARE_METATYPE(na::control::LinkStatus)

namespace {

constexpr int kWait = 5000;  // bound of every event-loop wait

// "C1" connected on COM1, "N2" not found on COM2, "B1" busy on COM1 ...
QString codeOf(const LinkStatus &s)
{
    const char *state = s.state == LinkStatus::State::Connected ? "C" : s.state == LinkStatus::State::NotFound ? "N" : "B";
    return QString::fromLatin1(state) + QString::number(s.port);
}

const char *actionName(LinkStatus::Action a)
{
    switch (a) {
    case LinkStatus::Action::Discovery: return "discovery";
    case LinkStatus::Action::Selection: return "selection";
    case LinkStatus::Action::TestStart: return "test start";
    case LinkStatus::Action::TestEnd: return "test end";
    }
    return "?";
}

// "B1 selection", "N2 test end", "B1 test start error 8010" ...
QString fullCodeOf(const LinkStatus &s)
{
    QString code = codeOf(s) + QLatin1Char(' ') + QString::fromLatin1(actionName(s.action));
    if (s.error)
        code += QStringLiteral(" error %1").arg(s.error->number);
    return code;
}

// An Instrument on fake ports that records what it tells, in order.
struct Recorder {
    explicit Recorder(FakeSerialFactory &serial) : instrument(serial)
    {
        QObject::connect(&instrument, &Instrument::linkChanged,
                         [this](const LinkStatus &s) { events << fullCodeOf(s); });
        QObject::connect(&instrument, &Instrument::portChanged,
                         [this](int port) { events << QStringLiteral("port %1").arg(port); });
        QObject::connect(&instrument, &Instrument::selectionAllowed,
                         [this](bool allowed) { events << (allowed ? "menu on" : "menu off"); });
    }
    Instrument instrument;
    QStringList events;
};

}  // namespace

class TestInstrument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<LinkStatus>(); }

    // What is behind each port: "A" (answers), "a" (answers a lower-case a),
    // "silent", "taken" (held by another program).
    void discover_data()
    {
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com2");
        QTest::addColumn<QStringList>("told");   // linkChanged, in order
        QTest::addColumn<QList<int>>("probed");  // probing(), in order
        QTest::addColumn<int>("inUse");          // the port in use afterwards

        QTest::newRow("found on COM1: COM2 never probed") << "A" << "A" << QStringList{"C1"} << QList<int>{1} << 1;
        QTest::newRow("found on COM2 becomes the port in use")
            << "silent" << "A" << QStringList{"N1", "C2"} << QList<int>{1, 2} << 2;
        QTest::newRow("a lower-case a is no answer")
            << "a" << "silent" << QStringList{"N1", "N2"} << QList<int>{1, 2} << 1;
        QTest::newRow("COM1 taken: busy with its error, COM2 still probed")
            << "taken" << "A" << QStringList{"B1", "C2"} << QList<int>{1, 2} << 2;
        QTest::newRow("both taken") << "taken" << "taken" << QStringList{"B1", "B2"} << QList<int>{1, 2} << 1;
    }
    void discover()
    {
        QFETCH(QString, com1);
        QFETCH(QString, com2);
        QFETCH(QStringList, told);
        QFETCH(QList<int>, probed);
        QFETCH(int, inUse);

        FakeSerialFactory serial;
        const QString kinds[2] = {com1, com2};
        for (int n = 1; n <= 2; ++n) {
            if (kinds[n - 1] == "taken")
                serial.setOpenError(n, platform::kErrPortInUse);
            else if (kinds[n - 1] != "silent")
                serial.answer(n, "T", kinds[n - 1].toLatin1());
        }
        Instrument instrument(serial);
        QList<int> probes;
        QList<LinkStatus> statuses;
        connect(&instrument, &Instrument::probing, this, [&](int port) { probes.append(port); });
        connect(&instrument, &Instrument::linkChanged, this, [&](const LinkStatus &s) { statuses.append(s); });
        instrument.discover();
        QVERIFY(instrument.isDiscovering());
        QTRY_VERIFY_WITH_TIMEOUT(!instrument.isDiscovering(), kWait);

        QStringList codes;
        for (const LinkStatus &s : statuses) {
            codes << codeOf(s);
            QCOMPARE(s.error.has_value(), s.state == LinkStatus::State::Busy);
            if (s.error)
                QCOMPARE(s.error->number, int(platform::kErrPortInUse));
        }
        QCOMPARE(codes, told);
        QCOMPARE(probes, probed);
        QCOMPARE(instrument.portInUse(), inUse);
        QVERIFY(!instrument.probePort().isOpen());
        QVERIFY(!instrument.dataPort().isOpen());
    }

    // A front end that stops the search when it hears of COM1 hears nothing more.
    void stoppedSearchGoesNoFurther()
    {
        FakeSerialFactory serial;
        serial.setOpenError(1, platform::kErrPortInUse);
        serial.answer(2, "T", "A");
        Instrument instrument(serial);
        QSignalSpy told(&instrument, &Instrument::linkChanged);
        QSignalSpy probing(&instrument, &Instrument::probing);
        connect(&instrument, &Instrument::linkChanged, &instrument, &Instrument::stopProbing);
        instrument.discover();
        QVERIFY(told.wait(kWait));
        QVERIFY(!instrument.isDiscovering());
        QCOMPARE(probing.count(), 1);
        QVERIFY(!serial.log().contains("open 2"));
    }

    // The port menu's choice: the port in use moves first, a port start-up
    // found busy is refused for the other, and failing steps are told.
    void selectPort_data()
    {
        QTest::addColumn<int>("busy");           // BusyPorts left by start-up
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<int>>("taken");   // ports another program holds
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("openOn");         // the data port afterwards (0: closed)

        const QList<int> none;
        QTest::newRow("COM1") << 0 << 1 << none << QStringList{"port 1"} << 1;
        QTest::newRow("COM2") << 0 << 2 << none << QStringList{"port 2"} << 2;
        QTest::newRow("COM1 busy at start-up: refused, COM2 instead")
            << 1 << 1 << none << QStringList{"port 1", "B1 selection", "port 2"} << 2;
        QTest::newRow("COM2 busy at start-up: refused, COM1 instead")
            << 2 << 2 << none << QStringList{"port 2", "B2 selection", "port 1"} << 1;
        QTest::newRow("COM1 taken: its open told, the check stays")
            << 0 << 1 << QList<int>{1} << QStringList{"port 1", "B1 selection error 8010"} << 0;
        QTest::newRow("hand-over to a taken COM1 tells both")
            << 2 << 2 << QList<int>{1}
            << QStringList{"port 2", "B2 selection", "port 1", "B1 selection error 8010"} << 0;
    }
    void selectPort()
    {
        QFETCH(int, busy);
        QFETCH(int, item);
        QFETCH(QList<int>, taken);
        QFETCH(QStringList, events);
        QFETCH(int, openOn);

        FakeSerialFactory serial;
        for (int port : taken)
            serial.setOpenError(port, platform::kErrPortInUse);
        Recorder r(serial);
        r.instrument.linkState().BusyPorts = std::uint8_t(busy);
        r.instrument.selectPort(item);
        QCOMPARE(r.events, events);
        // The last port it moved to is the one in use.
        const QStringList moves = events.filter(QRegularExpression("^port "));
        QCOMPARE(r.instrument.portInUse(), moves.last().back().digitValue());
        QCOMPARE(r.instrument.dataPort().isOpen(), openOn != 0);
        if (openOn)
            QCOMPARE(r.instrument.dataPort().commPort(), openOn);
        if (busy == 1)
            QVERIFY(!serial.log().contains("open 1"));
        // Selection leaves what start-up found as it was.
        QCOMPARE(int(r.instrument.linkState().BusyPorts), busy);
        QCOMPARE(int(r.instrument.linkState().DiscoveredPort), 0);
    }

    // The connection test on the port in use, from its start to its end;
    // the data port is open again afterwards when the port is free.
    void testConnection_data()
    {
        QTest::addColumn<QString>("far");        // "A", "a" or "silent"; "taken": another program holds it
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("dataOpen");

        QTest::newRow("answered") << "A" << QStringList{"menu off", "menu on", "C1 test end"} << true;
        QTest::newRow("silent: not found at the time-out")
            << "silent" << QStringList{"menu off", "N1 test end", "menu on"} << true;
        QTest::newRow("a lower-case a gives the menu back, then the time-out")
            << "a" << QStringList{"menu off", "menu on", "N1 test end", "menu on"} << true;
        QTest::newRow("taken: the open and the probe byte, then not found and the reopen")
            << "taken"
            << QStringList{"menu off", "B1 test start error 8010", "B1 test start error 8012", "N1 test end",
                           "menu on", "B1 test end error 8010"}
            << false;
    }
    void testConnection()
    {
        QFETCH(QString, far);
        QFETCH(QStringList, events);
        QFETCH(bool, dataOpen);

        FakeSerialFactory serial;
        if (far == "taken")
            serial.setOpenError(1, platform::kErrPortInUse);
        else if (far != "silent")
            serial.answer(1, "T", far.toLatin1());
        Recorder r(serial);
        r.instrument.usePort(1);
        r.instrument.testConnection();
        QVERIFY(r.instrument.isTesting());
        QCOMPARE(r.instrument.testTimer().interval(), control::kConnectionTestMs);
        QTRY_VERIFY_WITH_TIMEOUT(!r.instrument.isTesting(), kWait);
        QCOMPARE(r.events, events);
        QVERIFY(!r.instrument.probePort().isOpen());
        QCOMPARE(r.instrument.dataPort().isOpen(), dataOpen);
        // The test never moves the port in use.
        QCOMPARE(r.instrument.portInUse(), 1);
    }

    void portsForPutsTheDevicesGivenFirst()
    {
        const platform::PortMap ports = Instrument::portsFor(QStringLiteral("/dev/ttyUSB7"), {}, nullptr);
        QCOMPARE(ports.deviceFor(1), QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(ports.deviceFor(2), platform::PortMap::defaultDeviceFor(2));
        Instrument instrument(ports);
        QCOMPARE(instrument.deviceFor(1), QStringLiteral("/dev/ttyUSB7"));
    }
};

QTEST_GUILESS_MAIN(TestInstrument)
#include "tst_instrument.moc"
