#include "support/memorysettingsstore.h"
#include "platform/qsettingsstore.h"

#include <QtTest>

using namespace na::platform;

static const QString kApp = QStringLiteral("网络分析仪");
static const QString kSection = QStringLiteral("settings");

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Keep the user's own store out of reach: both before any QSettings exists.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("colour as decimal text") << "Back_Color" << "16777215";
        QTest::newRow("negative colour text") << "Grid_Color" << "-1";
        QTest::newRow("zero") << "Point_Color" << "0";
        QTest::newRow("port name") << "Port_Address" << "COM2";
        QTest::newRow("truth value True") << "Always_Top" << "True";
        QTest::newRow("truth value False") << "Mid_Line_Color" << "False";
        QTest::newRow("text with comma and blanks") << "Wave_Color" << " 1, 2 ";
        QTest::newRow("empty text stays empty, not the default") << "Phase_Color" << "";
    }
    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QSettingsStore store;
        QCOMPARE(store.getSetting(kApp, kSection, key, "default"), QStringLiteral("default"));
        store.saveSetting(kApp, kSection, key, value);
        QCOMPARE(store.getSetting(kApp, kSection, key, "default"), value);
        QCOMPARE(QSettingsStore().getSetting(kApp, kSection, key, "default"), value);
    }

    // The file a user would find: $XDG_CONFIG_HOME/网络分析仪/网络分析仪.conf,
    // group [settings], plain text values.
    void fileOnDisk()
    {
        QSettingsStore store;
        store.saveSetting(kApp, kSection, "Back_Color", "16777215");
        store.saveSetting(kApp, kSection, "Always_Top", "True");
        QFile file(m_home.filePath(QStringLiteral("网络分析仪/网络分析仪.conf")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const qsizetype group = lines.indexOf(QStringLiteral("[settings]"));
        QVERIFY(group >= 0);
        QVERIFY(lines.indexOf(QStringLiteral("Back_Color=16777215")) > group);
        QVERIFY(lines.indexOf(QStringLiteral("Always_Top=True")) > group);
    }

    void applicationNameChoosesTheFile()
    {
        QSettingsStore store;
        store.saveSetting(QStringLiteral("其它程序"), kSection, "Back_Color", "1");
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("网络分析仪/其它程序.conf"))));
        QCOMPARE(store.getSetting(kApp, QStringLiteral("other"), "Back_Color", "none"), QStringLiteral("none"));
        QCOMPARE(store.getSetting(QStringLiteral("其它程序"), kSection, "Back_Color", "none"), QStringLiteral("1"));
    }

    void memoryStoreRecordsInOrder()
    {
        MemorySettingsStore store;
        store.seed(kApp, kSection, "Port_Address", "COM2");
        QCOMPARE(store.getSetting(kApp, kSection, "Port_Address", "COM1"), QStringLiteral("COM2"));
        QCOMPARE(store.getSetting(kApp, kSection, "Always_Top", "True"), QStringLiteral("True"));
        store.saveSetting(kApp, kSection, "Back_Color", "255");
        store.saveSetting(kApp, kSection, "Always_Top", "False");
        QCOMPARE(store.writtenKeys(), (QStringList{"Back_Color", "Always_Top"}));
        QCOMPARE(store.reads().size(), 2);
        QCOMPARE(store.reads()[1].value, QStringLiteral("True"));
        QCOMPARE(store.value(kApp, kSection, "Always_Top"), std::optional<QString>("False"));
        QCOMPARE(store.value(kApp, "other", "Always_Top"), std::nullopt);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_qsettingsstore.moc"
