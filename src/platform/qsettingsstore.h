#pragma once
// The per-user settings store over QSettings, one INI file per application:
// <folder>/<app>.conf, by default in $XDG_CONFIG_HOME/网络分析仪/; the section
// as a group, every value as text.
//
// The file is opened once per application and kept open, so a save writes it
// once, and not at all when every value is stored already. A large clean file
// (4 MB and more) has the lines of the saved values edited in place, in the
// text QSettings writes for them, so its save costs a copy of the file and
// not a rewrite by QSettings (about 2 s for 50 MB). When it is first opened and cannot be read cleanly (an error from
// QSettings, bytes QSettings would silently drop: a stray double quote,
// control bytes, text that is not UTF-8, a line that is no key, a key given
// twice; or, once read or about to be written, a value that is not text) the
// original bytes are copied beside it before anything is written:
// <app>.conf.bak, or <app>.conf.<yyyyMMdd-HHmmss>.bak when that exists. An
// earlier copy is never overwritten; when no copy can be made the file is
// never written.

#include "platform/settingsstore.h"

#include <map>
#include <memory>
#include <optional>

class QByteArray;
class QSettings;

namespace na::platform {

class QSettingsStore : public SettingsStore {
public:
    static QString organisationName();

    // The store in the user's configuration folder.
    QSettingsStore();
    // The store in `folder` (made when the first value is saved).
    explicit QSettingsStore(const QString &folder);
    ~QSettingsStore() override;

    // The file that holds the values of `app`.
    QString fileName(const QString &app) const;

    QString getSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultText) override;
    bool saveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override;
    // Writes nothing when every value is stored already and the file was read
    // cleanly.
    bool saveSettings(const QString &app, const QString &section, const Values &values) override;
    SettingsStoreState state(const QString &app) override;

private:
    struct Opened;
    Opened &open(const QString &app);
    // The QSettings of `opened`, made again when the file was written past it.
    QSettings &settingsOf(Opened &opened);
    // A large clean store: the values' lines are edited in place (QSettings's
    // own text for them), every other byte stays; nullopt when that does not
    // apply and QSettings must write the file.
    std::optional<bool> saveInPlace(Opened &opened, const QString &section, const Values &values);
    // Copies `original` beside the file once; false when no copy could be made.
    bool keepOriginal(Opened &opened, const QByteArray &original);
    // A value of ours that is not text: the file is damaged.
    void noteNotText(Opened &opened);

    QString m_folder;
    std::map<QString, std::unique_ptr<Opened>> m_opened;
};

}  // namespace na::platform
