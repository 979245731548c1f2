#include "platform/qsettingsstore.h"

#include <QSettings>

namespace na::platform {

QString QSettingsStore::organisationName()
{
    return QStringLiteral("网络分析仪");
}

QString QSettingsStore::getSetting(const QString &app, const QString &section, const QString &key,
                                   const QString &defaultText)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, organisationName(), app);
    store.beginGroup(section);
    if (!store.contains(key))
        return defaultText;
    return store.value(key).toString();
}

void QSettingsStore::saveSetting(const QString &app, const QString &section, const QString &key,
                                 const QString &value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, organisationName(), app);
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
}

}  // namespace na::platform
