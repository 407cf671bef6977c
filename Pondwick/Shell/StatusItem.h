#pragma once

#include "Platform/TrayIcon.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;

namespace Pondwick {

// The program's icon in the system tray, there exactly while its setting is on. A plain click
// shows or hides the search window; a right-click opens its menu, built anew at each opening so
// that it shows the current global shortcut.
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(TrayIcons icons, QObject *parent = nullptr);
    ~StatusItem() override;

    // Makes the icon when `shown` and there is none, removes it when not; each appearance is a new
    // icon. Says once in the log when the desktop shows no tray.
    void update(bool shown);
    TrayIcon *icon() const { return m_icon.get(); }

    // A plain click.
    std::function<void()> onClick;
    // Fills the menu as it opens.
    std::function<void(QMenu &menu)> fillMenu;

private:
    TrayIcons m_icons;
    std::unique_ptr<TrayIcon> m_icon;
    bool m_toldNoTray = false;
};

} // namespace Pondwick
