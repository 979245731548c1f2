/*
 * Keeps values in a map keyed by application, section and key, with logs of reads and writes
 * beside it. Both save methods end in saveSettings(), where the state's writable flag decides
 * whether the map changes. seed() and value() go straight to the map and leave the logs alone.
 */
#include "support/memorysettingsstore.h"

#include <QStringList>

namespace na::platform {

QString MemorySettingsStore::getSetting(const QString &app, const QString &section, const QString &key,
                                        const QString &defaultText)
{
    const auto it = m_values.constFind({app, section, key});
    const QString text = it != m_values.constEnd() ? *it : defaultText;
    // When nothing is stored, the default is logged as the text read, but it is not put in the
    // map.
    m_reads.append({app, section, key, text});
    return text;
}

bool MemorySettingsStore::saveSetting(const QString &app, const QString &section, const QString &key,
                                      const QString &value)
{
    return saveSettings(app, section, {{key, value}});
}

bool MemorySettingsStore::saveSettings(const QString &app, const QString &section, const Values &values)
{
    // Counted once per call, even for a refused save: saving three values adds 1 here and three
    // entries to the write log.
    ++m_storeWrites;
    for (const auto &[key, value] : values) {
        m_writes.append({app, section, key, value});
        if (m_state.writable)
            m_values.insert({app, section, key}, value);
    }
    return m_state.writable;
}

SettingsStoreState MemorySettingsStore::state(const QString &)
{
    return m_state;
}

void MemorySettingsStore::seed(const QString &app, const QString &section, const QString &key,
                               const QString &value)
{
    // Ignores the writable flag, so a store that refuses saves can still be filled.
    m_values.insert({app, section, key}, value);
}

std::optional<QString> MemorySettingsStore::value(const QString &app, const QString &section,
                                                  const QString &key) const
{
    const auto it = m_values.constFind({app, section, key});
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QStringList MemorySettingsStore::writtenKeys() const
{
    QStringList keys;
    for (const Entry &e : m_writes)
        keys.append(e.key);
    return keys;
}

void MemorySettingsStore::clearLog()
{
    // The stored values and the state stay.
    m_writes.clear();
    m_reads.clear();
    m_storeWrites = 0;
}

}  // namespace na::platform
