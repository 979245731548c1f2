#pragma once
// The per-user settings store: text values by application, section and key.

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace na::platform {

// The name the program's settings are stored under: the application of
// every value it keeps and the folder of its store.
inline QString SettingsName() { return QStringLiteral("网络分析仪"); }

// What a store found when it first opened the values of an application.
struct SettingsStoreState {
    // The store could not be read cleanly: an unreadable file, bytes its
    // reader would drop, or a value of ours that is not text.
    bool damaged = false;
    // The copy of the damaged original kept beside it; empty when none was
    // needed or none could be made.
    QString backup;
    // Whether the values can be saved: the file and its folder take a write,
    // and a damaged original is safe in its copy first.
    bool writable = true;
    // The store's file (or other place), for messages.
    QString location;
};

class SettingsStore {
public:
    // Keys and their texts, in the order they are written.
    using Values = QList<std::pair<QString, QString>>;

    virtual ~SettingsStore() = default;
    // The stored text, or `defaultText` when nothing is stored under the key or
    // what is stored there is not text.
    virtual QString getSetting(const QString &app, const QString &section, const QString &key,
                               const QString &defaultText) = 0;
    // Stores one value; false when the store could not be written.
    virtual bool saveSetting(const QString &app, const QString &section, const QString &key,
                             const QString &value) = 0;
    // Stores every value under `section` with one write of the store; false
    // when the store could not be written (then none of them may be saved).
    virtual bool saveSettings(const QString &app, const QString &section, const Values &values) = 0;
    // The store's condition for `app` (opens it when it was not yet): as found
    // when it was opened, and since (a value that is not text, a failed save).
    virtual SettingsStoreState state(const QString &app) = 0;
};

// The sentence for the status panel at start-up, empty when the store is sound
// and can be saved.
inline QString startupNote(const SettingsStoreState &s)
{
    QStringList parts;
    if (s.damaged && !s.backup.isEmpty())
        parts << QCoreApplication::translate("SettingsStore", "设置文件已损坏，原文件已备份为 %1").arg(QDir::toNativeSeparators(s.backup));
    else if (s.damaged)
        parts << QCoreApplication::translate("SettingsStore", "设置文件已损坏且无法备份，退出时不会保存设置。");
    if (!s.writable && !(s.damaged && s.backup.isEmpty()))
        parts << QCoreApplication::translate("SettingsStore", "设置文件不可写，退出时无法保存设置：%1").arg(QDir::toNativeSeparators(s.location));
    return parts.join(QLatin1Char(' '));
}

// The line for standard error when the values could not be saved at exit.
inline QString saveFailedNote(const SettingsStoreState &s)
{
    if (s.damaged && s.backup.isEmpty())
        return QCoreApplication::translate("SettingsStore", "网络分析仪：设置文件已损坏且无法备份，设置未保存：%1").arg(QDir::toNativeSeparators(s.location));
    return QCoreApplication::translate("SettingsStore", "网络分析仪：设置未能保存，%1 不可写。").arg(QDir::toNativeSeparators(s.location));
}

}  // namespace na::platform
