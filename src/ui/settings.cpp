/*
 * Moves the preferences between memory and the settings store as text, and remembers a folder for
 * each section. Loading and saving both go through SettingsKeys() by index: 0 to 6 are colours, 7
 * is the port and 8 the topmost flag. Loading falls back to the default key by key, while saving
 * hands over all the values in one call.
 */
#include "settings.h"

#include "numeric/numtext.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace na::ui {

QString SettingsApplication() { return platform::SettingsName(); }
QString SettingsSection() { return QStringLiteral("settings"); }

QStringList SettingsKeys()
{
    return {"Back_Color", "Grid_Color", "Mid_Line_Color", "Wave_Color", "Point_Color",
            "Phase_Zero_Color", "Phase_Color", "Port_Address", "Always_Top"};
}

Preferences DefaultPreferences()
{
    Preferences p;
    p.colours.Back_Color = 0xFFFFFF;
    p.colours.Grid_Color = 0x0080FF;
    p.colours.Mid_Line_Color = 0x804000;
    p.colours.Wave_Color = 0xFF0000;
    p.colours.Point_Color = 0;
    p.colours.Phase_Zero_Color = 0;
    p.colours.Phase_Color = 0;
    p.Port_Address = QStringLiteral("COM1");
    p.Always_Top = true;
    return p;
}

namespace {

// Gives colour `i` (0 to 6, unchecked) as a pointer into `c`, valid only while `c` lives. The
// order must match the first seven of SettingsKeys(); changing one alone would pair stored colours
// with the wrong members.
std::uint32_t *colourMember(plot::ColourScheme &c, int i)
{
    std::uint32_t *members[] = {&c.Back_Color, &c.Grid_Color, &c.Mid_Line_Color, &c.Wave_Color,
                                &c.Point_Color, &c.Phase_Zero_Color, &c.Phase_Color};
    return members[i];
}

// A whole number of 32 bits ("16777215", "-1", " 255 "); nullopt otherwise.
std::optional<std::uint32_t> readColour(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    try {
        // The cast keeps the bits of a negative number: "-1" gives 0xFFFFFFFF.
        return std::uint32_t(numeric::ToInt32(v));
    } catch (const numeric::OverflowError &) {
        // Above 2^31 the text may still be an unsigned 32-bit colour.
        if (v >= 0 && v <= 4294967295.0 && v == double(qint64(v)))
            return std::uint32_t(qint64(v));
        // Reached by an overflowing value that is negative, above 4294967295 or not whole:
        // 3000000000.5 ends here, while 3000000000 was taken above as unsigned.
        return std::nullopt;
    }
}

// "True"/"False" in any case, or a number (0 false, anything else true).
std::optional<bool> readTruth(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        return v != 0.0;
    return std::nullopt;
}

}  // namespace

void LoadSettings(platform::SettingsStore &store, Preferences &prefs)
{
    const Preferences defaults = DefaultPreferences();
    const QString app = SettingsApplication();
    const QString section = SettingsSection();
    const QStringList keys = SettingsKeys();
    // A copy that can be changed, since colourMember() takes a non-const scheme.
    plot::ColourScheme defColours = defaults.colours;
    for (int i = 0; i < 7; ++i) {
        const std::uint32_t def = *colourMember(defColours, i);
        // The default goes in as decimal text, 0xFFFFFF as "16777215", so a missing key passes
        // through the same reader as a stored one. The fallback on the next line is for stored
        // text that cannot be read.
        const QString text = store.getSetting(app, section, keys[i], QString::number(def));
        *colourMember(prefs.colours, i) = readColour(text).value_or(def);
    }
    prefs.Port_Address = store.getSetting(app, section, keys[7], defaults.Port_Address);
    const QString top = store.getSetting(app, section, keys[8], QStringLiteral("True"));
    prefs.Always_Top = readTruth(top).value_or(defaults.Always_Top);
}

bool SaveSettings(platform::SettingsStore &store, const Preferences &prefs)
{
    const QStringList keys = SettingsKeys();
    plot::ColourScheme colours = prefs.colours;
    platform::SettingsStore::Values values;
    // Colours are written as signed numbers, so 0xFFFFFFFF is stored as "-1"; readColour() turns
    // that back into the same 32 bits.
    for (int i = 0; i < 7; ++i)
        values.append({keys[i], QString::number(qint32(*colourMember(colours, i)))});
    values.append({keys[7], prefs.Port_Address});
    values.append({keys[8], prefs.Always_Top ? QStringLiteral("True") : QStringLiteral("False")});
    // One write of the store for all nine: a large store is rewritten once.
    return store.saveSettings(SettingsApplication(), SettingsSection(), values);
}

QString StoredFolder(platform::SettingsStore &store, const QString &section,
                     std::initializer_list<QStandardPaths::StandardLocation> fallbacks)
{
    // A missing key gives the empty default, which goes on to the fallbacks. A stored folder is
    // checked on each call, because it may have been removed or renamed since it was stored.
    const QString stored = store.getSetting(SettingsApplication(), section, QStringLiteral("Folder"), QString());
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    for (QStandardPaths::StandardLocation location : fallbacks) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void RememberFolder(platform::SettingsStore &store, const QString &section, const QString &path)
{
    // absolutePath() drops the last component, so `path` should name a file: "/data/a.txt" stores
    // "/data", but the folder "/data/sub" would also store "/data".
    store.saveSetting(SettingsApplication(), section, QStringLiteral("Folder"), QFileInfo(path).absolutePath());
}

}  // namespace na::ui
