// The dialog "串口设备" offscreen: what it lists, what its choosers start on,
// what 确定 stores and 取消 leaves alone, and 刷新.

#include "support/fakedevicecatalogue.h"
#include "support/memorysettingsstore.h"
#include "ui/devicedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace na;
using platform::FakeDeviceCatalogue;
using platform::MemorySettingsStore;
using Entry = MemorySettingsStore::Entry;

namespace {

// The application name the dialog files its entries under. Seeds and expected writes have to use
// the same one, or the dialog would not find what a test has stored.
const QString kApp = QStringLiteral("网络分析仪");

// An adapter with a serial number. Its identity is vendor:product:serial, such as 0403:6001:A1, by
// which the dialog knows it again under another device name.
platform::SerialDeviceInfo ftdi(const QString &device, const QString &serial)
{
    return FakeDeviceCatalogue::adapter(device, 0x0403, 0x6001, serial, QStringLiteral("FT232R USB UART"),
                                        QStringLiteral("FTDI"));
}
// An adapter without a serial number. Its identity ends after the second colon, 1a86:7523:, and is
// the same for two adapters of this kind.
platform::SerialDeviceInfo ch340(const QString &device)
{
    return FakeDeviceCatalogue::adapter(device, 0x1a86, 0x7523, QString(), QStringLiteral("USB Serial"),
                                        QStringLiteral("QinHeng"));
}

// Keeps the order of the list, so a comparison checks the sorting as well as the contents.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList row(const QTableWidget *table, int r)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
    return out;
}

// What 确定 writes, in this order. The lists are compared entry by entry, so a missing, extra or
// swapped write fails the test. An empty identity is written as well, which replaces an older one.
QList<Entry> writesOf(const QString &com1, const QString &usb1, const QString &com2, const QString &usb2)
{
    return {{kApp, "devices", "COM1", com1},
            {kApp, "devices", "COM1_usb", usb1},
            {kApp, "devices", "COM2", com2},
            {kApp, "devices", "COM2_usb", usb2}};
}

