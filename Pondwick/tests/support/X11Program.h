#pragma once

// The program's delegate launched on the private X display that ./dev test starts, its settings in
// memory, beside another X client that moves the pointer, presses keys and waits for the server.
// A test class derives from it (after QObject) to reach the three as its own.

#include "X11TestClient.h"

#include "FakeServices.h"

#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"

#include <QTest>

#include <memory>

namespace Pondwick::Test {

class X11Program {
protected:
    // Connects the other client, its pointer at (300, 300), then launches the program with
    // `environment`; false when either fails.
    bool launch(AppEnvironment environment)
    {
        other = std::make_unique<X11TestClient>();
        if (!other->isReady())
            return false;
        other->movePointer(QPoint(300, 300));
        store = std::make_shared<InMemorySettingsStore>();
        environment.settingsStore = store;
        delegate = std::make_unique<AppDelegate>(environment, LinuxServices::build());
        delegate->settings();
        return delegate->finishLaunching();
    }

    // Launches with a sign-in manager and a search the test answers (kept in `auth` and `search`);
    // false when launching fails.
    bool launchWithFakeServices()
    {
        auth = std::make_shared<FakeAuth>();
        search = std::make_shared<FakeSearchService>();
        AppEnvironment environment;
        environment.auth = auth;
        environment.search = search;
        return launch(std::move(environment));
    }
    // Quits the program, then ends the fakes' calls still waiting.
    void quit()
    {
        delegate.reset();
        if (auth)
            auth->abandon();
        if (search)
            search->abandon();
    }

    SearchPanel *panel() const { return dynamic_cast<SearchPanel *>(&delegate->panelController()->window()); }

    // Lets the X server's answers to the window's own requests arrive.
    void settle()
    {
        other->sync();
        QTest::qWait(200);
    }

    std::shared_ptr<InMemorySettingsStore> store;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<X11TestClient> other;
    std::shared_ptr<FakeAuth> auth;
    std::shared_ptr<FakeSearchService> search;
};

} // namespace Pondwick::Test
