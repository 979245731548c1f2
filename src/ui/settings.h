#pragma once
// The nine persisted preferences, read once when the main window loads and
// written once when it unloads.

#include "ui/preferences.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace na::platform {
class SettingsStore;
}

namespace na::ui {

// Application name and section under which the preferences are stored.
QString SettingsApplication();   // "网络分析仪"
QString SettingsSection();       // "settings"
// The nine keys in the order they are read and written.
QStringList SettingsKeys();

// Defaults of a first run.
Preferences DefaultPreferences();

// Reads the nine keys in order. A key that is missing gives its default; a
// stored text that cannot be read as the number or truth value its key needs
// (a hand-edited store) also gives that key's default, and the others load.
void LoadSettings(platform::SettingsStore &store, Preferences &prefs);
// Writes all nine keys in order with one write of the store: colours as
// decimal text, the port name as it is, the flag as "True" or "False". False
// when the store could not be written.
bool SaveSettings(platform::SettingsStore &store, const Preferences &prefs);

// Where a file dialog starts: the folder stored under `section`'s "Folder"
// key when it is still there, else the first of `fallbacks` that is there,
// else home (a dialog told to start in a missing folder would start in the
// program's working folder instead).
QString StoredFolder(platform::SettingsStore &store, const QString &section,
                     std::initializer_list<QStandardPaths::StandardLocation> fallbacks);
// Stores the folder of `path` as `section`'s "Folder", for StoredFolder.
void RememberFolder(platform::SettingsStore &store, const QString &section, const QString &path);

}  // namespace na::ui
