#pragma once

#include "Platform/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace Pondwick {

// The desktop's tray icon through QSystemTrayIcon. An icon made while no tray is there appears
// when one comes.
class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon(const QIcon &icon, const QString &toolTip);
    ~QtTrayIcon() override;

    QMenu &menu() override { return m_menu; }

private:
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

} // namespace Pondwick
