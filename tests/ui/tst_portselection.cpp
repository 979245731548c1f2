// The port menu's choice: the Instrument reopens its data port on the
// chosen port, and the window's port menu shows the check marks and the boxes.

#include "platform/services.h"
#include "support/fakeserialcontrol.h"
#include "support/unopenabledevice.h"

#include "portmenubench.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace na::platform;

// Drives a real Instrument and its port menu through port choices, with fake serial controls on a
// shared bus, and checks the check marks, the message boxes, the data port's final state and the
// logged calls. A Bench owns the failing factory, the bus and the menu bench; a test sets up busy,
// held or failing ports first and then calls select, which clears the bus's calls before it
// chooses the port. The main table pairs start-up state and injected failures with the expected
// outcome, while two smaller tests pin the order of the property calls and the text shown for a
// denied device.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// A data port whose named setters fail ("port", "inputlen", "inputmode",
// "settings", "threshold", "close"), as a driver that refuses a property.
class StepFailingControl : public FakeSerialControl {
public:
    StepFailingControl(std::shared_ptr<FakeSerialBus> bus, QStringList failing)
        : FakeSerialControl(std::move(bus)), m_failing(std::move(failing))
    {
    }
    // The overrides call check before the base class, so a refused property keeps its earlier
    // value in the fake. open is not overridden: a test makes it fail through the bus, with a port
    // held by another control or an entry in openErrors.
    void setCommPort(int port) override
    {
        check(QStringLiteral("port"));
        FakeSerialControl::setCommPort(port);
    }
    void setInputLen(int bytes) override
    {
        check(QStringLiteral("inputlen"));
        FakeSerialControl::setInputLen(bytes);
    }
    void setInputMode(InputMode mode) override
    {
        check(QStringLiteral("inputmode"));
        FakeSerialControl::setInputMode(mode);
    }
    void setSettings(const QString &settings) override
    {
        check(QStringLiteral("settings"));
        FakeSerialControl::setSettings(settings);
    }
    void setRThreshold(int bytes) override
    {
        check(QStringLiteral("threshold"));
        FakeSerialControl::setRThreshold(bytes);
    }
    // When this throws, the base close never runs and the port stays open on its old number.
    void close() override
    {
        check(QStringLiteral("close"));
        FakeSerialControl::close();
    }

private:
    // Records the refused call on the bus before throwing, so the log shows an attempt such as
    // "inputlen error 8099" although the base setter was never reached.
    void check(const QString &call)
    {
        if (m_failing.contains(call)) {
            bus().record(index(), call + QStringLiteral(" error 8099"));
            throw SerialError(kErrOther, call);
        }
    }
    QStringList m_failing;
};

// Makes the data port (the first control it makes) a StepFailingControl.
class StepFailingFactory : public SerialFactory {
public:
    explicit StepFailingFactory(QStringList failing) : m_failing(std::move(failing)) {}
    std::unique_ptr<SerialControl> create() override
    {
        // The post-increment makes only the first create return the failing control. Bench casts
        // the instrument's data port to StepFailingControl without a check, so the instrument must
        // create its data port before its other controls.
        if (m_made++ == 0)
            return std::make_unique<StepFailingControl>(bus, m_failing);
        return std::make_unique<FakeSerialControl>(bus);
    }
    std::shared_ptr<FakeSerialBus> bus = std::make_shared<FakeSerialBus>();

private:
    QStringList m_failing;
    int m_made = 0;
};

