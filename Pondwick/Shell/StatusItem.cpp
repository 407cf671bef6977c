#include "Shell/StatusItem.h"

#include "Settings/SettingsLog.h"
#include "Window/Kit/SymbolTable.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace Pondwick {

namespace {

// The magnifying glass over a page. By its theme name first, so that the tray can draw the
// symbolic icon in its own colours; the copy in the program's resources where the theme lacks it.
QIcon trayImage()
{
    const QString path = SymbolTable::lookup(QStringLiteral("doc.text.magnifyingglass")).iconPath;
    return QIcon::fromTheme(QFileInfo(path).completeBaseName(), QIcon(path));
}

} // namespace

StatusItem::StatusItem(TrayIcons icons, QObject *parent) : QObject(parent), m_icons(std::move(icons))
{
}

StatusItem::~StatusItem() = default;

void StatusItem::update(bool shown)
{
    if (!shown) {
        m_icon.reset();
        return;
    }
    if (m_icon)
        return;
    if (!m_toldNoTray && m_icons.isAvailable && !m_icons.isAvailable()) {
        m_toldNoTray = true;
        qCInfo(settingsLog) << "The desktop shows no system tray: the tray icon appears once it does.";
    }
    m_icon = m_icons.make(trayImage(), QStringLiteral("Pondwick"));
    QPointer self(this);
    m_icon->onActivated = [self] {
        if (self && self->onClick)
            self->onClick();
    };
    QMenu &menu = m_icon->menu();
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] {
        if (fillMenu)
            fillMenu(menu);
    });
}

} // namespace Pondwick
