#pragma once

#include "Window/Panel/PanelPlacement.h"

#include <chrono>
#include <functional>

namespace Pondwick {

// The screen-covering window behind the large view. The real one is `BackdropWindow`; tests use a
// fake.
class BackdropSurface {
public:
    virtual ~BackdropSurface() = default;

    // A translucent window can be drawn: without a compositing manager X draws it opaque black.
    virtual bool canShow() const = 0;
    virtual bool isOnScreen() const = 0;
    virtual double opacity() const = 0;
    virtual void setOpacity(double opacity) = 0;
    // Covers the screen's whole frame and stands directly below the search window, shown.
    virtual void coverBelowPanel(const QRectF &screenFrame) = 0;
    virtual void orderOut() = 0;
    // Fades to `opacity`; `finished` runs once when the fade ends, not when it is stopped.
    virtual void fade(double opacity, std::chrono::milliseconds duration, std::function<void()> finished) = 0;
    // Stops a running fade where it is.
    virtual void stopFade() = 0;

    // Set by the owner: a press anywhere on the window.
    std::function<void()> onClick;
};

} // namespace Pondwick
