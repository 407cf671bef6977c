/*
 * Keeps preferences through QSettings in INI format, either in the user's scope or in a given
 * file, and follows each change with a sync.
 */
#include "Settings/QSettingsStore.h"

namespace Pondwick {

QSettingsStore::QSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pondwick"), QStringLiteral("Pondwick"))
{
}

QSettingsStore::QSettingsStore(const QString &iniFile) : m_settings(iniFile, QSettings::IniFormat)
{
}

QVariant QSettingsStore::value(const QString &key) const
{
    return m_settings.value(key);
}

void QSettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // Without this, QSettings would hold the change in memory and write it later.
    m_settings.sync();
}

void QSettingsStore::remove(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

} // namespace Pondwick
