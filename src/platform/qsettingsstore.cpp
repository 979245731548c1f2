#include "platform/qsettingsstore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <tuple>

namespace na::platform {

struct QSettingsStore::Opened {
    std::unique_ptr<QSettings> settings;
    SettingsStoreState state;
};

namespace {

// Whether this process may write `path` (for a folder: make files in it).
// The effective ids decide, as they do for the write itself.
bool mayWrite(const QString &path, bool folder)
{
#ifdef Q_OS_UNIX
    const int mode = folder ? (W_OK | X_OK) : W_OK;
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
#else
    Q_UNUSED(folder);
    return QFileInfo(path).isWritable();
#endif
}

// What tells one file at a path from another: QSettings saves a new file
// and renames it over the old one.
auto fileStamp(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::tuple<qint64, qint64, qint64, qint64>(-1, 0, 0, 0);
    return std::tuple<qint64, qint64, qint64, qint64>(qint64(st.st_ino), qint64(st.st_size),
                                                      qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec));
#else
    const QFileInfo info(path);
    return std::tuple<qint64, qint64, qint64, qint64>(info.exists() ? 0 : -1, info.size(),
                                                      info.lastModified().toMSecsSinceEpoch(), 0);
#endif
}

// QSettings replaces the file through a new file in its folder (and makes a
// missing folder), so the file and the nearest folder that exists must take a
// write.
bool canWrite(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists() && !mayWrite(file, false))
        return false;
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
    return mayWrite(folder, true);
}

// Unescaped double quotes of an INI line. QSettings's reader takes a quote
// as the start of a text that runs, across lines, to the next quote.
int quotesIn(QByteArrayView line)
{
    int quotes = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            ++quotes;
    }
    return quotes;
}

enum class LineKind { Blank, Section, Key, Faulty };

// A line as QSettings's INI reader takes it. Faulty: a line it drops or lets
// swallow the lines after it (control bytes, text that is not UTF-8, a
// section left open, no '=', a stray quote, a backslash that joins the next
// line).
LineKind classify(QByteArrayView line)
{
    for (const char c : line) {
        const uchar u = uchar(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return LineKind::Faulty;
    }
    if (!line.isValidUtf8())
        return LineKind::Faulty;
    const QByteArrayView text = line.trimmed();
    if (text.isEmpty() || text.startsWith(';'))
        return LineKind::Blank;
    if (text.startsWith('['))
        return text.endsWith(']') ? LineKind::Section : LineKind::Faulty;
    if (!text.contains('=') || quotesIn(text) % 2 != 0)
        return LineKind::Faulty;
    qsizetype backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 != 0 ? LineKind::Faulty : LineKind::Key;
}

template <typename Visit>
void forEachLine(const QByteArray &bytes, Visit visit)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        visit(QByteArrayView(bytes).sliced(start, end - start));
        start = end + 1;
    }
}

// Whether QSettings read every line of `bytes`: none is faulty, and the keys
// it holds are as many as the key lines (a key given twice keeps one value).
bool readsCleanly(const QByteArray &bytes, const QSettings &settings)
{
    if (settings.status() != QSettings::NoError)
        return false;
    bool faulty = false;
    qsizetype keyLines = 0;
    forEachLine(bytes, [&](QByteArrayView line) {
        const LineKind kind = classify(line);
        faulty = faulty || kind == LineKind::Faulty;
        keyLines += kind == LineKind::Key ? 1 : 0;
    });
    return !faulty && keyLines == settings.allKeys().size();
}

// `bytes` without its faulty lines: what a line-by-line reader keeps, so a
// stray quote costs its own line and not every key after it.
QByteArray salvage(const QByteArray &bytes)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    forEachLine(bytes, [&](QByteArrayView line) {
        if (classify(line) != LineKind::Faulty)
            kept.append(line).append('\n');
    });
    return kept;
}

// Replaces the file with `bytes` whole, or leaves it as it was.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

}  // namespace

QString QSettingsStore::organisationName()
{
    return QStringLiteral("网络分析仪");
}

QSettingsStore::QSettingsStore()
    : QSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QLatin1Char('/') + organisationName())
{
}

QSettingsStore::QSettingsStore(const QString &folder) : m_folder(folder) {}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::fileName(const QString &app) const
{
    return m_folder + QLatin1Char('/') + app + QStringLiteral(".conf");
}

