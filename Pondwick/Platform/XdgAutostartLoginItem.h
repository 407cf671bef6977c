#pragma once

#include "Platform/LoginItem.h"

namespace Pondwick {

// The login item as an XDG autostart entry: <config folder>/autostart/<app id>.desktop. It counts as
// on only while its Exec starts this program.
class XdgAutostartLoginItem : public LoginItem {
public:
    // By default the application's desktop file name (else "pondwick") and this program's path.
    explicit XdgAutostartLoginItem(QString appId = {}, QString program = {});

    Status status() const override;
    std::optional<QString> setEnabled(bool enabled) override;

    QString entryPath() const;

private:
    QString m_appId;
    QString m_program;
};

// The program path as one argument of a desktop entry's Exec key.
QString desktopEntryExecArgument(const QString &program);

// How the entry names `program`: its bare name when PATH finds this same program by it, else its
// path.
QString autostartCommand(const QString &program);

} // namespace Pondwick
