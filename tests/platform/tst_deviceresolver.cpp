// Which device each port slot stands for: the rule as tables, the live
// resolver over a fake catalogue and a store, the port map that asks it, and
// the stored choice in the settings store.

#include "platform/deviceresolver.h"
#include "platform/devicesettings.h"
#include "support/fakedevicecatalogue.h"
#include "support/memorysettingsstore.h"
#include "platform/portmap.h"
#include "platform/pseudoterminal.h"
#include "platform/qsettingsstore.h"
#include "platform/qtserialcontrol.h"
#include "platform/qtserialfactory.h"

#include <QtTest>

using namespace na::platform;
using Source = DeviceResolution::Source;
using Devices = QList<SerialDeviceInfo>;

// Lets the table of rule() carry device lists, sources and naming styles as column values.
Q_DECLARE_METATYPE(Devices)
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(PortNaming)

namespace {

// The application name that keys the stored settings. On disk it also names the folder and the
// file, so storedChoiceOnDisk() covers a name outside ASCII too.
const QString kApp = QStringLiteral("网络分析仪");

// Adapters as the catalogue lists them: two FTDI with serial numbers, and
// CH340s, which have none.
SerialDeviceInfo ftdi(const QString &device, const QString &serial)
{
    return FakeDeviceCatalogue::adapter(device, 0x0403, 0x6001, serial, QStringLiteral("FT232R USB UART"),
                                        QStringLiteral("FTDI"));
}
// With no serial number, two of these have the same identity and only the device name tells them
// apart.
SerialDeviceInfo ch340(const QString &device)
{
    return FakeDeviceCatalogue::adapter(device, 0x1a86, 0x7523, QString(), QStringLiteral("USB Serial"));
}
// A port without a vendor id: its USB identity is empty, and the automatic choice must pass it
// over.
SerialDeviceInfo uart(const QString &device)
{
    return FakeDeviceCatalogue::plain(device, QStringLiteral("ttyS"));
}

// The first byte the far end of `pty` got, waiting at most two seconds; empty
// when none came.
QByteArray received(PseudoTerminal &pty)
{
    char byte = 0;
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        if (pty.readMaster(&byte, 1) == 1)
            return QByteArray(1, byte);
        // Runs the event loop between polls instead of just sleeping, so that output which depends
        // on the loop can still go out while this waits.
        QTest::qWait(1);
    }
    return {};
}

}  // namespace

// The resolver and port map tests build their own catalogue and store, so nothing carries over
// from one to the next. The qtCatalogue tests look at the computer's real devices and can
// therefore only check what holds on any computer.
class TestDeviceResolver : public QObject {
    Q_OBJECT
private slots:
    // Sends the settings files to a temporary folder. It has to happen before the first QSettings
    // object is made; otherwise storedChoiceOnDisk() would write into the settings of the user who
    // runs the tests.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    // The identity is vendor, product and serial joined by colons, the ids as four lower-case hex
    // digits. Without a serial the last colon stays, so 1a86:7523: is still an identity, while a
    // port that is no USB adapter has an empty one.
    void identityText()
    {
        QCOMPARE(ftdi("/dev/ttyUSB0", "A50285BI").usbIdentity(), QStringLiteral("0403:6001:A50285BI"));
        QCOMPARE(ftdi("/dev/ttyUSB0", "A50285BI").usbVendorProduct(), QStringLiteral("0403:6001"));
        QCOMPARE(ch340("/dev/ttyUSB0").usbIdentity(), QStringLiteral("1a86:7523:"));
        QCOMPARE(uart("/dev/ttyS0").usbIdentity(), QString());
        QCOMPARE(uart("/dev/ttyS0").usbVendorProduct(), QString());
        QVERIFY(!uart("/dev/ttyS0").isUsbAdapter());
    }

    // What the real catalogue lists can be opened by name: the device path,
    // not the bare port name ("ttyS0").
    void qtCatalogueListsOpenableNames()
    {
        const Devices devices = QtDeviceCatalogue().devices();
        if (devices.isEmpty())
            QSKIP("no serial device on this computer");
        for (const SerialDeviceInfo &d : devices) {
#ifdef Q_OS_WIN
            QVERIFY2(d.device.startsWith(QLatin1String("COM")), qPrintable(d.device));
#else
            QVERIFY2(d.device.startsWith(QLatin1String("/dev/")), qPrintable(d.device));
            QVERIFY2(QFileInfo::exists(d.device), qPrintable(d.device));
#endif
            // The two ways of asking must agree for real devices as well: an adapter is exactly a
            // device with a vendor and product text.
            QCOMPARE(d.isUsbAdapter(), !d.usbVendorProduct().isEmpty());
        }
    }