// A port selection on a fake data port, with other programs holding ports.
struct Bench {
    // Members are initialised in declaration order, which matters here: view is built on factory,
    // and port, boxes and link refer to objects inside view. Moving one of them above view would
    // bind it to an object that does not exist yet.
    explicit Bench(int busyPorts, const QStringList &failing = {})
        : factory(failing), bus(factory.bus), view(factory),
          port(static_cast<StepFailingControl &>(view.instrument.dataPort()))
    {
        // Sets the start-up result directly, so no sweep has to run: 1 means COM1 was found busy,
        // 2 means COM2, and 0 neither.
        view.instrument.linkState().BusyPorts = std::uint8_t(busyPorts);
    }
    // Another program opens `number`.
    void take(int number)
    {
        auto other = std::make_unique<FakeSerialControl>(bus);
        other->setCommPort(number);
        other->open();
        // Kept in others so that the control outlives this call and goes on holding the port
        // during the selection.
        others.push_back(std::move(other));
    }
    void select(int item)
    {
        // Drops what the set-up logged, such as opening the port beforehand, so that dataLog
        // begins with the first call of the selection itself.
        bus->calls.clear();
        view.instrument.selectPort(item);
    }
    QStringList dataLog() const { return port.log(); }

    StepFailingFactory factory;
    std::shared_ptr<FakeSerialBus> bus;
    PortMenuBench view;
    StepFailingControl &port;
    std::vector<std::unique_ptr<FakeSerialControl>> others;
    ScriptedBoxService &boxes = view.boxes;
    const na::control::LinkState &link = view.instrument.linkState();
};

const QString kCom1Busy = QStringLiteral("COM1口已经被其它设备占用！只能用COM2口。");
const QString kCom2Busy = QStringLiteral("COM2口已被其它设备占用！只能用COM1口。");
// The two error texts differ only in the space at the end of COM1's. An exact comparison therefore
// also tells which port's path raised the box.
const QString kCom1Error = QStringLiteral("打开串口遇到一个错误。 ");
const QString kCom2Error = QStringLiteral("打开串口遇到一个错误。");

}  // namespace

class TestPortSelection : public QObject {
    Q_OBJECT
private slots:
    void select_data()
    {
        QTest::addColumn<int>("busy");           // BusyPorts left by start-up
        QTest::addColumn<int>("item");           // the menu item chosen
        QTest::addColumn<int>("openBefore");     // data port open on this port before (0: closed)
        QTest::addColumn<QList<int>>("taken");   // ports another program holds now
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<int>("checked");        // the item that carries the check mark afterwards
        QTest::addColumn<QStringList>("texts");  // the boxes, in order
        QTest::addColumn<int>("openOn");         // the data port is open on this port afterwards (0: closed)

        // A typed empty list, because the values streamed into a row must match the column types
        // exactly and "taken" is a QList<int>.
        const QList<int> none;
        QTest::newRow("COM1 chosen opens COM1") << 0 << 1 << 0 << none << QStringList() << 1 << QStringList() << 1;
        QTest::newRow("COM2 chosen opens COM2") << 0 << 2 << 0 << none << QStringList() << 2 << QStringList() << 2;
        QTest::newRow("checked item again reopens its port")
            << 0 << 1 << 1 << none << QStringList() << 1 << QStringList() << 1;
        QTest::newRow("moving to COM2 lets go of COM1") << 0 << 2 << 1 << none << QStringList() << 2 << QStringList() << 2;
        QTest::newRow("moving to COM1 lets go of COM2") << 0 << 1 << 2 << none << QStringList() << 1 << QStringList() << 1;

        QTest::newRow("COM1 busy at start-up: COM1 refused, COM2 taken instead")
            << 1 << 1 << 0 << none << QStringList() << 2 << QStringList{kCom1Busy} << 2;
        QTest::newRow("COM1 busy at start-up: COM2 chosen directly")
            << 1 << 2 << 0 << none << QStringList() << 2 << QStringList() << 2;
        QTest::newRow("COM2 busy at start-up: COM2 refused, COM1 taken instead")
            << 2 << 2 << 0 << none << QStringList() << 1 << QStringList{kCom2Busy} << 1;
        QTest::newRow("COM2 busy at start-up: COM1 chosen directly")
            << 2 << 1 << 0 << none << QStringList() << 1 << QStringList() << 1;
        QTest::newRow("COM2 busy at start-up: refusal closes the open COM2 data port")
            << 2 << 2 << 2 << none << QStringList() << 1 << QStringList{kCom2Busy} << 1;

        // BusyPorts is 0, so the choice is not refused and the failure comes from the open itself.
        // The mark stays on item 1 while the data port ends closed.
        QTest::newRow("COM1 taken since start-up: one error, check mark stays")
            << 0 << 1 << 0 << QList<int>{1} << QStringList() << 1 << QStringList{kCom1Error} << 0;
        QTest::newRow("COM2 taken since start-up: one error, check mark stays")
            << 0 << 2 << 0 << QList<int>{2} << QStringList() << 2 << QStringList{kCom2Error} << 0;
        // On COM1 a failing step raises its box and the remaining steps still run, so the port
        // ends open on 1 in spite of the error.
        QTest::newRow("COM1 goes on after a failing step")
            << 0 << 1 << 0 << none << QStringList{"inputlen"} << 1 << QStringList{kCom1Error} << 1;
        QTest::newRow("COM1 reports every failing step")
            << 0 << 1 << 0 << none << QStringList{"inputlen", "threshold"} << 1
            << QStringList{kCom1Error, kCom1Error} << 1;
        // Two boxes, one for the close and one for the open that follows on a port still open.
        // openOn is 1 because the earlier opening was never undone.
        QTest::newRow("COM1 failing close still reconfigures and reports the open")
            << 0 << 1 << 1 << none << QStringList{"close"} << 1 << QStringList{kCom1Error, kCom1Error} << 1;
        // The same two failures as in the COM1 row above give one box here: COM2 ends at
        // "inputlen", never reaches "threshold" and stays closed.
        QTest::newRow("COM2 stops at the first failing step")
            << 0 << 2 << 0 << none << QStringList{"inputlen", "threshold"} << 2 << QStringList{kCom2Error} << 0;
        // COM2 is refused with its busy box, then COM1 is tried and fails because another control
        // holds it. The second box carries COM1's text, and the mark moves to 1 although nothing
        // is open.
        QTest::newRow("hand-over to COM1 follows COM1's pattern")
            << 2 << 2 << 0 << QList<int>{1} << QStringList() << 1 << QStringList{kCom2Busy, kCom1Error} << 0;
        // The chosen item is COM1, but the steps run for COM2, so "inputlen" ends the attempt and
        // leaves the port closed. Under COM1's pattern it would have opened.
        QTest::newRow("hand-over to COM2 follows COM2's pattern")
            << 1 << 1 << 0 << none << QStringList{"inputlen"} << 2 << QStringList{kCom1Busy, kCom2Error} << 0;
    }

