#pragma once

#include "Settings/SettingsStore.h"

#include <QSettings>

namespace Pondwick {

// The preferences in an INI file; by default Pondwick/Pondwick.ini in the user's config folder.
// Every change is written to the file at once.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    explicit QSettingsStore(const QString &iniFile);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

    QString fileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

} // namespace Pondwick
