#include "platform/qsettingsstore.h"

#include "platform/atomicfile.h"
#include "platform/filereader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>
#include <tuple>

namespace na::platform {

namespace {
// What tells one file at a path from another: inode, size, modification time.
using FileStamp = std::tuple<qint64, qint64, qint64, qint64>;
}  // namespace

struct QSettingsStore::Opened {
    // A store that is no regular file is never read: its settings stand on
    // an empty file of their own here.
    std::unique_ptr<QTemporaryDir> standIn;
    std::unique_ptr<QSettings> settings;
    SettingsStoreState state;
    FileStamp read;       // the file as `settings` read it
    bool stale = false;   // the file was written past `settings`: read it again before use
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

// A save makes a new file and renames it over the old one: the stamp changes.
FileStamp fileStamp(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, 0, 0, 0};
    return {qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
#else
    const QFileInfo info(path);
    return {info.exists() ? 0 : -1, info.size(), info.lastModified().toMSecsSinceEpoch(), 0};
#endif
}

// QSettings keeps what it read of a file for the whole process and reads the
// file again only when its size or its modification time, to the
// millisecond, changed. A file the store writes of the size of the one read,
// within the same millisecond (the clock of some file systems, tmpfs among
// them, moves in steps of several milliseconds), would be taken for that one
// and its old values read back: its time is moved on past the one read.
void setApart(const QString &path, const FileStamp &read)
{
    const auto ms = [](const FileStamp &stamp) { return std::get<2>(stamp) * 1000 + std::get<3>(stamp) / 1000000; };
    const FileStamp written = fileStamp(path);
    if (std::get<1>(written) != std::get<1>(read) || ms(written) > ms(read))
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(ms(read) + 1, QTimeZone::utc()),
                         QFileDevice::FileModificationTime);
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

// Whether the line has an '=' that ends a key. A backslash takes the byte
// after it as it is and an '=' between quotes is text, so "a\=1", "\=" and
// "\="=x"" hold none and QSettings drops them.
bool hasKeyEnd(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '=' && !quoted)
            return true;
    }
    return false;
}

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
    if (!hasKeyEnd(text) || quotesIn(text) % 2 != 0)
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

bool hasFaultyLine(const QByteArray &bytes)
{
    bool faulty = false;
    forEachLine(bytes, [&](QByteArrayView line) { faulty = faulty || classify(line) == LineKind::Faulty; });
    return faulty;
}

// Whether QSettings read every line of `bytes`: none is faulty, and the keys
// it holds are as many as the key lines (a key given twice keeps one value).
bool readsCleanly(const QByteArray &bytes, const QSettings &settings)
{
    if (settings.status() != QSettings::NoError || hasFaultyLine(bytes))
        return false;
    qsizetype keyLines = 0;
    forEachLine(bytes, [&](QByteArrayView line) { keyLines += classify(line) == LineKind::Key ? 1 : 0; });
    return keyLines == settings.allKeys().size();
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

// The most the store may hold: five times the largest store the program is
// measured with (50 MB, saved in place in a fraction of a second).
constexpr qint64 kMaxStoreBytes = 256 * 1024 * 1024;

// The file's bytes when it is a regular file within the bound (see ReadWholeFile).
QByteArray readAll(const QString &path, bool *ok)
{
    FileRead read = ReadWholeFile(path, kMaxStoreBytes);
    *ok = read.bytes.has_value();
    return read.bytes ? std::move(*read.bytes) : QByteArray();
}

// True when the file at path is there but neither a regular file nor a
// folder: a device, a FIFO, a socket. QSettings would read it without end or
// wait on it for ever.
bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

// From this size on the values are saved by editing their lines in place:
// QSettings writes an INI file at about 30 ns a byte (2 s for 50 MB).
constexpr qint64 kLargeStore = 4 * 1024 * 1024;

// A group or key name QSettings writes as it is, with no escape.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QChar c : name) {
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

// The whole store as QSettings writes it with `values` set in `section`
// (of the file at path; of none when path is empty or missing), made on a
// copy of the file in a temporary folder: the file itself is then
// replaced through the one writer, whole or not at all (QSettings's own save
// renames a short write into place). nullopt when the copy could not be made
// whole: read back, it must hold every value QSettings meant to write.
std::optional<QByteArray> mergedStore(const QString &path, const QString &section, const SettingsStore::Values &values)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString copy = dir.filePath(QStringLiteral("store.conf"));
    if (QFileInfo::exists(path)) {
        bool ok = false;
        const QByteArray current = readAll(path, &ok);
        if (!ok || !WriteFileAtomically(copy, current, nullptr))
            return std::nullopt;
    }
    QSettings merged(copy, QSettings::IniFormat);
    merged.beginGroup(section);
    for (const auto &[key, text] : values)
        merged.setValue(key, text);
    merged.endGroup();
    merged.sync();
    const QSettings check(copy, QSettings::IniFormat);
    const QStringList keys = merged.allKeys();
    if (check.allKeys().size() != keys.size())
        return std::nullopt;
    for (const QString &key : keys) {
        if (check.value(key) != merged.value(key))
            return std::nullopt;
    }
    bool ok = false;
    QByteArray bytes = readAll(copy, &ok);
    if (!ok)
        return std::nullopt;
    // QSettings writes a key of slashes alone ("//" read from "//=") as
    // "\=", which it drops when it reads the file again: such a line goes
    // now, so that the next start finds the file clean.
    if (hasFaultyLine(bytes))
        bytes = salvage(bytes);
    return bytes;
}

