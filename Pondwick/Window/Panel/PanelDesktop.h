#pragma once

#include "Window/Panel/PanelPlacement.h"

#include <QList>
#include <QPointF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace Pondwick {

// What the search window's controller reads of the desktop and how it runs later work. The real
// one asks Qt and the X server; tests use a fake.
class PanelDesktop {
public:
    virtual ~PanelDesktop() = default;

    virtual QList<ScreenArea> screens() const = 0;
    virtual std::optional<ScreenArea> primaryScreen() const = 0;
    virtual QPointF pointer() const = 0;
    // The primary mouse button is down now; false when the desktop cannot tell.
    virtual bool primaryButtonHeld() const = 0;
    // A mark that changes when a drag and drop begins anywhere on the desktop.
    virtual quint64 dragMark() const = 0;

    // A clock that only moves forward, also across changes of the wall clock.
    virtual std::chrono::nanoseconds monotonicNow() const = 0;
    // Runs `work` on the main thread after `delay` (zero: on the next turn of the event loop);
    // the returned number cancels it.
    virtual quint64 schedule(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    virtual void cancel(quint64 scheduled) = 0;
};

} // namespace Pondwick
