#include "support/memorysettingsstore.h"
#include "platform/qsettingsstore.h"
#include "readonlyfolder.h"
#include "support/filesizelimit.h"

#include <QtTest>

#include <sys/stat.h>

using namespace na::platform;

// Doubles as the base name of the file: this name gives 网络分析仪.conf, while another application name
// gives another file in the same folder.
static const QString kApp = QStringLiteral("网络分析仪");
static const QString kSection = QStringLiteral("settings");

namespace {

// Gives the marker "<missing>" when the file cannot be opened, so that a comparison can tell an
// absent file from an empty one, which gives an empty array. readOnlyStore expects the marker for
// its rows without a file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// A store folder inside a temporary folder, with the file of kApp.
struct StoreFolder {
    // Has to stay the first member: folder is built from it and file from folder, in the order of
    // declaration. Its destructor removes the whole tree, so the paths are good only while the
    // StoreFolder lives.
    QTemporaryDir top;
    // Only a path at first. The folder itself appears with write() or with a store's first save,
    // which missingFolderIsMadeOnSave depends on.
    QString folder = top.filePath(QStringLiteral("网络分析仪"));
    QString file = folder + QStringLiteral("/网络分析仪.conf");

    // Replaces the store file with exactly these bytes. A failed check in here marks the test as
    // failed but returns only from write(), so the calling test runs on.
    void write(const QByteArray &bytes) const
    {
        // Succeeds as well when the folder is already there, so a test may call write() several
        // times.
        QDir().mkpath(folder);
        QFile f(file);
        // Opened without text translation: CRLF ends, zero bytes and broken UTF-8 must reach the
        // disk as given.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QStringList backups() const
    {
        return QDir(folder).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    }
};

// A store whose one fault sits between keys of ours and another group.
QByteArray storeWithFault(const QByteArray &fault)
{
    // The fault brings its own line end. Grid_Color stands before it, Phase_Color after it and
    // Keep_Me in another group, so a reader that loses lines to the fault shows it by which of the
    // three values is gone.
    return "[settings]\nGrid_Color=255\n" + fault + "Phase_Color=65280\n[other]\nKeep_Me=yes\n";
}

// Over 4 MB of other keys, in a group of their own.
QByteArray largeBulk()
{
    // The header closes any group before the bulk. Text placed after the bulk needs a header of
    // its own, or its keys would belong to [bulk].
    QByteArray bulk = "[bulk]\n";
    const QByteArray value(100, 'x');
    // The extra 4096 bytes put the bulk above 4 MB by itself, whatever small block a test adds.
    // Lines run from 107 bytes (Key_7) to 111 bytes (five digits), which makes about 37,900 of
    // them.
    for (int i = 0; bulk.size() < 4 * 1024 * 1024 + 4096; ++i)
        bulk += "Key_" + QByteArray::number(i) + '=' + value + '\n';
    return bulk;
}

}  // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here ends the whole run before the first test, so no test can fall back on the
        // user's real settings when the temporary folder could not be made.
        QVERIFY(m_home.isValid());
        // Keep the user's own store out of reach: before any path is looked up.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    }

