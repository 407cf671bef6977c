#pragma once

// The whole program as the application delegate builds it, on the offscreen platform, with the
// Google services, the browser and the system tray replaced by fakes.

#include "FakeServices.h"
#include "ModelHarness.h"

#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace Pondwick::Test {

class FakeTrayIcon;

// The system tray: how many icons were made and which one shows now, and how often the program
// asked whether the desktop shows a tray.
struct FakeTray {
    bool available = true;
    int asked = 0;
    int made = 0;
    FakeTrayIcon *shown = nullptr;
};

class FakeTrayIcon : public TrayIcon {
public:
    FakeTrayIcon(std::shared_ptr<FakeTray> tray, QIcon icon, QString toolTip)
        : serial(++tray->made), image(std::move(icon)), tip(std::move(toolTip)), m_tray(std::move(tray))
    {
        m_tray->shown = this;
    }
    ~FakeTrayIcon() override
    {
        if (m_tray->shown == this)
            m_tray->shown = nullptr;
    }

    QMenu &menu() override { return m_menu; }

    void click()
    {
        if (onActivated)
            onActivated();
    }
    // Opens the menu as the tray does: the menu hears it is about to show.
    QMenu &openMenu()
    {
        emit m_menu.aboutToShow();
        return m_menu;
    }

    const int serial;
    const QIcon image;
    const QString tip;

private:
    std::shared_ptr<FakeTray> m_tray;
    QMenu m_menu;
};

inline TrayIcons fakeTrayIcons(std::shared_ptr<FakeTray> tray)
{
    return {
        [tray](const QIcon &icon, const QString &toolTip) -> std::unique_ptr<TrayIcon> {
            return std::make_unique<FakeTrayIcon>(tray, icon, toolTip);
        },
        [tray] {
            ++tray->asked;
            return tray->available;
        },
    };
}

// The entries of a menu as text: the title, a tab and the keys shown beside it; "-" for a
// separator, "(off)" after one that cannot be chosen and "(checked)" after a checked one.
inline QStringList entries(const QMenu &menu)
{
    QStringList list;
    for (const QAction *action : menu.actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->shortcut().isEmpty() && action->isShortcutVisibleInContextMenu())
            text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        if (action->isChecked())
            text += QStringLiteral(" (checked)");
        list.append(text);
    }
    return list;
}

// The entry of a menu or of its submenus with that title.
inline QAction *entry(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
        if (action->menu()) {
            if (QAction *inside = entry(*action->menu(), title))
                return inside;
        }
    }
    return nullptr;
}

class DelegateHarness {
public:
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeSearchService> search = std::make_shared<FakeSearchService>();
    std::shared_ptr<FakeDownloadService> downloads = std::make_shared<FakeDownloadService>();
    std::shared_ptr<FakeUploadService> uploads = std::make_shared<FakeUploadService>();
    std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    QTemporaryDir downloadsFolder;
    // The links the browser was asked to open, in order.
    QList<QUrl> opened;
    std::unique_ptr<AppDelegate> delegate;

    // `adjust` may replace some of the desktop's services before the delegate gets them.
    explicit DelegateHarness(const std::function<void(LinuxServices &)> &adjust = {})
    {
        AppEnvironment environment;
        environment.auth = auth;
        environment.search = search;
        environment.downloads = downloads;
        environment.uploads = uploads;
        environment.downloadsFolder = downloadsFolder.path();
        environment.settingsStore = store;
        environment.openURL = [this](const QUrl &url) {
            opened.append(url);
            return true;
        };
        LinuxServices services = LinuxServices::build();
        services.trayIcons = fakeTrayIcons(tray);
        if (adjust)
            adjust(services);
        delegate = std::make_unique<AppDelegate>(environment, std::move(services));
        delegate->settings();
    }
    DelegateHarness(const DelegateHarness &) = delete;
    DelegateHarness &operator=(const DelegateHarness &) = delete;
    ~DelegateHarness()
    {
        delegate.reset();
        auth->abandon();
        search->abandon();
        downloads->abandon();
        uploads->abandon();
        spin(std::chrono::milliseconds(20));
    }

    AppModel &model() const { return delegate->model(); }
    AppSettings &settings() const { return delegate->settings(); }
    SearchPanel *panel() const { return dynamic_cast<SearchPanel *>(&delegate->panelController()->window()); }

    // Launched with the window shown and active.
    bool launch() { return delegate->finishLaunching() && QTest::qWaitForWindowActive(panel()); }

    // Launched and signed in from a saved sign-in, the recent files shown.
    bool launchSignedIn()
    {
        if (!launch() || !ModelHarness::eventually([&] { return auth->savedSignInChecks.size() == 1; }))
            return false;
        auth->savedSignInChecks.at(0).resolve(true);
        if (!ModelHarness::eventually([&] { return search->searches.size() == 1; }))
            return false;
        search->searches.at(0).resolve(page({QStringLiteral("r1"), QStringLiteral("r2")}));
        return ModelHarness::eventually([&] { return model().status().kind == AppModel::SearchStatusKind::Loaded; });
    }

    // Launched without a saved sign-in.
    bool launchSignedOut()
    {
        if (!launch() || !ModelHarness::eventually([&] { return auth->savedSignInChecks.size() == 1; }))
            return false;
        auth->savedSignInChecks.at(0).resolve(false);
        return ModelHarness::eventually([&] { return model().account() == AppModel::Account::SignedOut; });
    }

    // A typed search answered with `shown`.
    bool show(const QString &query, const SearchPage &shown)
    {
        const auto before = search->searches.size();
        model().setQuery(query);
        if (!ModelHarness::eventually([&] { return search->searches.size() > before; }))
            return false;
        search->searches.at(before).resolve(shown);
        return ModelHarness::eventually([&] { return model().status().kind == AppModel::SearchStatusKind::Loaded; });
    }
};

} // namespace Pondwick::Test
