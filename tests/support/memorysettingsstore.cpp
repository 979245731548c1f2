#include "support/memorysettingsstore.h"

#include <QStringList>

namespace na::platform {

QString MemorySettingsStore::getSetting(const QString &app, const QString &section, const QString &key,
                                        const QString &defaultText)
{
    const auto it = m_values.constFind({app, section, key});
    const QString text = it != m_values.constEnd() ? *it : defaultText;
    m_reads.append({app, section, key, text});
    return text;
}

void MemorySettingsStore::saveSetting(const QString &app, const QString &section, const QString &key,
                                      const QString &value)
{
    m_values.insert({app, section, key}, value);
    m_writes.append({app, section, key, value});
}

void MemorySettingsStore::seed(const QString &app, const QString &section, const QString &key,
                               const QString &value)
{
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
    m_writes.clear();
    m_reads.clear();
}

}  // namespace na::platform
