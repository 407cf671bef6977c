#pragma once

// The search window's controller over a model without services, with a fake window, desktop,
// backdrop and dialogs.

#include "ModelHarness.h"
#include "PanelFakes.h"

#include "Window/Panel/SearchPanelController.h"

namespace Pondwick::Test {

inline ModelHarness::Options withoutServices()
{
    ModelHarness::Options options;
    options.signInManager = false;
    return options;
}

struct PanelHarness {
    ModelHarness harness;
    // What the desktop prefers; the window's open and close effect follows it.
    DesktopPreferences preferences;
    FakePanelWindow *window = nullptr;
    std::shared_ptr<FakePanelDesktop> desktop = std::make_shared<FakePanelDesktop>();
    FakeBackdropSurface *surface = nullptr; // made at the first showing
    GatedCalls<std::optional<QString>, QString> saveDialogs;
    GatedCalls<QStringList, std::monostate> openDialogs;
    std::unique_ptr<SearchPanelController> controller;

    // The first screen is the primary one and the window's; the pointer stands on it. The model
    // runs without services unless the options say otherwise.
    explicit PanelHarness(QList<ScreenArea> screens, QPointF pointer, ModelHarness::Options options = withoutServices())
        : harness(options)
    {
        desktop->screenList = screens;
        if (!screens.isEmpty())
            desktop->primary = screens.first();
        desktop->pointerAt = pointer;
        auto fakeWindow = std::make_unique<FakePanelWindow>();
        window = fakeWindow.get();
        window->area = screens.isEmpty() ? std::nullopt : std::optional(screens.first());
        SearchPanelController::Platform platform;
        platform.window = std::move(fakeWindow);
        platform.desktop = desktop;
        platform.store = harness.store;
        platform.makeBackdrop = [this] {
            auto made = std::make_unique<FakeBackdropSurface>();
            surface = made.get();
            return made;
        };
        platform.dialogs.save = [this](QString name, std::stop_token token) {
            return saveDialogs.wait(std::move(name), std::move(token));
        };
        platform.dialogs.open = [this](std::stop_token token) { return openDialogs.wait({}, std::move(token)); };
        platform.preferences = &preferences;
        controller = std::make_unique<SearchPanelController>(harness.model.get(), std::move(platform));
    }
    PanelHarness(const PanelHarness &) = delete;
    PanelHarness &operator=(const PanelHarness &) = delete;
    ~PanelHarness()
    {
        saveDialogs.abandon();
        openDialogs.abandon();
        spin(std::chrono::milliseconds(10));
        controller.reset();
    }

    AppModel &model() const { return *harness.model; }
    PanelLayout &layout() const { return *controller->layout(); }
    QVariant saved() const { return harness.store->value(panelTopLeftKey); }

    // Shown, its next turn run and X's late notices delivered.
    void showSettled()
    {
        controller->show();
        settle();
    }
    void settle()
    {
        desktop->turn();
        window->deliverLateNotices();
        desktop->turn();
    }
};

} // namespace Pondwick::Test
