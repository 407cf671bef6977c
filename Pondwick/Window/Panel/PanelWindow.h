#pragma once

#include "Window/Panel/PanelPlacement.h"

#include <QPoint>
#include <QRectF>

#include <functional>
#include <optional>

namespace Pondwick {

// The floating search window as its controller drives it. The real one is `SearchPanel`; tests
// use a fake.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    // Mapped and shown.
    virtual bool isOnScreen() const = 0;
    // Holds the keyboard focus.
    virtual bool isKey() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;
    // The screen the window stands on; none while it is off screen or the desktop has no screen.
    virtual std::optional<ScreenArea> screenArea() const = 0;
    // Lays out the content at once (off screen it waits for the first frame), so that the height it
    // reports is known before the window shows.
    virtual void settleContent() {}
    // Brings the window on screen, in front, with the keyboard focus.
    virtual void orderFrontAndActivate() = 0;
    virtual void orderOut() = 0;
    // Lets the user move the window with the pressed mouse button.
    virtual void startMove() = 0;
    // Selects the whole text of the field that has the keyboard focus, if any.
    virtual void selectAllInFocusedField() = 0;

    // Set by the controller: the window lost the keyboard focus; the window moved (also after the
    // controller's own frame changes, possibly late); the Escape key; a right-click that no item
    // took, or the Menu key, with where the menu opens (desktop coordinates).
    std::function<void()> onResignKey;
    std::function<void()> onMove;
    std::function<void()> onCancel;
    std::function<void(QPoint at)> onContextMenu;
};

} // namespace Pondwick