    void roundTrip_data()
    {
        // The rows share one file under m_home and each starts by expecting its key to be absent,
        // so a key may be used in one row only.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("colour as decimal text") << "Back_Color" << "16777215";
        QTest::newRow("negative colour text") << "Grid_Color" << "-1";
        QTest::newRow("zero") << "Point_Color" << "0";
        QTest::newRow("port name") << "Port_Address" << "COM2";
        // The words must come back as written, capital letter included, and not as a boolean's own
        // spelling.
        QTest::newRow("truth value True") << "Always_Top" << "True";
        QTest::newRow("truth value False") << "Mid_Line_Color" << "False";
        // A bare comma makes QSettings read a list, and blanks at the ends of an unquoted value
        // are dropped. The text must survive both.
        QTest::newRow("text with comma and blanks") << "Wave_Color" << " 1, 2 ";
        QTest::newRow("empty text stays empty, not the default") << "Phase_Color" << "";
    }
    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QSettingsStore store;
        // Expects a key nobody has stored yet. This test therefore has to run before fileOnDisk,
        // which saves Back_Color into the same file.
        QCOMPARE(store.getSetting(kApp, kSection, key, "default"), QStringLiteral("default"));
        QVERIFY(store.saveSetting(kApp, kSection, key, value));
        QCOMPARE(store.getSetting(kApp, kSection, key, "default"), value);
        // A second store asks while the first still lives, so the save must be visible at once and
        // not only after the first store is destroyed.
        QCOMPARE(QSettingsStore().getSetting(kApp, kSection, key, "default"), value);
    }

    // The file a user would find: $XDG_CONFIG_HOME/网络分析仪/网络分析仪.conf,
    // group [settings], plain text values.
    void fileOnDisk()
    {
        QSettingsStore store;
        QCOMPARE(store.fileName(kApp), m_home.filePath(QStringLiteral("网络分析仪/网络分析仪.conf")));
        store.saveSetting(kApp, kSection, "Back_Color", "16777215");
        store.saveSetting(kApp, kSection, "Always_Top", "True");
        // Reads the raw file instead of asking a store, so the check covers the layout on disk and
        // not just what the store can read back.
        QFile file(m_home.filePath(QStringLiteral("网络分析仪/网络分析仪.conf")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const qsizetype group = lines.indexOf(QStringLiteral("[settings]"));
        QVERIFY(group >= 0);
        // indexOf compares whole lines and gives -1 for an absent one. With group known to be 0 or
        // more, this one comparison covers both presence and position. Lines from roundTrip may
        // stand in between.
        QVERIFY(lines.indexOf(QStringLiteral("Back_Color=16777215")) > group);
        QVERIFY(lines.indexOf(QStringLiteral("Always_Top=True")) > group);
    }

    void applicationNameChoosesTheFile()
    {
        QSettingsStore store;
        store.saveSetting(QStringLiteral("其它程序"), kSection, "Back_Color", "1");
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("网络分析仪/其它程序.conf"))));
        // Asks for a section other than kSection because, after the tests above, Back_Color does
        // exist in the [settings] group of kApp.
        QCOMPARE(store.getSetting(kApp, QStringLiteral("other"), "Back_Color", "none"), QStringLiteral("none"));
        QCOMPARE(store.getSetting(QStringLiteral("其它程序"), kSection, "Back_Color", "none"), QStringLiteral("1"));
    }

    // The nine values go in with one save; a later reader sees all of them.
    void batchSaveStoresEveryValueInOrder()
    {
        StoreFolder dir;
        QSettingsStore store(dir.folder);
        const SettingsStore::Values values{{"Back_Color", "1"}, {"Port_Address", "COM2"}, {"Always_Top", "False"}};
        QVERIFY(store.saveSettings(kApp, kSection, values));
        // Built while the first store is still alive, so the values must have reached the file by
        // the time saveSettings returned.
        QSettingsStore later(dir.folder);
        for (const auto &[key, text] : values)
            QCOMPARE(later.getSetting(kApp, kSection, key, "none"), text);
        QVERIFY(!later.state(kApp).damaged);
    }

    // A save that changes nothing does not rewrite the file: exit stays fast
    // with a large store, and a hand note in it stays.
    void unchangedValuesLeaveTheFileAlone()
    {
        StoreFolder dir;
        // The note works as a marker: QSettings does not carry comments over when it writes a
        // file, so the line survives only as long as the file is left alone.
        const QByteArray original = "; kept by hand\n[settings]\nBack_Color=1\nPort_Address=COM2\n";
        dir.write(original);
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "0"), QStringLiteral("1"));
        QVERIFY(store.saveSettings(kApp, kSection, {{"Back_Color", "1"}, {"Port_Address", "COM2"}}));
        QCOMPARE(readFile(dir.file), original);
        // One changed value out of two is enough for a write. This small file is rewritten whole,
        // which the vanished note shows below, whereas a large one is edited in place.
        QVERIFY(store.saveSettings(kApp, kSection, {{"Back_Color", "2"}, {"Port_Address", "COM2"}}));
        QCOMPARE(QSettingsStore(dir.folder).getSetting(kApp, kSection, "Back_Color", "0"), QStringLiteral("2"));
        QVERIFY(!readFile(dir.file).contains("kept by hand"));
        QVERIFY(dir.backups().isEmpty());
    }

    // A large store (over 4 MB) has its lines of ours edited in place, with
    // the text QSettings itself writes for them; every other byte stays.
    void largeStoreIsEditedInPlace_data()
    {
        // Each row meets the same save, Back_Color=2 and Port_Address=a, b. The second is expected
        // in quotes, since QSettings would read a bare a, b as a list of two. Keys the save does
        // not name must stay as they are.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("bulkFirst");   // the bulk of other keys before our lines
        QTest::newRow("lines replaced where they stand")
            << QByteArray("[settings]\nBack_Color=1\nPort_Address=COM1\nAlways_Top=True\n")
            << QByteArray("[settings]\nBack_Color=2\nPort_Address=\"a, b\"\nAlways_Top=True\n") << false;
        // The new line goes directly under Back_Color, ahead of the blank line and the note, and
        // into the first of the two [settings] blocks. The second block keeps its bytes.
        QTest::newRow("missing key after the last key of the first block")
            << QByteArray("[settings]\nBack_Color=1\n\n; note\n[other]\nx=1\n[settings]\nWave_Color=3\n")
            << QByteArray("[settings]\nBack_Color=2\nPort_Address=\"a, b\"\n\n; note\n[other]\nx=1\n"
                          "[settings]\nWave_Color=3\n")
            << false;
        // The file holds nothing but the bulk, which ends with its own line end. The leading line
        // end in the expected text is thus a blank line between the groups.
        QTest::newRow("no group yet: a new block at the end")
            << QByteArray() << QByteArray("\n[settings]\nBack_Color=2\nPort_Address=\"a, b\"\n") << true;
        // The bulk uses bare LF, so the file has mixed line ends. A replaced line must keep the
        // end it had, not one chosen for the whole file.
        QTest::newRow("CRLF line ends stay")
            << QByteArray("[settings]\r\nBack_Color=1\r\nPort_Address=COM1\r\n")
            << QByteArray("[settings]\r\nBack_Color=2\r\nPort_Address=\"a, b\"\r\n") << false;
        // Only the replaced lines lose their blanks, because they are written anew as key=value.
        QTest::newRow("blanks around the key")
            << QByteArray("[settings]\nBack_Color = 1\n  Port_Address=COM1\n")
            << QByteArray("[settings]\nBack_Color=2\nPort_Address=\"a, b\"\n") << false;
        // The foreign Back_Color stands first, so a search by key without regard to the group
        // would change the 9.
        QTest::newRow("the same key in another group is not ours")
            << QByteArray("[other]\nBack_Color=9\n[settings]\nBack_Color=1\nPort_Address=COM1\n")
            << QByteArray("[other]\nBack_Color=9\n[settings]\nBack_Color=2\nPort_Address=\"a, b\"\n") << false;
        // The bulk goes in front so that the file really stops after COM1. The replaced line gains
        // the line end it lacked.
        QTest::newRow("last line without its end")
            << QByteArray("[settings]\nBack_Color=1\nPort_Address=COM1")
            << QByteArray("[settings]\nBack_Color=2\nPort_Address=\"a, b\"\n") << true;
    }
    void largeStoreIsEditedInPlace()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, bulkFirst);
        const QByteArray bulk = largeBulk();
        StoreFolder dir;
        dir.write(bulkFirst ? bulk + before : before + bulk);
        QSettingsStore store(dir.folder);
        QVERIFY(!store.state(kApp).damaged);
        QVERIFY(store.saveSettings(kApp, kSection, {{"Back_Color", "2"}, {"Port_Address", "a, b"}}));
        // Compares the file of over 4 MB byte for byte, so a change anywhere in the bulk fails the
        // row as well.
        QCOMPARE(readFile(dir.file), bulkFirst ? bulk + after : after + bulk);
        QCOMPARE(store.getSetting(kApp, kSection, "Port_Address", "none"), QStringLiteral("a, b"));
        QSettingsStore next(dir.folder);
        QVERIFY(!next.state(kApp).damaged);
        QCOMPARE(next.getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("2"));
        // Takes one key from the bulk to show that the other group still parses after the edit,
        // not only that its bytes are there.
        QCOMPARE(next.getSetting(kApp, "bulk", "Key_7", "none"), QString(100, QLatin1Char('x')));
    }

    // A disk that fills while the store is saved: it stays as it was, the
    // save fails and the note says so. A small store is written as QSettings
    // writes it, a large one edited in place; either goes through the one
    // writer (QSettings's own save renames a short write into place).
    void fullDiskKeepsTheStoreWhole_data()
    {
        QTest::addColumn<QByteArray>("bulk");
        QTest::addColumn<int>("room");  // bytes a file may take, below the store's size
        QByteArray small = "[bulk]\n";
        for (int i = 0; i < 100; ++i)
            small += "Key_" + QByteArray::number(i) + "=xxxxxxxxxx\n";
        QTest::newRow("small store") << small << 200;
        QTest::newRow("large store, edited in place") << largeBulk() << 1024 * 1024;
    }
    void fullDiskKeepsTheStoreWhole()
    {
        QFETCH(QByteArray, bulk);
        QFETCH(int, room);
        StoreFolder dir;
        const QByteArray before = "[settings]\nBack_Color=1\n" + bulk;
        dir.write(before);
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("1"));
        bool saved = true;
        {
            FileSizeLimit full{rlim_t(room)};
            QVERIFY(full.active());
            saved = store.saveSettings(kApp, kSection, {{"Back_Color", "2"}});
        }
        QVERIFY(!saved);
        QVERIFY(!saveFailedNote(store.state(kApp)).isEmpty());
        QCOMPARE(readFile(dir.file), before);
        QCOMPARE(QDir(dir.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("网络分析仪.conf")});
        QCOMPARE(QSettingsStore(dir.folder).getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("1"));
    }

    // A store that is no regular file is never read (a link to /dev/zero
    // would be read without end, a FIFO waited on for ever) nor written: the
    // defaults stand and the note says the store cannot be saved.
    void storeThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("FIFO nobody writes") << "fifo";
    }
    void storeThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        StoreFolder dir;
        QVERIFY(QDir().mkpath(dir.folder));
        if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.file));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(dir.file).constData(), 0600), 0);
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "0"), QStringLiteral("0"));
        const SettingsStoreState state = store.state(kApp);
        QVERIFY(state.damaged);
        QVERIFY(!state.writable);
        QVERIFY(!startupNote(state).isEmpty());
        QVERIFY(!store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QVERIFY(!QFileInfo(dir.file).isFile());  // left as it was
        QVERIFY(dir.backups().isEmpty());
    }

    // An escaped group name may be ours in disguise: QSettings writes that
    // file, and the next start finds our key once.
    void largeStoreWithAnEscapedGroupName()
    {
        StoreFolder dir;
        // %73 is the escape for the letter s, so QSettings reads this group as settings although
        // the text differs. An edit that looked for the plain header would append a second
        // [settings] block and give Back_Color twice, which counts as damage at the next start.
        dir.write("[%73ettings]\nBack_Color=1\n" + largeBulk());
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("1"));
        QVERIFY(store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QSettingsStore next(dir.folder);
        QVERIFY(!next.state(kApp).damaged);
        QCOMPARE(next.getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("2"));
    }

    // What QSettings reads whole is not damage: no copy, no note.
    void cleanStoresAreNotDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("comments and blank lines")
            << QByteArray("; note\n\n[settings]\n  ; indented note\nBack_Color=1\n\n") << "Back_Color" << "1";
        QTest::newRow("CRLF line ends") << QByteArray("[settings]\r\nBack_Color=1\r\n") << "Back_Color" << "1";
        QTest::newRow("quoted text with comma") << QByteArray("[settings]\nPort_Address=\"a, b\"\n")
                                                << "Port_Address" << "a, b";
        // On disk the value is say \"hi\" with backslashes; the doubled escapes here are for the
        // C++ literal.
        QTest::newRow("escaped quote") << QByteArray("[settings]\nPort_Address=say \\\"hi\\\"\n")
                                       << "Port_Address" << "say \"hi\"";
        QTest::newRow("Chinese text") << QByteArray("[settings]\nPort_Address=串口一\n") << "Port_Address"
                                      << "串口一";
        // A file of no bytes is sound. It has no keys, so the default "none" comes back.
        QTest::newRow("empty file") << QByteArray() << "Back_Color" << "none";
    }
    void cleanStoresAreNotDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(QString, value);
        StoreFolder dir;
        dir.write(bytes);
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, key, "none"), value);
        // Taken after the read, so damage noticed only while fetching the key would show here too.
        const SettingsStoreState s = store.state(kApp);
        QVERIFY(!s.damaged);
        QVERIFY(s.writable);
        QCOMPARE(startupNote(s), QString());
        // Loading and reading alone must not touch the file.
        QCOMPARE(readFile(dir.file), bytes);
        QVERIFY(dir.backups().isEmpty());
    }

    // Every text QSettings writes, however awkward, reads back clean.
    void whatTheStoreWritesReadsClean()
    {
        StoreFolder dir;
        // Each value holds something the INI format gives a meaning to: quotes, a list comma, a
        // backslash at the end that could join the next line, line breaks, comment and section
        // signs, outer blanks, and the @ that QSettings uses to mark typed values. Taking any of
        // these for damage would raise a false alarm after an ordinary save.
        const SettingsStore::Values values{
            {"Port_Address", "\"quoted\""}, {"Back_Color", "a, b"}, {"Grid_Color", "back\\slash\\"},
            {"Wave_Color", "line\nbreak\r\ttab"}, {"Point_Color", "中文；全角"}, {"Phase_Color", ";=#[x]"},
            {"Mid_Line_Color", "  blanks  "}, {"Always_Top", "@at sign"}, {"Phase_Zero_Color", ""}};
        // The temporary store is gone after this statement, so the one below has to start from the
        // file.
        QVERIFY(QSettingsStore(dir.folder).saveSettings(kApp, kSection, values));
        QSettingsStore store(dir.folder);
        for (const auto &[key, text] : values)
            QCOMPARE(store.getSetting(kApp, kSection, key, "none"), text);
        QVERIFY(!store.state(kApp).damaged);
        QVERIFY(dir.backups().isEmpty());
    }

    // QSettings reads a file again only when its size or its time changed,
    // and the clock of tmpfs moves in steps of milliseconds: quick saves of
    // values of one length must still each read back (without the store's
    // care most of them read the value before).
    void quickSavesOfOneLengthReadBack()
    {
        if (!QDir(QStringLiteral("/dev/shm")).exists())
            QSKIP("no tmpfs at /dev/shm");
        // The store and its working copies on tmpfs: saves come quickly.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", "/dev/shm");
        const auto restore = qScopeGuard([&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
        QTemporaryDir top;
        QVERIFY(top.isValid());
        QSettingsStore store(top.path());
        QStringList wrong;
        for (int value = 1000000; value < 1000200; ++value) {
            const QString text = QString::number(value);
            QVERIFY(store.saveSettings(kApp, kSection, {{"Grid_Color", text}}));
            const QString read = store.getSetting(kApp, kSection, "Grid_Color", "none");
            if (read != text)
                wrong << text + " read as " + read;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(", ")));
        QCOMPARE(QSettingsStore(top.path()).getSetting(kApp, kSection, "Grid_Color", "none"), QStringLiteral("1000199"));
    }

    // A key QSettings reads but writes as a line it cannot read back (a key
    // of slashes alone comes out as "\=", its "=" then escaped): the save
    // leaves that line out, so the next start finds the store clean and
    // keeps no copy.
    void keyQSettingsCannotWriteBackIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty value: written as \\=") << QByteArray("//=");
        QTest::newRow("value with '=': written as \\=\"=x\"") << QByteArray("//==x");
    }
    void keyQSettingsCannotWriteBackIsLeftOut()
    {
        QFETCH(QByteArray, line);
        StoreFolder dir;
        dir.write(line + "\n[settings]\nBack_Color=1\n");
        QVERIFY(QSettingsStore(dir.folder).saveSettings(kApp, kSection, {{"Grid_Color", "255"}}));
        QVERIFY2(!readFile(dir.file).contains("\\="), readFile(dir.file).constData());
        QSettingsStore next(dir.folder);
        QVERIFY(!next.state(kApp).damaged);
        QCOMPARE(next.getSetting(kApp, kSection, "Grid_Color", "none"), QStringLiteral("255"));
        QCOMPARE(next.getSetting(kApp, kSection, "Back_Color", "none"), QStringLiteral("1"));
        QVERIFY(dir.backups().isEmpty());
    }

    // Bytes QSettings would drop or let swallow the lines after them: the
    // original is copied beside the file before anything is written, and
    // every line that can be read still loads.
    void damagedStoreIsKeptBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("stray quote swallows the keys after it") << storeWithFault("\"unterminated=\n");
        QTest::newRow("quote left open in a value") << storeWithFault("Wave_Color=\"abc\n");
        QTest::newRow("control bytes") << storeWithFault(QByteArray("\x01\x02junk\x00=\x7f\n", 10));
        QTest::newRow("text that is not UTF-8") << storeWithFault("Port_Address=COM\xff\xfe\n");
        QTest::newRow("line that is no key") << storeWithFault("junk without equals\n");
        QTest::newRow("section left open (a format error)") << storeWithFault("[broken\n");
        QTest::newRow("backslash joins the next line") << storeWithFault("Port_Address=C:\\\n");
        QTest::newRow("key given twice") << storeWithFault("Wave_Color=1\nWave_Color=2\n");
    }
    void damagedStoreIsKeptBeforeAnythingIsWritten()
    {
        QFETCH(QByteArray, bytes);
        StoreFolder dir;
        dir.write(bytes);
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QVERIFY(QFile::setPermissions(dir.file, ownerOnly));  // as QSettings makes the store
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Grid_Color", "none"), QStringLiteral("255"));
        QCOMPARE(store.getSetting(kApp, kSection, "Phase_Color", "none"), QStringLiteral("65280"));
        QCOMPARE(store.getSetting(kApp, "other", "Keep_Me", "none"), QStringLiteral("yes"));
        const SettingsStoreState s = store.state(kApp);
        QVERIFY(s.damaged);
        QVERIFY(s.writable);
        QCOMPARE(s.backup, dir.file + QStringLiteral(".bak"));
        QCOMPARE(readFile(s.backup), bytes);
        QCOMPARE(QFile::permissions(s.backup), ownerOnly);  // no more readable than the store
        QCOMPARE(startupNote(s), QStringLiteral("设置文件已损坏，原文件已备份为 ") + s.backup);

        // The save rewrites the file even with our values unchanged; the next
        // start finds it clean.
        QVERIFY(store.saveSettings(kApp, kSection, {{"Grid_Color", "255"}}));
        QSettingsStore next(dir.folder);
        QVERIFY(!next.state(kApp).damaged);
        QCOMPARE(next.getSetting(kApp, "other", "Keep_Me", "none"), QStringLiteral("yes"));
        QCOMPARE(next.getSetting(kApp, kSection, "Phase_Color", "none"), QStringLiteral("65280"));
        QCOMPARE(next.getSetting(kApp, kSection, "Grid_Color", "none"), QStringLiteral("255"));
        QCOMPARE(dir.backups(), QStringList{"网络分析仪.conf.bak"});
        QCOMPARE(readFile(s.backup), bytes);
    }

    // A value of ours that is not text reads as the default; the original
    // is kept first, also when the key is written before it is read.
    void valueThatIsNotText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("readFirst");
        // QSettings gives typed values for text that begins with such an @ mark, and a string list
        // for text with a bare comma. Neither is a plain text setting.
        QTest::newRow("bytes, read") << QByteArray("@ByteArray(COM2)") << true;
        QTest::newRow("list, read") << QByteArray("COM1, COM2") << true;
        QTest::newRow("variant of no known type, read") << QByteArray("@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x18)") << true;
        QTest::newRow("rectangle, read") << QByteArray("@Rect(1 2 3 4)") << true;
        // Without a read first, the save itself has to notice that it is about to replace a value
        // that is not text.
        QTest::newRow("list, written without a read") << QByteArray("COM1, COM2") << false;
    }
    void valueThatIsNotText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, readFirst);
        StoreFolder dir;
        const QByteArray bytes = "[settings]\nPort_Address=" + stored + "\nBack_Color=5\n[other]\nKeep_Me=yes\n";
        dir.write(bytes);
        QSettingsStore store(dir.folder);
        if (readFirst) {
            QCOMPARE(store.getSetting(kApp, kSection, "Port_Address", "COM1"), QStringLiteral("COM1"));
            // The neighbouring key still loads: one value of the wrong kind does not cost the rest
            // of the group.
            QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "0"), QStringLiteral("5"));
        }
        QVERIFY(store.saveSettings(kApp, kSection, {{"Port_Address", "COM3"}}));
        const SettingsStoreState s = store.state(kApp);
        QVERIFY(s.damaged);
        // The copy must hold the old value of Port_Address, so it has to be made before the save
        // replaces that value with COM3.
        QCOMPARE(readFile(s.backup), bytes);
        QSettingsStore next(dir.folder);
        QCOMPARE(next.getSetting(kApp, kSection, "Port_Address", "none"), QStringLiteral("COM3"));
        QCOMPARE(next.getSetting(kApp, "other", "Keep_Me", "none"), QStringLiteral("yes"));
    }

    void earlierCopiesAreNeverOverwritten()
    {
        StoreFolder dir;
        dir.write("[settings]\nolder copy\n");
        // Takes the plain .bak name with different content, so the copies made below have to find
        // other names.
        QVERIFY(QFile::rename(dir.file, dir.file + ".bak"));
        // The name carries eight digits, a dash and six digits. The optional number after them
        // covers two copies made within the same second.
        const QRegularExpression dated(QStringLiteral("^网络分析仪\\.conf\\.\\d{8}-\\d{6}(-\\d+)?\\.bak$"));

        const QByteArray first = storeWithFault("\"first=\n");
        dir.write(first);
        // Asking for the state is enough to load the file and make the copy; no read or save is
        // needed.
        const QString firstCopy = QSettingsStore(dir.folder).state(kApp).backup;
        QVERIFY2(dated.match(QFileInfo(firstCopy).fileName()).hasMatch(), qPrintable(firstCopy));

        // Damaged again (within the same second or not): a third name.
        const QByteArray second = storeWithFault("\"second=\n");
        // The content must differ from both earlier copies, because a copy with the same bytes
        // would be used again, as sameCopyServesAgain shows.
        dir.write(second);
        const QString secondCopy = QSettingsStore(dir.folder).state(kApp).backup;
        QVERIFY2(dated.match(QFileInfo(secondCopy).fileName()).hasMatch(), qPrintable(secondCopy));
        QVERIFY(secondCopy != firstCopy);

        QCOMPARE(dir.backups().size(), 3);
        QCOMPARE(readFile(dir.file + ".bak"), QByteArray("[settings]\nolder copy\n"));
        QCOMPARE(readFile(firstCopy), first);
        QCOMPARE(readFile(secondCopy), second);
    }

    // A damaged file that could not be rewritten last time: its copy from
    // then serves again, no new one is made at each start.
    void sameCopyServesAgain()
    {
        StoreFolder dir;
        const QByteArray bytes = storeWithFault("\"unterminated=\n");
        dir.write(bytes);
        // Places a copy with equal bytes under the plain name. The store has to compare content
        // here, since going by the name alone would lead to a dated second copy.
        QFile::copy(dir.file, dir.file + ".bak");
        QCOMPARE(QSettingsStore(dir.folder).state(kApp).backup, dir.file + ".bak");
        QCOMPARE(dir.backups(), QStringList{"网络分析仪.conf.bak"});
    }

    // When no copy can be made (here the name is taken by a broken link),
    // the damaged file is never written, though its folder takes files.
    void damagedStoreWithoutACopyIsNeverWritten()
    {
        StoreFolder dir;
        const QByteArray bytes = storeWithFault("\"unterminated=\n");
        dir.write(bytes);
        // The link points into a folder that does not exist. A check for existence follows the
        // link and finds nothing, yet the name is taken and no file can be created through it.
        QVERIFY(QFile::link(dir.folder + "/nowhere/a", dir.file + ".bak"));
        QSettingsStore store(dir.folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Grid_Color", "none"), QStringLiteral("255"));
        const SettingsStoreState s = store.state(kApp);
        QVERIFY(s.damaged);
        QCOMPARE(s.backup, QString());
        // Not writable here means the store refuses, not that the disk does: the folder itself
        // accepts files.
        QVERIFY(!s.writable);
        QCOMPARE(startupNote(s), QStringLiteral("设置文件已损坏且无法备份，退出时不会保存设置。"));
        QVERIFY(!store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QCOMPARE(readFile(dir.file), bytes);
        QCOMPARE(saveFailedNote(store.state(kApp)),
                 QStringLiteral("网络分析仪：设置文件已损坏且无法备份，设置未保存：") + dir.file);
    }

    // Nothing can be saved: the state says so before the save, the save
    // fails and the file stays as it was.
    void readOnlyStore_data()
    {
        QTest::addColumn<QByteArray>("bytes");     // empty: no file
        QTest::addColumn<bool>("inMissingFolder");  // the store folder does not exist yet
        QTest::addColumn<QString>("backColour");  // as read from the store
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("savesOnceWritable");  // a later save, with the folder writable again
        // Only the start of the note. The file's path follows it and is checked on its own through
        // s.location.
        const QString notWritable = QStringLiteral("设置文件不可写，退出时无法保存设置：");
        QTest::newRow("file in a read-only folder")
            << QByteArray("[settings]\nBack_Color=1\n") << false << "1" << notWritable << true;
        QTest::newRow("no file in a read-only folder") << QByteArray() << false << "0" << notWritable << true;
        QTest::newRow("folder to be made in a read-only folder")
            << QByteArray() << true << "0" << notWritable << true;
        // The refusal outlasts the cause: even with write access back, this store saves nothing,
        // because it holds a damaged file without a copy.
        QTest::newRow("damaged file in a read-only folder: no copy, no write")
            << storeWithFault("Back_Color=1\n\"unterminated=\n") << false << "1"
            << QStringLiteral("设置文件已损坏且无法备份，退出时不会保存设置。") << false;
    }
    void readOnlyStore()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inMissingFolder);
        QFETCH(QString, backColour);
        QFETCH(QString, note);
        QFETCH(bool, savesOnceWritable);
        StoreFolder dir;
        // Has to exist before the write permission is taken away, as nothing can be created in it
        // afterwards.
        QDir().mkpath(dir.folder);
        if (!bytes.isEmpty())
            dir.write(bytes);
        const QString folder = inMissingFolder ? dir.folder + QStringLiteral("/inner") : dir.folder;
        const QString file = folder + QStringLiteral("/网络分析仪.conf");
        // Held in an optional so that reset() can end the read-only phase in the middle of the
        // test while the store lives on.
        std::optional<ReadOnlyFolder> readOnly(std::in_place, dir.top.path(), dir.folder);
        // A process with root rights ignores the write bits, so the case cannot be set up there
        // and is skipped.
        if (!readOnly->isReadOnly())
            QSKIP("this process writes into a folder without write bits");
        QSettingsStore store(folder);
        QCOMPARE(store.getSetting(kApp, kSection, "Back_Color", "0"), backColour);
        const SettingsStoreState s = store.state(kApp);
        QVERIFY(!s.writable);
        QCOMPARE(s.location, file);
        QVERIFY2(startupNote(s).startsWith(note), qPrintable(startupNote(s)));
        QVERIFY(!store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QVERIFY(!saveFailedNote(store.state(kApp)).isEmpty());
        QCOMPARE(readFile(file), bytes.isEmpty() ? QByteArray("<missing>") : bytes);
        QVERIFY(dir.backups().isEmpty());

        // The same store object is used again, so it must judge write access anew at the save and
        // not rely on what it found at the start.
        readOnly.reset();
        QCOMPARE(store.saveSettings(kApp, kSection, {{"Back_Color", "3"}}), savesOnceWritable);
        QCOMPARE(QSettingsStore(folder).getSetting(kApp, kSection, "Back_Color", "0"),
                 savesOnceWritable ? QStringLiteral("3") : backColour);
    }

    // A folder that does not exist yet is made by the first save.
    void missingFolderIsMadeOnSave()
    {
        StoreFolder dir;
        const QString folder = dir.folder + QStringLiteral("/a/b");
        QSettingsStore store(folder);
        // Only the top folder exists at this point. The store must look past the missing levels to
        // say that a save will work.
        QVERIFY(store.state(kApp).writable);
        QVERIFY(store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QCOMPARE(QSettingsStore(folder).getSetting(kApp, kSection, "Back_Color", "0"), QStringLiteral("2"));
    }

    void notesSayWhatHappened_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("startup");
        QTest::addColumn<QString>("exit");
        const QString file = QStringLiteral("/home/u/.config/网络分析仪/网络分析仪.conf");
        // The exit note does not depend on the writable flag: this row has it set and still
        // expects the text for a failed save.
        QTest::newRow("sound") << false << "" << true << "" << "网络分析仪：设置未能保存，" + file + " 不可写。";
        QTest::newRow("damaged, copy kept")
            << true << file + ".bak" << true << "设置文件已损坏，原文件已备份为 " + file + ".bak"
            << "网络分析仪：设置未能保存，" + file + " 不可写。";
        QTest::newRow("not writable")
            << false << "" << false << "设置文件不可写，退出时无法保存设置：" + file
            << "网络分析仪：设置未能保存，" + file + " 不可写。";
        // Both messages apply, so they are joined in one line with a single blank between them,
        // damage first.
        QTest::newRow("damaged, copy kept, file not writable")
            << true << file + ".bak" << false
            << "设置文件已损坏，原文件已备份为 " + file + ".bak 设置文件不可写，退出时无法保存设置：" + file
            << "网络分析仪：设置未能保存，" + file + " 不可写。";
        // An empty backup path together with damaged selects the wording for a failed copy. The
        // plain message about write access is then left out, although writable is false.
        QTest::newRow("damaged, no copy could be made")
            << true << "" << false << "设置文件已损坏且无法备份，退出时不会保存设置。"
            << "网络分析仪：设置文件已损坏且无法备份，设置未保存：" + file;
    }
    void notesSayWhatHappened()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, backup);
        QFETCH(bool, writable);
        QFETCH(QString, startup);
        QFETCH(QString, exit);
        // Must equal the path in notesSayWhatHappened_data, since the expected texts contain it.
        const QString file = QStringLiteral("/home/u/.config/网络分析仪/网络分析仪.conf");
        const SettingsStoreState s{damaged, backup, writable, file};
        QCOMPARE(startupNote(s), startup);
        QCOMPARE(saveFailedNote(s), exit);
    }

    void memoryStoreRecordsInOrder()
    {
        MemorySettingsStore store;
        // A seeded value counts as already stored: it is readable, but appears neither in
        // writtenKeys() nor in storeWrites().
        store.seed(kApp, kSection, "Port_Address", "COM2");
        QCOMPARE(store.getSetting(kApp, kSection, "Port_Address", "COM1"), QStringLiteral("COM2"));
        QCOMPARE(store.getSetting(kApp, kSection, "Always_Top", "True"), QStringLiteral("True"));
        store.saveSetting(kApp, kSection, "Back_Color", "255");
        store.saveSettings(kApp, kSection, {{"Always_Top", "False"}, {"Grid_Color", "1"}});
        QCOMPARE(store.writtenKeys(), (QStringList{"Back_Color", "Always_Top", "Grid_Color"}));
        // Counts saves, not keys: one saveSetting and one saveSettings with two keys make 2.
        QCOMPARE(store.storeWrites(), 2);
        QCOMPARE(store.reads().size(), 2);
        // A read is recorded with the value handed out, so the default counts too: Always_Top was
        // not stored yet and gave "True".
        QCOMPARE(store.reads()[1].value, QStringLiteral("True"));
        QCOMPARE(store.value(kApp, kSection, "Always_Top"), std::optional<QString>("False"));
        QCOMPARE(store.value(kApp, "other", "Always_Top"), std::nullopt);
    }

    void memoryStoreSetNotWritableKeepsItsValues()
    {
        MemorySettingsStore store;
        store.seed(kApp, kSection, "Back_Color", "1");
        // Sets damaged to false, the backup to empty and writable to false; the last field is the
        // location. Values seeded before stay readable.
        store.setState({false, {}, false, QStringLiteral("内存")});
        QVERIFY(!store.saveSettings(kApp, kSection, {{"Back_Color", "2"}}));
        QCOMPARE(store.value(kApp, kSection, "Back_Color"), std::optional<QString>("1"));
        QVERIFY(!store.state(kApp).writable);
    }

private:
    // Lives as long as the test object, because the environment variable set in initTestCase
    // points into it.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_qsettingsstore.moc"
