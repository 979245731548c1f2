/*
 * Runs the loading and saving of preferences against a settings store held in memory. Each test
 * makes its own store and Preferences, so nothing carries over from one to the next. Values enter
 * the store by seeding or by a save, pass through a load into Preferences, and are compared both
 * as fields and as the raw text kept under the application name and section.
 */
#include "support/memorysettingsstore.h"
#include "ui/settings.h"

#include <QtTest>

using namespace na;
using platform::MemorySettingsStore;

namespace {

const QString kApp = QStringLiteral("网络分析仪");
const QString kSection = QStringLiteral("settings");

// Turns the seven colours into one list, so that a single comparison covers them and a mismatch
// reports its index. Expected lists must keep this order, from Back_Color to Phase_Color.
QStringList colours(const plot::ColourScheme &c)
{
    return {QString::number(c.Back_Color), QString::number(c.Grid_Color), QString::number(c.Mid_Line_Color),
            QString::number(c.Wave_Color), QString::number(c.Point_Color),
            QString::number(c.Phase_Zero_Color), QString::number(c.Phase_Color)};
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstRunGivesTheDefaultsAndStoresThem()
    {
        MemorySettingsStore store;
        ui::Preferences p;
        ui::LoadSettings(store, p);
        QCOMPARE(colours(p.colours), (QStringList{"16777215", "33023", "8404992", "16711680", "0", "0", "0"}));
        QCOMPARE(p.Port_Address, QString("COM1"));
        QVERIFY(p.Always_Top);
        // Seven colours, the port and the flag make nine reads; each key is asked for once, in the
        // order of SettingsKeys().
        QCOMPARE(store.reads().size(), 9);
        QStringList readKeys;
        for (const auto &r : store.reads()) {
            QCOMPARE(r.app, kApp);
            QCOMPARE(r.section, kSection);
            readKeys << r.key;
        }
        QCOMPARE(readKeys, ui::SettingsKeys());

        // The store is still empty here, since a load writes nothing: the single store write
        // counted below comes from this save.
        QVERIFY(ui::SaveSettings(store, p));
        QCOMPARE(store.writtenKeys(), ui::SettingsKeys());
        QCOMPARE(store.storeWrites(), 1);   // one write of the store for all nine
        QCOMPARE(*store.value(kApp, kSection, "Grid_Color"), QString("33023"));
        QCOMPARE(*store.value(kApp, kSection, "Always_Top"), QString("True"));
        QCOMPARE(*store.value(kApp, kSection, "Port_Address"), QString("COM1"));
    }

    void roundTrip()
    {
        MemorySettingsStore store;
        ui::Preferences p = ui::DefaultPreferences();
        p.colours.Back_Color = 0x123456;
        p.colours.Phase_Color = 0xFFFFFFFF;  // stored with its sign, as a 32-bit value
        p.Port_Address = "COM2";
        p.Always_Top = false;
        ui::SaveSettings(store, p);
        // 0xFFFFFFFF taken as a signed 32-bit number is -1. The load below must turn that text
        // back into 4294967295, or the colour lists differ.
        QCOMPARE(*store.value(kApp, kSection, "Phase_Color"), QString("-1"));
        QCOMPARE(*store.value(kApp, kSection, "Always_Top"), QString("False"));
        ui::Preferences q;
        ui::LoadSettings(store, q);
        QCOMPARE(colours(q.colours), colours(p.colours));
        QCOMPARE(q.Port_Address, QString("COM2"));
        QVERIFY(!q.Always_Top);
    }

    // A hand-edited store: the key that cannot be read takes its default, the rest load.
    void unreadableValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("backColour");
        QTest::addColumn<bool>("top");
        // A row on Back_Color expects the flag to stay at its seeded False, and a row on
        // Always_Top expects the colour to stay at 65280. The default 16777215 appears just where
        // the colour text cannot be read.
        QTest::newRow("colour with letters") << "Back_Color" << "white" << "16777215" << false;
        QTest::newRow("empty colour") << "Back_Color" << "" << "16777215" << false;
        // Larger than 4294967295, so the default is taken and not the low 32 bits of the number.
        QTest::newRow("colour beyond 32 bits") << "Back_Color" << "99999999999" << "16777215" << false;
        QTest::newRow("colour with blanks reads") << "Back_Color" << " 255 " << "255" << false;
        QTest::newRow("flag as word") << "Always_Top" << "maybe" << "65280" << true;
        QTest::newRow("flag lower case") << "Always_Top" << "true" << "65280" << true;
        // The default is true, so false here shows that the text was read as a number.
        QTest::newRow("flag zero") << "Always_Top" << "0" << "65280" << false;
        QTest::newRow("flag minus one") << "Always_Top" << "-1" << "65280" << true;
    }
    void unreadableValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, backColour);
        QFETCH(bool, top);
        MemorySettingsStore store;
        store.seed(kApp, kSection, "Back_Color", "65280");
        store.seed(kApp, kSection, "Always_Top", "False");
        store.seed(kApp, kSection, "Wave_Color", "42");
        // Seeded last, so that it replaces the good value given to the same key above.
        store.seed(kApp, kSection, key, text);
        ui::Preferences p;
        ui::LoadSettings(store, p);
        QCOMPARE(QString::number(p.colours.Back_Color), backColour);
        QCOMPARE(p.Always_Top, top);
        QCOMPARE(p.colours.Wave_Color, 42u);
    }

    // A store that cannot be written: the save says so, the stored values stay.
    void saveToAStoreThatCannotBeWritten()
    {
        MemorySettingsStore store;
        store.seed(kApp, kSection, "Back_Color", "65280");
        store.setState({false, {}, false, QStringLiteral("/ro/网络分析仪.conf")});
        // The defaults hold 16777215 for Back_Color, so finding 65280 afterwards shows that the
        // refused save changed nothing.
        ui::Preferences p = ui::DefaultPreferences();
        QVERIFY(!ui::SaveSettings(store, p));
        QCOMPARE(*store.value(kApp, kSection, "Back_Color"), QString("65280"));
    }

    // COM3 is not the default, and both the load and the save must pass it on without replacing it
    // by COM1.
    void otherPortNameIsKeptAsItIs()
    {
        MemorySettingsStore store;
        store.seed(kApp, kSection, "Port_Address", "COM3");
        ui::Preferences p;
        ui::LoadSettings(store, p);
        QCOMPARE(p.Port_Address, QString("COM3"));
        ui::SaveSettings(store, p);
        QCOMPARE(*store.value(kApp, kSection, "Port_Address"), QString("COM3"));
    }
};

// No widget is used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
