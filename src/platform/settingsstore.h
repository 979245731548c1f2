#pragma once
// The per-user settings store: text values by application, section and key.

#include <QString>

namespace na::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or `defaultText` when nothing is stored under the key.
    virtual QString getSetting(const QString &app, const QString &section, const QString &key,
                               const QString &defaultText) = 0;
    virtual void saveSetting(const QString &app, const QString &section, const QString &key,
                             const QString &value) = 0;
};

}  // namespace na::platform
