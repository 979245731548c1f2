#pragma once
// The per-user settings store over QSettings in the platform's native form
// (the registry on Windows, $XDG_CONFIG_HOME/网络分析仪/<app>.conf elsewhere):
// organisation "网络分析仪", the application name as asked, the section as a
// group, every value as text.

#include "platform/settingsstore.h"

namespace na::platform {

class QSettingsStore : public SettingsStore {
public:
    static QString organisationName();

    QString getSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultText) override;
    void saveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override;
};

}  // namespace na::platform