    // Where Linux lists its terminals tells whether an adapter may be
    // present; an adapter it misses would leave its slot on /dev/ttyS0.
    void qtCatalogueSeesWhereAdaptersMayBe_data()
    {
        QTest::addColumn<QStringList>("links");  // "name=target", target empty: a folder
        QTest::addColumn<bool>("may");
        const QString consoles = QStringLiteral("tty0=../../devices/virtual/tty/tty0;"
                                                "ptmx=../../devices/virtual/tty/ptmx;"
                                                "console=../../devices/virtual/tty/console");
        const QString boardPorts = QStringLiteral("ttyS0=../../devices/pnp0/00:00/00:00:0/00:00:0.0/tty/ttyS0;"
                                                  "ttyS1=../../devices/platform/serial8250/tty/ttyS1");
        // A row is written as one text with a semicolon between entries; empty pieces are dropped,
        // so joined lists may begin with a semicolon.
        const auto rows = [](const QString &s) { return s.split(u';', Qt::SkipEmptyParts); };
        QTest::newRow("consoles and board ports: none") << rows(consoles + u';' + boardPorts) << false;
        QTest::newRow("no terminal at all: none") << QStringList() << false;
        // Being under devices/platform does not settle the matter. This port sits directly on the
        // board and counts as none; the ttyACM0 row below starts under the same platform/soc but
        // goes on through usb1 and counts.
        QTest::newRow("arm board port: none")
            << rows(QStringLiteral("ttyAMA0=../../devices/platform/soc/fe201000.serial/tty/ttyAMA0")) << false;
        QTest::newRow("usb adapter behind a pci host missed")
            << rows(consoles + u';' + boardPorts
                    + QStringLiteral(";ttyUSB0=../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0"))
            << true;
        QTest::newRow("acm device on a board usb host missed")
            << rows(boardPorts + QStringLiteral(";ttyACM0=../../devices/platform/soc/3f980000.usb/usb1/1-1/1-1:1.0/tty/ttyACM0"))
            << true;
        QTest::newRow("pci serial card missed")
            << rows(boardPorts + QStringLiteral(";ttyS4=../../devices/pci0000:00/0000:00:1c.0/0000:02:00.0/tty/ttyS4"))
            << true;
        // Where the path says nothing known, the answer is yes. A needless yes only costs a full
        // listing, but a wrong no would hide an adapter.
        QTest::newRow("terminal on an unknown bus missed")
            << rows(consoles + QStringLiteral(";ttyX0=../../devices/soc0/bus/serial0/tty/ttyX0")) << true;
        // The empty target makes the test create a plain folder. There is no link to judge by, so
        // this too has to count as a possible adapter.
        QTest::newRow("folder instead of a link missed") << rows(consoles + QStringLiteral(";ttyUSB0=")) << true;
    }

