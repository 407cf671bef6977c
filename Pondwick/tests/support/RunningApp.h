#pragma once

// The whole program in the test's own process: the application delegate built as main() builds it
// (the desktop's services from LinuxServices, the environment from AppEnvironment::live), with
// Google's servers replaced by a test server. Stopping and starting it again is a restart: what
// it keeps (settings, keyring, files) stays where the program put it.

#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QQuickItem>
#include <QScreen>

#include <functional>
#include <memory>

namespace Pondwick::Test {

class RunningApp {
public:
    explicit RunningApp(AppEnvironment::GoogleServers servers) : m_servers(std::move(servers)) {}
    ~RunningApp() { stop(); }
    RunningApp(const RunningApp &) = delete;
    RunningApp &operator=(const RunningApp &) = delete;

    // What main() does once the event loop runs; false when the window's content could not be made.
    bool start()
    {
        LinuxServices services = LinuxServices::build();
        services.environment.servers = m_servers;
        m_delegate = std::make_unique<AppDelegate>(std::move(services));
        m_delegate->settings();
        return m_delegate->finishLaunching();
    }
    // Quits: everything the program built is gone afterwards.
    void stop()
    {
        m_delegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool isRunning() const { return m_delegate && m_delegate->panelController(); }

    AppDelegate &delegate() const { return *m_delegate; }
    AppModel &model() const { return m_delegate->model(); }
    AppSettings &settings() const { return m_delegate->settings(); }
    SearchPanel &panel() const { return dynamic_cast<SearchPanel &>(m_delegate->panelController()->window()); }
    bool isShown() const { return panel().isVisible(); }

    // A view of the search window by its object name; none while no such view exists.
    QQuickItem *item(const QString &objectName) const { return find(panel().rootItem(), objectName); }
    // The first item named so under `under`, itself included, along the visual tree (the items a list
    // or a repeater makes have no other parent).
    static QQuickItem *find(QQuickItem *under, const QString &objectName)
    {
        return find(under, [&](const QQuickItem &item) { return item.objectName() == objectName; });
    }
    static QQuickItem *find(QQuickItem *under, const std::function<bool(const QQuickItem &)> &matches)
    {
        if (!under || matches(*under))
            return under;
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = find(child, matches))
                return found;
        }
        return nullptr;
    }
    // Where on the screen the middle of a view is.
    static QPoint centerOnScreen(const QQuickItem &view)
    {
        return view.mapToGlobal(QPointF(view.width() / 2, view.height() / 2)).toPoint();
    }

    // The search window as the X server shows it, saved as end-to-end-<number>-<name>.png in
    // `folder`; false when it is not shown or the file could not be written.
    bool screenshot(const QString &folder, int number, const QString &name) const
    {
        return screenshot(panel(), folder, number, name);
    }
    static bool screenshot(const QWindow &window, const QString &folder, int number, const QString &name)
    {
        if (!window.isVisible() || !QDir().mkpath(folder))
            return false;
        const QImage image = window.screen()->grabWindow(window.winId()).toImage();
        const QString file =
            QStringLiteral("%1/end-to-end-%2-%3.png").arg(folder).arg(number, 2, 10, QChar(u'0')).arg(name);
        return !image.isNull() && image.save(file);
    }

private:
    AppEnvironment::GoogleServers m_servers;
    std::unique_ptr<AppDelegate> m_delegate;
};

} // namespace Pondwick::Test
