#pragma once
// A settings store in memory for tests: the values by application, section
// and key, with every read and write recorded in order. Its condition is set
// by the test; a store set not writable keeps its values and fails each save.

#include "platform/settingsstore.h"

#include <QList>
#include <QMap>

#include <optional>
#include <tuple>

namespace na::platform {

class MemorySettingsStore : public SettingsStore {
public:
    struct Entry {
        QString app;
        QString section;
        QString key;
        QString value;   // for a read: the text returned
        bool operator==(const Entry &) const = default;
    };

    QString getSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultText) override;
    bool saveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override;
    bool saveSettings(const QString &app, const QString &section, const Values &values) override;
    // The condition set with setState (sound and writable by default), for every application.
    SettingsStoreState state(const QString &app) override;

    void setState(const SettingsStoreState &state) { m_state = state; }

    // Puts a value in the store without recording a write (a store left by an earlier run).
    void seed(const QString &app, const QString &section, const QString &key, const QString &value);
    // The stored value, nullopt when nothing is stored.
    std::optional<QString> value(const QString &app, const QString &section, const QString &key) const;
    int size() const { return int(m_values.size()); }

    // Every value asked to be saved, in order (also those a store set not writable refused).
    const QList<Entry> &writes() const { return m_writes; }
    // How many times the store was written: one per saveSetting or saveSettings.
    int storeWrites() const { return m_storeWrites; }
    const QList<Entry> &reads() const { return m_reads; }
    // The keys written, in order.
    QStringList writtenKeys() const;
    void clearLog();

private:
    using Address = std::tuple<QString, QString, QString>;
    QMap<Address, QString> m_values;
    QList<Entry> m_writes;
    QList<Entry> m_reads;
    int m_storeWrites = 0;
    SettingsStoreState m_state;
};

}  // namespace na::platform
