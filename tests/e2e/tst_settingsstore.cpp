// The preferences through a real store on disk: the program's load and save
// of its nine keys over a QSettingsStore in a temporary folder, with stores
// a user may leave behind (hand edits, junk, a huge file, a folder that takes
// no writes). Nothing of the original may be lost.

#include "../platform/readonlyfolder.h"
#include "platform/qsettingsstore.h"
#include "ui/settings.h"

#include <QtTest>

#include <optional>

using namespace na;

namespace {

const QString kApp = QStringLiteral("网络分析仪");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Every key and value QSettings reads from `bytes`.
QMap<QString, QVariant> keysOf(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> keys;
    for (const QString &key : settings.allKeys())
        keys.insert(key, settings.value(key));
    return keys;
}

QByteArray ourKeys()
{
    return "[settings]\nBack_Color=16777215\nGrid_Color=255\nMid_Line_Color=8404992\nWave_Color=16711680\n"
           "Point_Color=0\nPhase_Zero_Color=0\nPhase_Color=65280\nPort_Address=COM2\nAlways_Top=False\n";
}

QByteArray binaryJunk()
{
    QByteArray junk;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b)
            junk.append(char(b));
    return junk;
}

// A store of about 50 MB: our keys, another group, and a bulk of long values.
QByteArray hugeStore()
{
    QByteArray bytes = ourKeys() + "[other]\nKeep_Me=yes\n[bulk]\n";
    const QByteArray value(1000, 'x');
    for (int i = 0; bytes.size() < 50 * 1024 * 1024; ++i)
        bytes += "Key_" + QByteArray::number(i) + '=' + value + '\n';
    return bytes;
}

}  // namespace

class TestSettingsStoreOnDisk : public QObject {
    Q_OBJECT
private slots:
    void loadAndSave_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("damaged");
        // What the program loads: Grid_Color, Phase_Color, Wave_Color, Port_Address.
        QTest::addColumn<QStringList>("loaded");
        const QStringList asStored{"255", "65280", "16711680", "COM2"};

        QTest::newRow("stray quote")
            << QByteArray("[settings]\nGrid_Color=255\n\"unterminated=\nPhase_Color=65280\n"
                          "Wave_Color=16711680\nPort_Address=COM2\n[other]\nKeep_Me=yes\n")
            << false << true << asStored;
        QTest::newRow("binary junk")
            << "[settings]\nGrid_Color=255\n" + binaryJunk()
                   + "\nPhase_Color=65280\nWave_Color=16711680\nPort_Address=COM2\n[other]\nKeep_Me=yes\n"
            << false << true << asStored;
        QTest::newRow("wrong types")
            << QByteArray("[settings]\nGrid_Color=255\nPhase_Color=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18)\n"
                          "Wave_Color=1, 2\nPort_Address=@ByteArray(COM2)\n[other]\nKeep_Me=yes\n")
            << false << true << QStringList{"255", "0", "16711680", "COM1"};
        QTest::newRow("50 MB") << hugeStore() << false << false << asStored;
        QTest::newRow("read-only folder") << ourKeys() + "[other]\nKeep_Me=yes\n" << true << false << asStored;
        QTest::newRow("read-only folder, stray quote")
            << QByteArray("[settings]\nGrid_Color=255\nPhase_Color=65280\nWave_Color=16711680\n"
                          "Port_Address=COM2\n\"unterminated=\n[other]\nKeep_Me=yes\n")
            << true << true << asStored;
    }
    void loadAndSave()
    {
        QFETCH(QByteArray, original);
        QFETCH(bool, readOnly);
        QFETCH(bool, damaged);
        QFETCH(QStringList, loaded);

        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("网络分析仪"));
        const QString file = folder + QStringLiteral("/网络分析仪.conf");
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(original), original.size());
        }
        std::optional<ReadOnlyFolder> locked;
        if (readOnly) {
            locked.emplace(top.path(), folder);
            if (!locked->isReadOnly())
                QSKIP("this process writes into a folder without write bits");
        }

        // Start-up: the nine keys load, the store tells its condition.
        platform::QSettingsStore store(folder);
        ui::Preferences prefs;
        ui::LoadSettings(store, prefs);
        QCOMPARE((QStringList{QString::number(prefs.colours.Grid_Color), QString::number(prefs.colours.Phase_Color),
                              QString::number(prefs.colours.Wave_Color), prefs.Port_Address}),
                 loaded);
        const platform::SettingsStoreState state = store.state(kApp);
        QCOMPARE(state.damaged, damaged);
        QCOMPARE(state.writable, !readOnly);
        QCOMPARE(startupNote(state).isEmpty(), !damaged && !readOnly);

        // Exit after a change of colour.
        prefs.colours.Back_Color = 0x123456;
        QCOMPARE(ui::SaveSettings(store, prefs), !readOnly);
        locked.reset();

        const QByteArray saved = readFile(file);
        QVERIFY(saved.contains("[other]\nKeep_Me=yes\n"));
        if (damaged && !readOnly) {
            QCOMPARE(state.backup, file + QStringLiteral(".bak"));
            QCOMPARE(readFile(state.backup), original);
        } else {
            QVERIFY(QDir(folder).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
        }
        if (readOnly) {
            QCOMPARE(saved, original);
            return;
        }
        // A clean store keeps every key it held; ours take the saved values.
        if (!damaged) {
            QMap<QString, QVariant> expected = keysOf(original);
            expected.insert(QStringLiteral("settings/Back_Color"), QStringLiteral("1193046"));
            QCOMPARE(keysOf(saved), expected);
        }
        // The next start finds the store clean, with the change.
        platform::QSettingsStore next(folder);
        ui::Preferences again;
        ui::LoadSettings(next, again);
        QVERIFY(!next.state(kApp).damaged);
        QCOMPARE(again.colours.Back_Color, 0x123456u);
        QCOMPARE(again.colours.Phase_Color, prefs.colours.Phase_Color);
        QCOMPARE(again.Port_Address, prefs.Port_Address);
        QCOMPARE(next.getSetting(kApp, QStringLiteral("other"), QStringLiteral("Keep_Me"), QString()),
                 QStringLiteral("yes"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStoreOnDisk)
#include "tst_settingsstore.moc"