// The key lines QSettings writes for `values` under `section`, by key (its
// own escaping of the texts); empty when it wrote no line for one of them.
QMap<QString, QByteArray> linesFor(const QString &section, const SettingsStore::Values &values)
{
    const std::optional<QByteArray> bytes = mergedStore(QString(), section, values);
    if (!bytes)
        return {};
    QMap<QString, QByteArray> byKey;
    forEachLine(*bytes, [&](QByteArrayView line) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && classify(line) == LineKind::Key)
            byKey.insert(QString::fromLatin1(line.first(eq)), line.toByteArray());
    });
    for (const auto &[key, text] : values) {
        if (!byKey.contains(key))
            return {};
    }
    return byKey;
}

// `bytes` with the key lines of `section` given in `lines` put in place of
// the old ones, and those it lacked added after the last key of its first
// block (or in a new block at the end); every other byte stays. nullopt when
// a section name or a key of that section is escaped: only QSettings reads
// those right.
std::optional<QByteArray> spliced(QByteArray bytes, const QString &section, const QStringList &order,
                                  const QMap<QString, QByteArray> &lines)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes.append('\n');
    const QByteArray header = '[' + section.toLatin1() + ']';
    QByteArray out;
    out.reserve(bytes.size() + 1024);
    QStringList missing = order;
    bool inSection = false;
    bool inFirstBlock = false;
    qsizetype insertAt = -1;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        const QByteArrayView line = QByteArrayView(bytes).sliced(pos, end - pos);
        const QByteArrayView ending = QByteArrayView(bytes).sliced(end, next - end);
        const QByteArrayView text = line.trimmed();
        pos = next;
        if (text.startsWith('[')) {
            if (text.contains('%') || text.contains('\\'))
                return std::nullopt;
            inSection = text == header;
            inFirstBlock = inSection && insertAt < 0;
            out.append(line).append(ending);
            if (inFirstBlock)
                insertAt = out.size();
            continue;
        }
        const qsizetype eq = text.indexOf('=');
        if (!inSection || eq < 0 || text.startsWith(';')) {
            out.append(line).append(ending);
            continue;
        }
        const QByteArrayView key = text.first(eq).trimmed();
        if (key.contains('%') || key.contains('\\'))
            return std::nullopt;
        const QString name = QString::fromUtf8(key);
        if (lines.contains(name) && missing.removeAll(name) > 0)
            out.append(lines.value(name)).append(ending);
        else
            out.append(line).append(ending);
        if (inFirstBlock)
            insertAt = out.size();
    }
    QByteArray added;
    for (const QString &key : std::as_const(missing))
        added.append(lines.value(key)).append('\n');
    if (added.isEmpty())
        return out;
    if (insertAt >= 0)
        out.insert(insertAt, added);
    else
        out.append(out.isEmpty() ? QByteArray() : QByteArray("\n")).append(header).append('\n').append(added);
    return out;
}

}  // namespace

