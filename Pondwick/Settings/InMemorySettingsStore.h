#pragma once

#include "Settings/SettingsStore.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

namespace Pondwick {

// Preferences kept in memory, for tests: it remembers every write.
class InMemorySettingsStore : public SettingsStore {
public:
    InMemorySettingsStore() = default;
    explicit InMemorySettingsStore(QVariantMap values) : m_values(std::move(values)) {}

    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        m_values.insert(key, value);
        m_writes.append({key, value});
    }
    void remove(const QString &key) override
    {
        m_values.remove(key);
        m_writes.append({key, QVariant()});
    }

    const QVariantMap &values() const { return m_values; }
    // Each setValue (and each remove, with an invalid value), in order.
    const QList<QPair<QString, QVariant>> &writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }

private:
    QVariantMap m_values;
    QList<QPair<QString, QVariant>> m_writes;
};

} // namespace Pondwick
