// The settings store's reading of its file, on arbitrary bytes: each input
// is the store's file, in a folder of its own. The folder and the store's own
// temporary files are on /dev/shm when there is one, so that the run stays
// fast (QSettings syncs what it writes). The store opens it, judges it (a damaged
// file is kept as a .bak holding exactly the bytes found), reads values and
// saves one; a save it says went through must leave a file the next start
// reads cleanly, with the value saved.

#include "platform/qsettingsstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace na;

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_settingsstore: %s\n", what);
    std::abort();
}

const QString kApp = QStringLiteral("网络分析仪");
const QString kSection = QStringLiteral("settings");

QTemporaryDir &Top()
{
    static QTemporaryDir top;
    return top;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (QDir(QStringLiteral("/dev/shm")).exists())
        qputenv("TMPDIR", "/dev/shm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A folder of its own for each input: QSettings keeps what it read of a
    // file for the whole process, by path, and the file of the input before
    // could otherwise stand in for this one.
    static int inputs = 0;
    QDir(Top().filePath(QString::number(inputs))).removeRecursively();
    const QString folder = Top().filePath(QString::number(++inputs));
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + kApp + QStringLiteral(".conf");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            Fail("cannot write the input's file");
    }

    {
        platform::QSettingsStore store(folder);
        const platform::SettingsStoreState state = store.state(kApp);
        if (state.location != file)
            Fail("the store is not where it says");
        if (!state.backup.isEmpty() && ReadAll(state.backup) != bytes)
            Fail("the kept copy is not the file as found");
        for (const char *key : {"Grid_Color", "Wave_Color", "Port_Address", "Cursor_Position"})
            store.getSetting(kApp, kSection, QString::fromLatin1(key), QStringLiteral("none"));
        store.getSetting(kApp, QStringLiteral("standards"), QStringLiteral("1K"), QStringLiteral("none"));
        if (!store.saveSettings(kApp, kSection, {{QStringLiteral("Grid_Color"), QStringLiteral("4210752")}}))
            return 0;
    }
    platform::QSettingsStore next(folder);
    if (next.getSetting(kApp, kSection, QStringLiteral("Grid_Color"), QStringLiteral("none"))
        != QStringLiteral("4210752"))
        Fail("a save that went through is not read back");
    if (next.state(kApp).damaged)
        Fail("the file a save left is damaged at the next start");
    return 0;
}
