#pragma once

#include <QString>

namespace Pondwick {

// Where the desktop portal answers on the session bus; each portal interface lives on this object.
struct DesktopPortal {
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
};

} // namespace Pondwick