    void select()
    {
        QFETCH(int, busy);
        QFETCH(int, item);
        QFETCH(int, openBefore);
        QFETCH(QList<int>, taken);
        QFETCH(QStringList, failing);
        QFETCH(int, checked);
        QFETCH(QStringList, texts);
        QFETCH(int, openOn);

        Bench b(busy, failing);
        if (openBefore) {
            // The qualified call goes past the failing override, so an injected "port" failure
            // could not strike during the set-up.
            b.port.FakeSerialControl::setCommPort(openBefore);
            b.port.open();
        }
        for (int p : taken)
            b.take(p);
        b.view.calls.clear();
        b.select(item);

        QCOMPARE(b.view.com1(), checked == 1);
        QCOMPARE(b.view.com2(), checked == 2);
        QCOMPARE(b.view.instrument.portInUse(), checked);
        QCOMPARE(b.boxes.messageTexts(), texts);
        for (const BoxRecord &r : b.boxes.messages()) {
            // The refusal and the error boxes have different titles, so the expected title is
            // picked from the text.
            const bool refusal = r.box.text == kCom1Busy || r.box.text == kCom2Busy;
            QCOMPARE(r.box.title, refusal ? QStringLiteral("串口状态") : QStringLiteral("串口错误"));
            QCOMPARE(r.box.icon, BoxIcon::Critical);
            QCOMPARE(r.box.buttons, BoxButtons::Ok);
        }
        QCOMPARE(b.port.openPort(), openOn);
        QVERIFY(b.boxes.problems().isEmpty());

        const QStringList log = b.dataLog();
        // A port found busy must not even be tried, which openPort alone cannot show. Searching
        // the joined log also finds an entry that has more text after "open 1".
        if (busy == 1)
            QVERIFY2(!log.join('|').contains(QStringLiteral("open 1")), qPrintable(log.join(", ")));
        // The old port has to be let go before a property is set, for example "close 2" first when
        // moving from COM2 to COM1. A refused close is logged as an error entry instead, so those
        // rows are left out.
        if (openBefore && !failing.contains(QStringLiteral("close")))
            QCOMPARE(log.first(), QStringLiteral("close %1").arg(openBefore));
        if (openOn) {
            // What did not fail was set, also after a failing step.
            if (!failing.contains(QStringLiteral("settings")))
                QCOMPARE(b.port.settings(), QStringLiteral("57600,n,8,1"));
            if (!failing.contains(QStringLiteral("threshold")))
                QCOMPARE(b.port.rThreshold(), 20);
            if (!failing.contains(QStringLiteral("inputlen")))
                QCOMPARE(b.port.inputLen(), 20);
            // Needs no condition, since no row of the table makes "inputmode" fail.
            QCOMPARE(b.port.inputMode(), InputMode::Binary);
        }
        // Selection touches nothing but the check marks.
        QCOMPARE(b.view.statusText(), QStringLiteral("连接状态"));
        QCOMPARE(b.view.callsOf(QStringLiteral("command1")), QStringList());
        QCOMPARE(b.view.callsOf(QStringLiteral("items")), QStringList());
        // A selection reads the start-up result without rewriting it, even when the busy port was
        // refused or another one failed to open.
        QCOMPARE(b.link.BusyPorts, std::uint8_t(busy));
        QCOMPARE(b.link.DiscoveredPort, std::uint8_t(0));
    }

