#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QMenu;

namespace Pondwick {

// One icon in the desktop's system tray, shown from when it is made until it is destroyed.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // The menu of a right-click; the icon owns it.
    virtual QMenu &menu() = 0;

    // A plain click on the icon.
    std::function<void()> onActivated;
};

// Makes tray icons: the desktop's own, which the shell builds, or fakes in tests (a test display
// has no tray).
struct TrayIcons {
    // A new icon, shown at once with its image and tool tip.
    std::function<std::unique_ptr<TrayIcon>(const QIcon &icon, const QString &toolTip)> make;
    // The desktop shows a system tray now.
    std::function<bool()> isAvailable;
};

} // namespace Pondwick
