#include "Platform/QtTrayIcon.h"

namespace Pondwick {

QtTrayIcon::QtTrayIcon(const QIcon &icon, const QString &toolTip)
{
    m_icon.setIcon(icon);
    m_icon.setToolTip(toolTip);
    m_icon.setContextMenu(&m_menu);
    QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also reports its first click: only that one counts.
        if (reason == QSystemTrayIcon::Trigger && onActivated)
            onActivated();
    });
    m_icon.show();
}

QtTrayIcon::~QtTrayIcon()
{
    m_icon.hide();
}

} // namespace Pondwick