    // The five properties go to the data port in their order, and nothing else
    // (the buffer size and the emptying belong to the sweep).
    void setsFivePropertiesInOrder_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("COM1") << 1;
        QTest::newRow("COM2") << 2;
    }
    void setsFivePropertiesInOrder()
    {
        QFETCH(int, item);
        Bench b(0);
        b.select(item);
        const QString n = QString::number(item);
        // The data port starts closed, so no close comes first. The whole list is compared, so an
        // extra, missing or reordered call fails the test, and the open must come after all five
        // properties.
        QCOMPARE(b.dataLog(), (QStringList{"port " + n, "inputlen 20", "inputmode binary", "settings 57600,n,8,1",
                                           "threshold 20", "open " + n}));
        QCOMPARE(b.port.inputLen(), 20);
    }

    // The chosen port's device exists but this user may not open it: the
    // error box says which group to join.
    void deniedDeviceBoxNamesTheGroup_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("COM1, every step reported") << 1 << kCom1Error;
        QTest::newRow("COM2, first failure ends it") << 2 << kCom2Error;
    }
    void deniedDeviceBoxNamesTheGroup()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // QTemporaryDir creates a directory that only its owner may enter; 0755 lets other users
        // reach the file inside as well.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString device = dir.filePath(QStringLiteral("ttyNA%1").arg(item));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Bench b(0);
        PortMap ports;
        ports.setDevice(item, device);
        b.bus->ports = ports;
        // The fake's open reports the denial, while the port map gives the selected number a real
        // path that the advice can be about.
        b.bus->openErrors.insert(item, kErrPermissionDenied);
        QString advice;
        {
            // The device is denied only while this object lives, so the selection has to happen
            // inside the block. The advice is copied out for the comparison after it.
            UnopenableDevice denied(device);
            QVERIFY(denied.isValid());
            advice = denied.advice();
            b.select(item);
        }
        // Only the open fails here, so both patterns give exactly one box: the port's own error
        // text, a line break and then the advice.
        QCOMPARE(b.boxes.messageTexts(), QStringList{text + QStringLiteral("\n") + advice});
        QCOMPARE(b.boxes.messages().first().box.title, QStringLiteral("串口错误"));
        QCOMPARE(b.port.openPort(), 0);
    }
};

// Supplies main with the application object that the menu's widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPortSelection)
#include "tst_portselection.moc"