QString QSettingsStore::organisationName() { return SettingsName(); }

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
    opened->read = fileStamp(path);
    const bool exists = QFileInfo::exists(path);
    bool readable = true;
    const QByteArray original = exists ? readAll(path, &readable) : QByteArray();
    if (isSpecialFile(path) || (exists && !readable && QFileInfo(path).size() > kMaxStoreBytes)) {
        opened->standIn = std::make_unique<QTemporaryDir>();
        opened->settings = std::make_unique<QSettings>(opened->standIn->filePath(QStringLiteral("none.conf")),
                                                       QSettings::IniFormat);
    } else {
        opened->settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    if (exists && !readable) {
        // Neither judged nor copied: it must not be overwritten.
        opened->state.damaged = true;
        opened->state.writable = false;
    } else if (exists && !readsCleanly(original, *opened->settings)) {
        opened->state.damaged = true;
        // Once the original is safe, the file keeps every line that can be
        // read and QSettings reads it again.
        const QByteArray kept = salvage(original);
        if (keepOriginal(*opened, original) && kept != original && WriteFileAtomically(path, kept, nullptr)) {
            setApart(path, opened->read);
            opened->stale = true;
        }
    }
    if (opened->state.writable)
        opened->state.writable = canWrite(path);
    return *m_opened.emplace(app, std::move(opened)).first->second;
}

QSettings &QSettingsStore::settingsOf(Opened &opened)
{
    if (opened.stale) {
        opened.settings.reset();
        opened.read = fileStamp(opened.state.location);
        opened.settings = std::make_unique<QSettings>(opened.state.location, QSettings::IniFormat);
        opened.stale = false;
    }
    return *opened.settings;
}

std::optional<bool> QSettingsStore::saveInPlace(Opened &opened, const QString &section, const Values &values)
{
    const QString path = opened.state.location;
    // Only a clean file that nobody wrote since it was read.
    if (opened.state.damaged || fileStamp(path) != opened.read || QFileInfo(path).size() < kLargeStore)
        return std::nullopt;
    if (!isPlainName(section))
        return std::nullopt;
    QStringList order;
    for (const auto &[key, text] : values) {
        if (!isPlainName(key))
            return std::nullopt;
        order << key;
    }
    bool ok = false;
    const QByteArray bytes = readAll(path, &ok);
    const QMap<QString, QByteArray> lines = ok ? linesFor(section, values) : QMap<QString, QByteArray>();
    if (lines.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> edited = spliced(bytes, section, order, lines);
    if (!edited)
        return std::nullopt;
    if (!WriteFileAtomically(path, *edited, nullptr)) {
        opened.state.writable = false;
        return false;
    }
    setApart(path, opened.read);
    opened.stale = true;
    return true;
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
        // NewOnly: a copy made meanwhile by someone else is not overwritten
        // either. The copy is made with the store's own permissions (0600 as
        // QSettings makes it), as readable as the store and no more.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::permissions(file)))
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
    if (!opened.state.backup.isEmpty())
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
    QSettings &settings = settingsOf(opened);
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
    QSettings &settings = settingsOf(opened);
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
    settings.endGroup();
    if (!changed)
        return true;
    if (opened.state.damaged && opened.state.backup.isEmpty()) {
        // The original is not safe in a copy: it stays as it is.
        return false;
    }
    if (const std::optional<bool> written = saveInPlace(opened, section, values))
        return *written;
    // Not through `settings` itself, which would save on its own: it reads
    // the new file at its next use.
    const QString path = opened.state.location;
    const std::optional<QByteArray> bytes = mergedStore(path, section, values);
    if (!bytes || !QDir().mkpath(QFileInfo(path).absolutePath()) || !WriteFileAtomically(path, *bytes, nullptr)) {
        opened.state.writable = false;
        return false;
    }
    setApart(path, opened.read);
    opened.stale = true;
    return true;
}

SettingsStoreState QSettingsStore::state(const QString &app)
{
    return open(app).state;
}

}  // namespace na::platform