// A dialog over a catalogue and a store, shown offscreen.
struct Rig {
    // Tests change what is found later on through `catalogue`, for instance to plug in an adapter
    // while the dialog is open.
    explicit Rig(QList<platform::SerialDeviceInfo> devices) : catalogue(std::move(devices)) {}
    ui::DeviceDialog &open()
    {
        // Seeds have to be in the store before this call. The new dialog is built first and the
        // assignment then destroys the old one, so a reference from an earlier open() must not be
        // used afterwards. The store stays, so a second dialog reads what the first one stored.
        dialog = std::make_unique<ui::DeviceDialog>(catalogue, store);
        dialog->show();
        return *dialog;
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types `text` into the chooser of `slot` as a user would, over what it said.
    void type(int slot, const QString &text)
    {
        // The old text is deleted with a key of its own, because keyClicks() sends nothing for an
        // empty `text`. That is how a test empties a chooser.
        QLineEdit *edit = dialog->chooser(slot)->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The catalogue and the store are declared ahead of `dialog`, so they are destroyed after the
    // dialog that was given them.
    FakeDeviceCatalogue catalogue;
    MemorySettingsStore store;
    std::unique_ptr<ui::DeviceDialog> dialog;
};

}  // namespace

// Each test has its own catalogue and store, so the writes it compares are those of its own
// dialogs.
class TestDeviceDialog : public QObject {
    Q_OBJECT
private slots:
    void listsTheDevicesFound()
    {
        // Handed over unsorted. The table and the choosers are expected to order by number,
        // ttyUSB2 before ttyUSB10, where a plain text sort would put ttyUSB10 first.
        Rig rig({ftdi("/dev/ttyUSB10", "A1"), FakeDeviceCatalogue::plain("/dev/ttyS0", "ttyS0"), ch340("/dev/ttyUSB2")});
        ui::DeviceDialog &d = rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("串口设备"));
        QTableWidget *t = d.table();
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("设备"));
        QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("USB 厂商:产品"));
        QCOMPARE(t->horizontalHeaderItem(4)->text(), QStringLiteral("序列号"));
        QCOMPARE(row(t, 0), (QStringList{"/dev/ttyS0", "ttyS0", "", "", ""}));
        QCOMPARE(row(t, 1), (QStringList{"/dev/ttyUSB2", "USB Serial", "QinHeng", "1a86:7523", ""}));
        QCOMPARE(row(t, 2), (QStringList{"/dev/ttyUSB10", "FT232R USB UART", "FTDI", "0403:6001", "A1"}));
        QCOMPARE(d.summary()->text(), QStringLiteral("找到 3 个串口设备。"));
        for (int slot : {1, 2}) {
            QComboBox *box = d.chooser(slot);
            QVERIFY(box->isEditable());
            QCOMPARE(items(box), (QStringList{"自动", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
            QCOMPARE(box->currentText(), QStringLiteral("自动"));   // nothing stored
        }
        // Opening the dialog reads the store but writes nothing, not even a default for the empty
        // choices.
        QCOMPARE(rig.store.writes(), QList<Entry>());
    }

    void startsOnTheStoredChoices_data()
    {
        QTest::addColumn<QString>("stored1");
        QTest::addColumn<QString>("usb1");
        QTest::addColumn<QString>("shown1");
        QTest::newRow("stored name") << "/dev/ttyUSB2" << "" << "/dev/ttyUSB2";
        QTest::newRow("stored 自动") << "自动" << "" << "自动";
        QTest::newRow("typed path not listed") << "/dev/pts/4" << "" << "/dev/pts/4";
        // The identity wins over the name: A1 was stored as ttyUSB0 and is now listed as ttyUSB10,
        // so the chooser starts on ttyUSB10.
        QTest::newRow("adapter found again under its new name") << "/dev/ttyUSB0" << "0403:6001:A1" << "/dev/ttyUSB10";
        // No listed device has serial Z9, so the stored name is shown although it is not in the
        // list either.
        QTest::newRow("adapter away: the stored name") << "/dev/ttyUSB3" << "0403:6001:Z9" << "/dev/ttyUSB3";
    }
    void startsOnTheStoredChoices()
    {
        QFETCH(QString, stored1);
        QFETCH(QString, usb1);
        QFETCH(QString, shown1);
        Rig rig({ftdi("/dev/ttyUSB10", "A1"), ch340("/dev/ttyUSB2")});
        rig.store.seed(kApp, "devices", "COM1", stored1);
        rig.store.seed(kApp, "devices", "COM1_usb", usb1);
        // No COM2_usb goes with it, so the second chooser works from the name alone, whatever the
        // row does to the first.
        rig.store.seed(kApp, "devices", "COM2", "/dev/ttyUSB10");
        ui::DeviceDialog &d = rig.open();
        QCOMPARE(d.chooser(1)->currentText(), shown1);
        QCOMPARE(d.chooser(2)->currentText(), QStringLiteral("/dev/ttyUSB10"));
    }

    void okStores_data()
    {
        QTest::addColumn<QString>("pick1");   // an item of COM1's list, or a text typed
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("usb1");
        QTest::newRow("adapter with serial: name and identity") << "/dev/ttyUSB10" << false << "/dev/ttyUSB10"
                                                                << "0403:6001:A1";
        // The empty serial still leaves its colon, which keeps the identity in three parts.
        QTest::newRow("adapter without serial: identity ends in a colon") << "/dev/ttyUSB2" << false << "/dev/ttyUSB2"
                                                                          << "1a86:7523:";
        QTest::newRow("device without USB: no identity") << "/dev/ttyS0" << false << "/dev/ttyS0" << "";
        QTest::newRow("自动 chosen") << "自动" << false << "自动" << "";
        QTest::newRow("typed pseudo-terminal") << "/dev/pts/7" << true << "/dev/pts/7" << "";
        QTest::newRow("typed by-id link") << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << true
                                          << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << "";
        // The identity is looked up by the device name, so typing a listed name gives the same
        // result as picking it.
        QTest::newRow("typed name of a listed adapter gets its identity") << "/dev/ttyUSB10" << true
                                                                          << "/dev/ttyUSB10" << "0403:6001:A1";
        QTest::newRow("typed with blanks around") << "  /dev/pts/7 " << true << "/dev/pts/7" << "";
        // An empty text is stored as the word 自动 and not as an empty string.
        QTest::newRow("emptied chooser is 自动") << "" << true << "自动" << "";
    }
    void okStores()
    {
        QFETCH(QString, pick1);
        QFETCH(bool, typed);
        QFETCH(QString, com1);
        QFETCH(QString, usb1);
        Rig rig({ftdi("/dev/ttyUSB10", "A1"), FakeDeviceCatalogue::plain("/dev/ttyS0"), ch340("/dev/ttyUSB2")});
        // An older choice with an identity of its own. The rows that expect "" show that the old
        // identity is overwritten and does not stay behind beside a new name.
        rig.store.seed(kApp, "devices", "COM1", "/dev/ttyACM0");
        rig.store.seed(kApp, "devices", "COM1_usb", "2341:0043:X");
        ui::DeviceDialog &d = rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (typed) {
            rig.type(1, pick1);
        } else {
            // findText() gives -1 for a text not in the list, and setCurrentIndex(-1) would clear
            // the selection without a word, so the index is checked first.
            const int index = d.chooser(1)->findText(pick1);
            QVERIFY(index >= 0);
            d.chooser(1)->setCurrentIndex(index);
        }
        // The second chooser gets the same device in every row, so just the first two of the four
        // writes vary.
        d.chooser(2)->setCurrentIndex(d.chooser(2)->findText("/dev/ttyS0"));
        rig.click(d.okButton());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        // The seeded entries are not among writes(), so the list holds just what the click on 确定
        // stored.
        QCOMPARE(rig.store.writes(), writesOf(com1, usb1, "/dev/ttyS0", ""));
        // Nothing of the program's other preferences is written.
        for (const Entry &e : rig.store.reads())
            QCOMPARE(e.section, QStringLiteral("devices"));
    }

    // 确定 on a choice left as it was while its adapter is away keeps the
    // identity, even when another adapter now has that name.
    void okKeepsTheIdentityOfAnAdapterThatIsAway()
    {
        // The name ttyUSB0 now belongs to an adapter with identity 1a86:7523:, while the stored
        // one, 0403:6001:A1, is not listed.
        Rig rig({ch340("/dev/ttyUSB0")});
        rig.store.seed(kApp, "devices", "COM1", "/dev/ttyUSB0");
        rig.store.seed(kApp, "devices", "COM1_usb", "0403:6001:A1");
        ui::DeviceDialog &d = rig.open();
        QCOMPARE(d.chooser(1)->currentText(), QStringLiteral("/dev/ttyUSB0"));
        rig.click(d.okButton());
        // Looking the name up afresh would store 1a86:7523: and lose the adapter that was chosen.
        // COM2 had nothing stored and is written as 自动 with no identity.
        QCOMPARE(rig.store.writes(), writesOf("/dev/ttyUSB0", "0403:6001:A1", "自动", ""));
    }

    void cancelStoresNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消 button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancelStoresNothing()
    {
        QFETCH(bool, escape);
        Rig rig({ftdi("/dev/ttyUSB0", "A1")});
        rig.store.seed(kApp, "devices", "COM1", "/dev/pts/3");
        ui::DeviceDialog &d = rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Both choosers are changed first, one by picking and one by typing, so that there is
        // something 取消 could wrongly store.
        d.chooser(1)->setCurrentIndex(d.chooser(1)->findText("/dev/ttyUSB0"));
        rig.type(2, "/dev/pts/9");
        // Escape goes to the dialog itself and the other row clicks its button; both have to end
        // as Rejected.
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            rig.click(d.cancelButton());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(rig.store.writes(), QList<Entry>());
        QCOMPARE(rig.store.value(kApp, "devices", "COM1"), std::optional<QString>("/dev/pts/3"));
    }

    // 刷新 lists afresh from the catalogue; what the choosers say stays.
    void refreshListsAgain()
    {
        Rig rig({ch340("/dev/ttyUSB0")});
        ui::DeviceDialog &d = rig.open();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Taken after the dialog is open, so the test does not depend on how often opening reads
        // the catalogue, just on 刷新 reading it once more.
        const int before = rig.catalogue.listings();
        rig.type(1, "/dev/pts/5");
        d.chooser(2)->setCurrentIndex(d.chooser(2)->findText("/dev/ttyUSB0"));

        rig.catalogue.setDevices({ftdi("/dev/ttyUSB1", "B2"), ch340("/dev/ttyUSB0")});
        rig.click(d.refreshButton());
        QCOMPARE(rig.catalogue.listings(), before + 1);
        QCOMPARE(d.table()->rowCount(), 2);
        QCOMPARE(row(d.table(), 1), (QStringList{"/dev/ttyUSB1", "FT232R USB UART", "FTDI", "0403:6001", "B2"}));
        QCOMPARE(items(d.chooser(1)), (QStringList{"自动", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
        // This path is in neither list, so refilling the chooser must put the typed text back and
        // not merely reselect an item.
        QCOMPARE(d.chooser(1)->currentText(), QStringLiteral("/dev/pts/5"));
        QCOMPARE(d.chooser(2)->currentText(), QStringLiteral("/dev/ttyUSB0"));

        // The adapter plugged in meanwhile can be chosen, with its identity.
        d.chooser(1)->setCurrentIndex(d.chooser(1)->findText("/dev/ttyUSB1"));
        rig.click(d.okButton());
        // B2 was not there when the dialog opened, so its identity has to come from the refreshed
        // list.
        QCOMPARE(rig.store.writes(), writesOf("/dev/ttyUSB1", "0403:6001:B2", "/dev/ttyUSB0", "1a86:7523:"));

        // With no device left, a second dialog is opened on the same store. `d` referred to the
        // first one, which open() destroys, so the lines below go through rig.dialog.
        rig.catalogue.setDevices({});
        rig.open();
        // Identity B2 matches nothing in the empty list, so the first chooser falls back to the
        // stored name while its list holds just 自动.
        QCOMPARE(rig.dialog->table()->rowCount(), 0);
        QCOMPARE(rig.dialog->summary()->text(), QStringLiteral("没有找到串口设备。"));
        QCOMPARE(items(rig.dialog->chooser(1)), QStringList{"自动"});
        QCOMPARE(rig.dialog->chooser(1)->currentText(), QStringLiteral("/dev/ttyUSB1"));
    }

    // The entry point the main window calls: modal, true after 确定.
    void chooseAsTheWindowCallsIt_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }
    void chooseAsTheWindowCallsIt()
    {
        QFETCH(bool, ok);
        FakeDeviceCatalogue catalogue({ftdi("/dev/ttyUSB0", "A1")});
        MemorySettingsStore store;
        bool seen = false;
        // choose() blocks until the dialog closes, so the clicks are queued first and run inside
        // its event loop. Capturing by reference works because this function is still waiting
        // there.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ui::DeviceDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            seen = true;
            // Item 0 is 自动, so index 1 is the one adapter in the catalogue.
            d->chooser(2)->setCurrentIndex(1);
            QTest::mouseClick(ok ? d->okButton() : d->cancelButton(), Qt::LeftButton);
        });
        QCOMPARE(ui::DeviceDialog::choose(nullptr, catalogue, store), ok);
        // A failed QVERIFY in the lambda returns from the lambda alone. `seen` carries out here
        // whether the dialog was found as the active modal widget.
        QVERIFY(seen);
        // The first chooser is left alone and is stored as 自动. After 取消 the change made to the
        // second leaves no write.
        QCOMPARE(store.writes(), ok ? writesOf("自动", "", "/dev/ttyUSB0", "0403:6001:A1") : QList<Entry>());
    }
};

QTEST_MAIN(TestDeviceDialog)
#include "tst_devicedialog.moc"