QSettingsStore::Opened &QSettingsStore::open(const QString &app)
{
    auto it = m_opened.find(app);
    if (it != m_opened.end())
        return *it->second;
    auto opened = std::make_unique<Opened>();
    const QString path = fileName(app);
    opened->state.location = path;
    // The bytes are taken before QSettings exists: what it reads is what is judged and kept.
    const bool exists = QFileInfo::exists(path);
    bool readable = true;
    const QByteArray original = exists ? readAll(path, &readable) : QByteArray();
    opened->settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (exists && !readable) {
        // Neither judged nor copied: it must not be overwritten.
        opened->state.damaged = true;
        opened->state.writable = false;
    } else if (exists && !readsCleanly(original, *opened->settings)) {
        opened->state.damaged = true;
        // Once the original is safe, the file keeps every line that can be
        // read and QSettings reads it again.
        const QByteArray kept = salvage(original);
        if (keepOriginal(*opened, original) && kept != original && replaceFile(path, kept)) {
            opened->settings.reset();
            opened->settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        }
    }
    if (opened->state.writable)
        opened->state.writable = canWrite(path);
    return *m_opened.emplace(app, std::move(opened)).first->second;
}

bool QSettingsStore::keepOriginal(Opened &opened, const QByteArray &original)
{
    if (!opened.state.backup.isEmpty())
        return true;
    const QString file = opened.state.location;
    QStringList names{file + QStringLiteral(".bak")};
    const QString dated = file + QLatin1Char('.')
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    names << dated + QStringLiteral(".bak");
    for (int n = 2; n <= 99; ++n)
        names << dated + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bak");
    for (const QString &name : names) {
        if (QFileInfo::exists(name)) {
            // A copy of the same bytes from an earlier run serves again.
            bool ok = false;
            if (readAll(name, &ok) == original && ok) {
                opened.state.backup = name;
                return true;
            }
            continue;
        }
        QFile copy(name);
        // NewOnly: a copy made meanwhile by someone else is not overwritten either.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        const bool written = copy.write(original) == original.size() && copy.flush();
        copy.close();
        if (written && copy.error() == QFileDevice::NoError) {
            opened.state.backup = name;
            return true;
        }
        copy.remove();
        break;
    }
    opened.state.writable = false;
    return false;
}

void QSettingsStore::noteNotText(Opened &opened)
{
    opened.state.damaged = true;
    if (!opened.state.backup.isEmpty() || !opened.state.writable)
        return;
    bool ok = false;
    const QByteArray original = readAll(opened.state.location, &ok);
    if (!ok) {
        opened.state.writable = false;
        return;
    }
    keepOriginal(opened, original);
}

QString QSettingsStore::getSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &defaultText)
{
    Opened &opened = open(app);
    QSettings &settings = *opened.settings;
    settings.beginGroup(section);
    const bool present = settings.contains(key);
    const QVariant value = present ? settings.value(key) : QVariant();
    settings.endGroup();
    if (!present)
        return defaultText;
    if (value.typeId() != QMetaType::QString) {
        noteNotText(opened);
        return defaultText;
    }
    return value.toString();
}

bool QSettingsStore::saveSetting(const QString &app, const QString &section, const QString &key,
                                 const QString &value)
{
    return saveSettings(app, section, {{key, value}});
}

bool QSettingsStore::saveSettings(const QString &app, const QString &section, const Values &values)
{
    Opened &opened = open(app);
    QSettings &settings = *opened.settings;
    settings.beginGroup(section);
    // A damaged file is rewritten even when our values stand: the next start
    // then finds it clean and makes no new copy.
    bool changed = opened.state.damaged;
    for (const auto &[key, text] : values) {
        if (!settings.contains(key)) {
            changed = true;
            continue;
        }
        const QVariant old = settings.value(key);
        if (old.typeId() != QMetaType::QString) {
            noteNotText(opened);
            changed = true;
        } else if (old.toString() != text) {
            changed = true;
        }
    }
    if (!changed) {
        settings.endGroup();
        return true;
    }
    if (opened.state.damaged && opened.state.backup.isEmpty()) {
        // The original is not safe in a copy: it stays as it is.
        settings.endGroup();
        return false;
    }
    for (const auto &[key, text] : values)
        settings.setValue(key, text);
    settings.endGroup();
    // QSettings keeps its first error (a format error of the file it read):
    // then only a new file tells that the write went through.
    const QSettings::Status before = settings.status();
    const auto stamp = fileStamp(opened.state.location);
    settings.sync();
    const bool written = before == QSettings::NoError ? settings.status() == QSettings::NoError
                                                      : fileStamp(opened.state.location) != stamp;
    if (!written) {
        opened.state.writable = false;
        return false;
    }
    return true;
}

SettingsStoreState QSettingsStore::state(const QString &app)
{
    return open(app).state;
}

}  // namespace na::platform
