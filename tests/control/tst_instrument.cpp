// The Instrument: discovery over the one prober (what each port tells, in
// order, and the port in use it leaves), and the port map put together once.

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

    void portsForPutsTheDevicesGivenFirst()
    {
        const platform::PortMap ports = Instrument::PortsFor(QStringLiteral("/dev/ttyUSB7"), {}, nullptr);
        QCOMPARE(ports.deviceFor(1), QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(ports.deviceFor(2), platform::PortMap::defaultDeviceFor(2));
        Instrument instrument(ports);
        QCOMPARE(instrument.deviceFor(1), QStringLiteral("/dev/ttyUSB7"));
    }
};

QTEST_GUILESS_MAIN(TestInstrument)
#include "tst_instrument.moc"