    void qtCatalogueSeesWhereAdaptersMayBe()
    {
#ifndef Q_OS_LINUX
        QSKIP("terminals are listed in sysfs on Linux only");
#else
        QFETCH(QStringList, links);
        QFETCH(bool, may);
        // Only class/tty is created here, not the devices the links point to. The links therefore
        // lead nowhere, and the answer has to come from the text of their targets, not from
        // following them.
        QTemporaryDir sys;
        QVERIFY(sys.isValid());
        const QString folder = sys.filePath(QStringLiteral("class/tty"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &link : links) {
            const QString name = link.section(u'=', 0, 0);
            // Takes everything after the first equals sign, so a target that held another one
            // would stay whole.
            const QString target = link.section(u'=', 1);
            if (target.isEmpty())
                QVERIFY(QDir(folder).mkdir(name));
            else
                QVERIFY(QFile::link(target, folder + u'/' + name));
        }
        QCOMPARE(QtDeviceCatalogue::mayHaveAdapters(folder), may);

        // Where none may be, none are listed; otherwise the adapters as the
        // full list has them.
        Devices listed = QtDeviceCatalogue().devices();
        listed.removeIf([](const SerialDeviceInfo &d) { return !d.isUsbAdapter(); });
        // The made-up folder only decides whether to look. The devices themselves still come from
        // the computer, which is why the expected list is taken from the real catalogue, cut down
        // to its adapters, and not from the links of the row.
        QCOMPARE(QtDeviceCatalogue(folder).adapters(), may ? listed : Devices());
#endif
    }

    // A missing folder differs from an empty one. The empty folder of the table above says there
    // are no terminals; a missing one says nothing, so adapters may be present and the full list
    // is used.
    void qtCatalogueWithoutItsFolderListsAll()
    {
        QTemporaryDir sys;
        QVERIFY(sys.isValid());
        const QString missing = sys.filePath(QStringLiteral("class/tty"));
        QVERIFY(QtDeviceCatalogue::mayHaveAdapters(missing));
        Devices listed = QtDeviceCatalogue().devices();
        listed.removeIf([](const SerialDeviceInfo &d) { return !d.isUsbAdapter(); });
        QCOMPARE(QtDeviceCatalogue(missing).adapters(), listed);
    }

    void nameOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Runs of digits compare as numbers: 2 comes before 10. Compared character by character, 1
        // sorts before 2 and ttyUSB10 would come first, which would change the adapter an
        // automatic slot gets.
        QTest::newRow("ttyUSB2 before ttyUSB10") << "/dev/ttyUSB2" << "/dev/ttyUSB10" << true;
        QTest::newRow("ttyUSB10 not before ttyUSB2") << "/dev/ttyUSB10" << "/dev/ttyUSB2" << false;
        // The text before the digits decides first, so the larger number 5 does not matter here.
        QTest::newRow("ttyACM before ttyUSB") << "/dev/ttyACM5" << "/dev/ttyUSB0" << true;
        // A name must not be less than itself, or the comparison could not be used for sorting.
        QTest::newRow("equal names not less") << "/dev/ttyUSB1" << "/dev/ttyUSB1" << false;
        QTest::newRow("shorter prefix first") << "/dev/ttyUSB" << "/dev/ttyUSB0" << true;
        QTest::newRow("COM9 before COM10") << "COM9" << "COM10" << true;
        // 010 counts as ten and so comes after 9, although the character 0 sorts before 9.
        QTest::newRow("leading zeros count as the number") << "/dev/ttyUSB010" << "/dev/ttyUSB9" << false;
    }
    void nameOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(deviceNameLess(a, b), less);
    }

    // Each row describes both slots, because what one slot gets can depend on what the other
    // holds. An empty text means that nothing was given on the command line or stored. The last
    // two columns are the expected device and the reason for it; the reason matters because the
    // same device can be reached in more than one way.
    void rule_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("line1");      // --com1
        QTest::addColumn<QString>("line2");      // --com2
        QTest::addColumn<QString>("stored1");    // [devices] COM1
        QTest::addColumn<QString>("usb1");       // [devices] COM1_usb
        QTest::addColumn<QString>("stored2");
        QTest::addColumn<QString>("usb2");
        QTest::addColumn<Devices>("present");
        QTest::addColumn<PortNaming>("naming");
        QTest::addColumn<QString>("device");
        QTest::addColumn<Source>("source");
        const PortNaming posix = PortNaming::Unix;
        const PortNaming win = PortNaming::Windows;
        const QString none;
        const QString au = QStringLiteral("自动");
        // The usual pair of adapters. In name order A1 is first and B2 second, so with no choice
        // made COM1 gets ttyUSB0 and COM2 gets ttyUSB1.
        const Devices two{ftdi("/dev/ttyUSB0", "A1"), ftdi("/dev/ttyUSB1", "B2")};

        // Precedence.
        QTest::newRow("command line wins over a stored choice")
            << 1 << "/dev/pts/7" << none << "/dev/ttyUSB0" << "0403:6001:A1" << none << none << two << posix
            << "/dev/pts/7" << Source::CommandLine;
        QTest::newRow("command line wins over the automatic adapter")
            << 1 << "/dev/ttyS3" << none << none << none << none << none << two << posix << "/dev/ttyS3"
            << Source::CommandLine;
        QTest::newRow("command line of COM2 wins on Windows")
            << 2 << none << "COM8" << none << none << "COM4" << none << Devices{} << win << "COM8" << Source::CommandLine;
        QTest::newRow("stored name wins over the automatic adapter")
            << 1 << none << none << "/dev/ttyACM0" << none << none << none << two << posix << "/dev/ttyACM0"
            << Source::Stored;
        QTest::newRow("stored 自动 is automatic")
            << 1 << none << none << au << none << none << none << two << posix << "/dev/ttyUSB0" << Source::Automatic;
        // The left-over identity belongs to ttyUSB1. Getting ttyUSB0 shows that the stored word
        // for automatic switches off the search by identity as well.
        QTest::newRow("stored 自动 ignores a left-over identity")
            << 1 << none << none << au << "0403:6001:B2" << none << none << two << posix << "/dev/ttyUSB0"
            << Source::Automatic;
        QTest::newRow("typed pseudo-terminal used as it is")
            << 1 << none << none << "/dev/pts/3" << none << none << none << two << posix << "/dev/pts/3" << Source::Stored;
        QTest::newRow("typed by-id link used as it is")
            << 2 << none << none << none << none << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << none << two
            << posix << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << Source::Stored;
        // Two adapters are free here, yet neither is put in the place of the missing one. A stored
        // choice is kept even when its device is absent.
        QTest::newRow("stored device that is gone still stored, not automatic")
            << 1 << none << none << "/dev/ttyUSB7" << none << none << none << two << posix << "/dev/ttyUSB7"
            << Source::Stored;
        QTest::newRow("stored COM5 on Windows")
            << 1 << none << none << "COM5" << none << none << none << Devices{} << win << "COM5" << Source::Stored;

        // Finding a stored adapter again.
        QTest::newRow("adapter came back under another name")
            << 1 << none << none << "/dev/ttyUSB0" << "0403:6001:A1" << none << none
            << Devices{ch340("/dev/ttyUSB0"), ftdi("/dev/ttyUSB1", "A1")} << posix << "/dev/ttyUSB1"
            << Source::StoredAdapter;
        QTest::newRow("adapter at its stored name")
            << 2 << none << none << none << none << "/dev/ttyUSB1" << "0403:6001:B2" << two << posix << "/dev/ttyUSB1"
            << Source::StoredAdapter;
        // The only adapter present has another identity, so it is not borrowed. The source is
        // Stored and not StoredAdapter, because the name was used without finding the adapter.
        QTest::newRow("adapter unplugged: the stored name as it is")
            << 1 << none << none << "/dev/ttyUSB0" << "0403:6001:A1" << none << none << Devices{ch340("/dev/ttyUSB3")}
            << posix << "/dev/ttyUSB0" << Source::Stored;
        // The whole identity has to match: A1 and C3 share 0403:6001, but the serial tells them
        // apart.
        QTest::newRow("same vendor and product, other serial: no match")
            << 1 << none << none << "/dev/ttyUSB0" << "0403:6001:A1" << none << none
            << Devices{ftdi("/dev/ttyUSB4", "C3")} << posix << "/dev/ttyUSB0" << Source::Stored;
        // Both adapters match the identity, so the stored name breaks the tie. Taking the first
        // match would give ttyUSB0, which is the other device.
        QTest::newRow("twins without serial: the stored name preferred")
            << 1 << none << none << "/dev/ttyUSB1" << "1a86:7523:" << none << none
            << Devices{ch340("/dev/ttyUSB0"), ch340("/dev/ttyUSB1")} << posix << "/dev/ttyUSB1" << Source::StoredAdapter;
        // Neither twin has the stored name ttyUSB5, so name order picks between them. The
        // catalogue lists ttyUSB2 first, and the result must still be ttyUSB0.
        QTest::newRow("twins without serial, stored name gone: first in name order")
            << 1 << none << none << "/dev/ttyUSB5" << "1a86:7523:" << none << none
            << Devices{ch340("/dev/ttyUSB2"), ch340("/dev/ttyUSB0")} << posix << "/dev/ttyUSB0" << Source::StoredAdapter;
        QTest::newRow("identity matched on Windows too")
            << 1 << none << none << "COM3" << "0403:6001:A1" << none << none << Devices{ftdi("COM7", "A1")} << win
            << "COM7" << Source::StoredAdapter;

        // Automatic.
        QTest::newRow("no adapter: COM1 falls back to ttyS0")
            << 1 << none << none << none << none << none << none << Devices{} << posix << "/dev/ttyS0" << Source::Fallback;
        // The fallback number is one less than the slot number: slot 2 gives ttyS1.
        QTest::newRow("no adapter: COM2 falls back to ttyS1")
            << 2 << none << none << none << none << none << none << Devices{} << posix << "/dev/ttyS1" << Source::Fallback;
        QTest::newRow("a device without vendor id is no adapter")
            << 1 << none << none << none << none << none << none << Devices{uart("/dev/ttyAMA0"), uart("/dev/ttyS4")}
            << posix << "/dev/ttyS0" << Source::Fallback;
        QTest::newRow("one adapter goes to COM1")
            << 1 << none << none << none << none << none << none << Devices{uart("/dev/ttyS0"), ch340("/dev/ttyUSB0")}
            << posix << "/dev/ttyUSB0" << Source::Automatic;
        // The single adapter belongs to COM1, which is automatic too. COM2 takes its fallback port
        // so that the two slots do not share one device.
        QTest::newRow("one adapter: COM2 falls back")
            << 2 << none << none << none << none << none << none << Devices{ch340("/dev/ttyUSB0")} << posix
            << "/dev/ttyS1" << Source::Fallback;
        QTest::newRow("two adapters: COM2 gets the second")
            << 2 << none << none << none << none << none << none << two << posix << "/dev/ttyUSB1" << Source::Automatic;
        QTest::newRow("listed out of order: name order decides")
            << 1 << none << none << none << none << none << none
            << Devices{ftdi("/dev/ttyUSB1", "B2"), ftdi("/dev/ttyUSB0", "A1")} << posix << "/dev/ttyUSB0"
            << Source::Automatic;
        QTest::newRow("ttyUSB10 after ttyUSB2")
            << 2 << none << none << none << none << none << none
            << Devices{ch340("/dev/ttyUSB10"), ch340("/dev/ttyUSB2")} << posix << "/dev/ttyUSB10" << Source::Automatic;
        QTest::newRow("ttyACM before ttyUSB")
            << 1 << none << none << none << none << none << none
            << Devices{ch340("/dev/ttyUSB0"), ftdi("/dev/ttyACM0", "A1")} << posix << "/dev/ttyACM0" << Source::Automatic;
        // COM1 holds ttyUSB0 by command line, so only ttyUSB1 is left for COM2. Always giving COM2
        // the second adapter would pass this row but fail the next one, where COM1 holds the
        // second.
        QTest::newRow("COM1 given the first adapter: COM2 takes the other")
            << 2 << "/dev/ttyUSB0" << none << none << none << none << none << two << posix << "/dev/ttyUSB1"
            << Source::Automatic;
        QTest::newRow("COM1 stored on the second adapter: COM2 no duplicate")
            << 2 << none << none << "/dev/ttyUSB1" << "0403:6001:B2" << none << none << two << posix << "/dev/ttyUSB0"
            << Source::Automatic;
        // The rule works in both directions: COM1 has to give way to a device that COM2 was given
        // by choice, even though COM1 is the lower slot.
        QTest::newRow("COM2 stored on the first adapter: COM1 takes the second")
            << 1 << none << none << none << none << "/dev/ttyUSB0" << none << two << posix << "/dev/ttyUSB1"
            << Source::Automatic;
        // The pseudo-terminal uses up no adapter, and COM1 needs no automatic one. The first
        // adapter is therefore free for COM2.
        QTest::newRow("COM1 on a pseudo-terminal: COM2 takes the first adapter")
            << 2 << "/dev/pts/4" << none << none << none << none << none << Devices{ch340("/dev/ttyUSB0")} << posix
            << "/dev/ttyUSB0" << Source::Automatic;
        // COM1's stored name is ttyUSB0, but its identity A1 is now at ttyUSB1, so ttyUSB1 is the
        // one taken. Avoiding the stored name instead would send COM2 to ttyUSB1 and put both
        // slots on one adapter.
        QTest::newRow("COM1's adapter moved: COM2 avoids it where it is now")
            << 2 << none << none << "/dev/ttyUSB0" << "0403:6001:A1" << none << none
            << Devices{ch340("/dev/ttyUSB0"), ftdi("/dev/ttyUSB1", "A1")} << posix << "/dev/ttyUSB0"
            << Source::Automatic;
        QTest::newRow("Windows automatic is COM1 whatever is plugged in")
            << 1 << none << none << none << none << none << none << Devices{ftdi("COM3", "A1")} << win << "COM1"
            << Source::Automatic;
        // With Windows naming the automatic device is simply the port with the slot's own number.
        // The adapter at COM3 plays no part.
        QTest::newRow("Windows automatic is COM2")
            << 2 << none << none << au << none << au << none << Devices{ftdi("COM3", "A1")} << win << "COM2"
            << Source::Automatic;
        // Three adapters are present and slot 3 has no entry among the requests. Automatic
        // adapters go to slots 1 and 2 only, so the answer is ttyS with 3 - 1.
        QTest::newRow("slot 3 never gets an adapter")
            << 3 << none << none << none << none << none << none
            << Devices{ch340("/dev/ttyUSB0"), ch340("/dev/ttyUSB1"), ch340("/dev/ttyUSB2")} << posix << "/dev/ttyS2"
            << Source::Fallback;
    }
    void rule()
    {
        QFETCH(int, slot);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(QString, stored1);
        QFETCH(QString, usb1);
        QFETCH(QString, stored2);
        QFETCH(QString, usb2);
        QFETCH(Devices, present);
        QFETCH(PortNaming, naming);
        QFETCH(QString, device);
        QFETCH(Source, source);
        // Both slots are always passed in, whichever one is asked about, so that the choice can
        // see what the other slot holds.
        QMap<int, SlotRequest> requests;
        requests.insert(1, SlotRequest{line1, StoredDevice{stored1, usb1}});
        requests.insert(2, SlotRequest{line2, StoredDevice{stored2, usb2}});
        const DeviceResolution got = resolveDevice(slot, requests, present, naming);
        QCOMPARE(got.device, device);
        QCOMPARE(got.source, source);
    }

    void storedChoiceInTheStore()
    {
        MemorySettingsStore store;
        saveStoredDevice(store, kApp, 1, StoredDevice{"/dev/ttyUSB1", "0403:6001:A1"});
        // An empty device means automatic. The identity given with it must not be kept, so the
        // expected writes below hold the word for automatic and an empty COM2_usb.
        saveStoredDevice(store, kApp, 2, StoredDevice{QString(), "0403:6001:B2"});
        // The list is compared in order: a device name is written before its identity, and both
        // keys are written even when there is no identity.
        const QList<MemorySettingsStore::Entry> expected{
            {kApp, "devices", "COM1", "/dev/ttyUSB1"},
            {kApp, "devices", "COM1_usb", "0403:6001:A1"},
            {kApp, "devices", "COM2", "自动"},
            {kApp, "devices", "COM2_usb", ""},
        };
        QCOMPARE(store.writes(), expected);
        QCOMPARE(loadStoredDevice(store, kApp, 1), (StoredDevice{"/dev/ttyUSB1", "0403:6001:A1"}));
        QVERIFY(loadStoredDevice(store, kApp, 2).isAutomatic());

        MemorySettingsStore empty;
        const StoredDevice nothing = loadStoredDevice(empty, kApp, 1);
        QVERIFY(nothing.isAutomatic());
        QCOMPARE(nothing.usbIdentity, QString());

        MemorySettingsStore edited;
        // A value edited by hand may have blanks or a line end around it. They are trimmed on
        // loading, and a value of blanks alone counts as automatic.
        edited.seed(kApp, "devices", "COM2", "  /dev/ttyACM0 \n");
        QCOMPARE(loadStoredDevice(edited, kApp, 2).device, QStringLiteral("/dev/ttyACM0"));
        edited.seed(kApp, "devices", "COM2", "   ");
        QVERIFY(loadStoredDevice(edited, kApp, 2).isAutomatic());
    }

    // The user's file: a [devices] group beside an untouched [settings].
    void storedChoiceOnDisk()
    {
        QSettingsStore store;
        store.saveSetting(kApp, "settings", "Port_Address", "COM2");
        saveStoredDevice(store, kApp, 1, StoredDevice{"/dev/ttyUSB1", "0403:6001:A1"});
        QFile file(m_home.filePath(QStringLiteral("网络分析仪/网络分析仪.conf")));
        // The file is read while the store object still exists, so saving must have put the values
        // on disk already and not leave them for the destructor.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const qsizetype devices = lines.indexOf(QStringLiteral("[devices]"));
        const qsizetype settings = lines.indexOf(QStringLiteral("[settings]"));
        QVERIFY(devices >= 0);
        QVERIFY(settings >= 0);
        // Whole lines are compared, so the values must stand in the file unquoted and unescaped. A
        // missing line has index -1 and fails too, because the group header was found at 0 or
        // later.
        QVERIFY(lines.indexOf(QStringLiteral("COM1=/dev/ttyUSB1")) > devices);
        QVERIFY(lines.indexOf(QStringLiteral("COM1_usb=0403:6001:A1")) > devices);
        QVERIFY(lines.indexOf(QStringLiteral("Port_Address=COM2")) > settings);
        QCOMPARE(QSettingsStore().getSetting(kApp, "settings", "Port_Address", QString()), QStringLiteral("COM2"));
        QCOMPARE(loadStoredDevice(store, kApp, 1), (StoredDevice{"/dev/ttyUSB1", "0403:6001:A1"}));
    }

    // The live resolver reads the store and lists the devices at every call.
    void liveResolverFollowsStoreAndCatalogue()
    {
        FakeDeviceCatalogue catalogue({ch340("/dev/ttyUSB0")});
        MemorySettingsStore store;
        const DeviceResolver resolver(catalogue, store, kApp, PortNaming::Unix);
        QCOMPARE(resolver.resolve(1, {}).device, QStringLiteral("/dev/ttyUSB0"));

        // Plugged into another socket: the automatic choice is made afresh.
        catalogue.setDevices({ftdi("/dev/ttyUSB3", "A1")});
        QCOMPARE(resolver.resolve(1, {}).device, QStringLiteral("/dev/ttyUSB3"));

        // A choice stored now counts at the next call; it is read from the
        // devices group of the given application only.
        store.seed(kApp, "devices", "COM1", "/dev/ttyUSB3");
        store.seed(kApp, "devices", "COM1_usb", "0403:6001:A1");
        // This entry and the next are decoys, one under another application and one in another
        // section. If either were used, COM1 would become a pseudo-terminal.
        store.seed(QStringLiteral("other"), "devices", "COM1", "/dev/pts/9");
        store.seed(kApp, "settings", "COM1", "/dev/pts/8");
        QCOMPARE(resolver.resolve(1, {}), (DeviceResolution{"/dev/ttyUSB3", Source::StoredAdapter}));
        catalogue.setDevices({ch340("/dev/ttyUSB0"), ftdi("/dev/ttyUSB1", "A1")});
        // The stored name is still ttyUSB3, but the adapter with serial A1 is now at ttyUSB1, and
        // the identity leads there.
        QCOMPARE(resolver.resolve(1, {}), (DeviceResolution{"/dev/ttyUSB1", Source::StoredAdapter}));
        // COM2 is automatic and leaves COM1's adapter alone.
        QCOMPARE(resolver.resolve(2, {}).device, QStringLiteral("/dev/ttyUSB0"));
        // The store records its reads, so this also catches a stray read whose value never showed
        // in a result.
        for (const MemorySettingsStore::Entry &read : store.reads()) {
            QCOMPARE(read.app, kApp);
            QCOMPARE(read.section, QStringLiteral("devices"));
        }
    }

    void liveResolverLeavesCatalogueAloneForCommandLine()
    {
        FakeDeviceCatalogue catalogue({ch340("/dev/ttyUSB0")});
        MemorySettingsStore store;
        // Stored for COM1 but overruled by the command line below. Were it still counted as COM1's
        // device, the only adapter would seem taken and COM2 would get its fallback port.
        store.seed(kApp, "devices", "COM1", "/dev/ttyUSB0");
        const DeviceResolver resolver(catalogue, store, kApp, PortNaming::Unix);
        QCOMPARE(resolver.resolve(1, {{1, "/dev/pts/2"}}), (DeviceResolution{"/dev/pts/2", Source::CommandLine}));
        // Listing the devices is not needed when the command line has settled the slot, and the
        // count shows that it was not done.
        QCOMPARE(catalogue.listings(), 0);
        // COM2 sees COM1's command-line device, not COM1's stored one.
        QCOMPARE(resolver.resolve(2, {{1, "/dev/pts/2"}}).device, QStringLiteral("/dev/ttyUSB0"));
    }

    void portMapWithoutResolverAsBefore()
    {
        PortMap ports;
        QCOMPARE(ports.deviceFor(1), PortMap::defaultDeviceFor(1));
        QCOMPARE(ports.deviceFor(2), PortMap::defaultDeviceFor(2));
#ifndef Q_OS_WIN
        QCOMPARE(ports.deviceFor(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(ports.deviceFor(2), QStringLiteral("/dev/ttyS1"));
#endif
        // Setting a device changes that slot only; slot 1 keeps its default.
        ports.setDevice(2, QStringLiteral("/dev/pts/5"));
        QCOMPARE(ports.deviceFor(2), QStringLiteral("/dev/pts/5"));
        QCOMPARE(ports.deviceFor(1), PortMap::defaultDeviceFor(1));
    }

    void portMapAsksResolverAtEveryCall()
    {
        FakeDeviceCatalogue catalogue;
        MemorySettingsStore store;
        PortMap ports;
        ports.setResolver(std::make_shared<DeviceResolver>(catalogue, store, kApp, PortNaming::Unix));
        ports.setDevice(2, QStringLiteral("/dev/pts/5"));
        // The copy shares the resolver but has its own slot settings, so it must see later changes
        // in the catalogue and the store. The device for slot 2 is set before copying and goes
        // along with it.
        const PortMap copy = ports;   // as the serial factory and its controls hold it

        QCOMPARE(copy.deviceFor(1), QStringLiteral("/dev/ttyS0"));
        catalogue.setDevices({ch340("/dev/ttyUSB0")});
        QCOMPARE(copy.deviceFor(1), QStringLiteral("/dev/ttyUSB0"));
        saveStoredDevice(store, kApp, 1, StoredDevice{"/dev/pts/9", QString()});
        QCOMPARE(copy.deviceFor(1), QStringLiteral("/dev/pts/9"));
        // --com2 keeps winning over a stored choice.
        saveStoredDevice(store, kApp, 2, StoredDevice{"/dev/ttyUSB0", "1a86:7523:"});
        QCOMPARE(copy.deviceFor(2), QStringLiteral("/dev/pts/5"));
        // Taking the resolver away affects this map only. The copy holds its own shared pointer,
        // which keeps the resolver alive and in use.
        ports.setResolver(nullptr);
        QCOMPARE(ports.deviceFor(1), PortMap::defaultDeviceFor(1));
        QCOMPARE(copy.deviceFor(1), QStringLiteral("/dev/pts/9"));
    }

    // A control made before the choice opens the device chosen later.
    void controlOpensTheDeviceChosenAfterItWasMade()
    {
        // Two pseudo-terminals stand in for serial devices. A byte arriving at the far end of one
        // of them proves which device the control really opened.
        PseudoTerminal first;
        PseudoTerminal second;
        QVERIFY(first.isValid());
        QVERIFY(second.isValid());
        FakeDeviceCatalogue catalogue;
        MemorySettingsStore store;
        PortMap ports;
        ports.setResolver(std::make_shared<DeviceResolver>(catalogue, store, kApp, PortNaming::Unix));
        QtSerialFactory factory(ports);
        auto made = factory.create();
        // The cast is not checked at run time; it holds only while this factory makes
        // QtSerialControl objects.
        auto *control = static_cast<QtSerialControl *>(made.get());
        control->setCommPort(1);
        control->setSettings(QStringLiteral("57600,n,8,1"));

        // Stored after the control was made and set up. A device name fixed in create() or
        // setCommPort() would miss it, so the name has to be looked up in open().
        saveStoredDevice(store, kApp, 1, StoredDevice{first.slavePath(), QString()});
        control->open();
        QCOMPARE(control->deviceName(), first.slavePath());
        control->write("A");
        QCOMPARE(received(first), QByteArray("A"));
        control->close();

        // The same control is used again, so its second open() must ask anew and not reuse the
        // device name from the first.
        saveStoredDevice(store, kApp, 1, StoredDevice{second.slavePath(), QString()});
        control->open();
        control->write("B");
        QCOMPARE(received(second), QByteArray("B"));
    }

private:
    // A member, so that the folder outlasts all the tests that use it and is removed together with
    // the test object.
    QTemporaryDir m_home;
};

// Runs the tests under a QCoreApplication, which is enough for the event loop the control needs
// and works without a display.
QTEST_GUILESS_MAIN(TestDeviceResolver)
#include "tst_deviceresolver.moc"
