#pragma once
// A settings store in memory for tests: the values by application, section
// and key, with every read and write recorded in order.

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
    void saveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override;

    // Puts a value in the store without recording a write (a store left by an earlier run).
    void seed(const QString &app, const QString &section, const QString &key, const QString &value);
    // The stored value, nullopt when nothing is stored.
    std::optional<QString> value(const QString &app, const QString &section, const QString &key) const;
    int size() const { return int(m_values.size()); }

    const QList<Entry> &writes() const { return m_writes; }
    const QList<Entry> &reads() const { return m_reads; }
    // The keys written, in order.
    QStringList writtenKeys() const;
    void clearLog();

private:
    using Address = std::tuple<QString, QString, QString>;
    QMap<Address, QString> m_values;
    QList<Entry> m_writes;
    QList<Entry> m_reads;
};

}  // namespace na::platform
