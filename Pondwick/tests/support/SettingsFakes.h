#pragma once

// The settings among fakes for the settings window's tests: a login item whose status the test
// sets, a folder dialog that waits for the test's answer, and a menu tree with the keys the
// program's menus bind.

#include "GatedCalls.h"
#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Platform/LoginItem.h"
#include "Settings/AppSettings.h"
#include "Settings/InMemorySettingsStore.h"
#include "Settings/MenuTree.h"

#include <memory>

namespace Pondwick::Test {

class FakeLoginItem : public LoginItem {
public:
    Status current = Status::NotRegistered;
    // The reason the next changes fail; none: they succeed.
    std::optional<QString> failure;

    Status status() const override { return current; }
    std::optional<QString> setEnabled(bool enabled) override
    {
        if (failure)
            return failure;
        current = enabled ? Status::Enabled : Status::NotRegistered;
        return std::nullopt;
    }
};

struct SettingsFixture {
    std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
    FakeGlobalShortcutMonitor *monitor = nullptr;
    FakeLoginItem *loginItem = nullptr;
    std::shared_ptr<GatedCalls<std::optional<QString>, FolderDialogRequest>> dialogs =
        std::make_shared<GatedCalls<std::optional<QString>, FolderDialogRequest>>();
    std::unique_ptr<AppSettings> settings;

    // `prepare` fills the store or the login item before the settings read them.
    explicit SettingsFixture(const std::function<void(SettingsFixture &)> &prepare = {})
    {
        auto monitorMade = std::make_unique<FakeGlobalShortcutMonitor>();
        auto loginItemMade = std::make_unique<FakeLoginItem>();
        monitor = monitorMade.get();
        loginItem = loginItemMade.get();
        if (prepare)
            prepare(*this);
        AppSettings::Services services;
        services.monitor = std::move(monitorMade);
        services.loginItem = std::move(loginItemMade);
        services.folderDialog = [dialogs = dialogs](FolderDialogRequest request) {
            return dialogs->wait(std::move(request), std::stop_token());
        };
        settings = std::make_unique<AppSettings>(store, std::move(services));
        settings->applyShortcut();
    }
};

// The keys of the program's menus that the recorder must refuse.
inline MenuTree menusWithTheirKeys()
{
    using M = GlobalShortcut::Modifiers;
    auto item = [](const char *title, const char *key, GlobalShortcut::Modifiers modifiers = M::command) {
        return MenuItem{QString::fromUtf8(title), QString::fromUtf8(key), modifiers, {}};
    };
    auto menu = [](const char *title, QList<MenuItem> children) {
        return MenuItem{QString::fromUtf8(title), {}, {}, std::move(children)};
    };
    return {
        menu("Pondwick", {item("Settings\u2026", ","), item("Quit Pondwick", "q")}),
        menu("File", {item("New Google Doc", "1"), item("New Google Sheet", "2")}),
        menu("Edit", {item("Copy", "c"), item("Copy Link", "c", M::shift | M::command)}),
    };
}

} // namespace Pondwick::Test
