#pragma once

#include "Window/Panel/BackdropSurface.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace Pondwick {

// The dimmed screen behind the large view. It fades in and out; a fade-out orders the window out
// at its end only while no newer show or hide came (`generation`). A press on it runs `onClick`.
class LargeViewBackdrop : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds fadeInDuration{220};

    LargeViewBackdrop(std::unique_ptr<BackdropSurface> surface, std::function<void()> onClick,
                      QObject *parent = nullptr);
    ~LargeViewBackdrop() override;

    // Covers the screen directly below the search window, fading in from where it stands. Without a
    // compositing manager nothing is shown: X would draw the window opaque black.
    void show(const ScreenArea &screen, bool animated);
    // Fades out over `duration`, or leaves at once; nothing when it is not on screen.
    void hide(bool animated, std::chrono::milliseconds duration);
    // Leaves at once, whatever it was doing.
    void remove();

    qint64 generation() const { return m_generation; }
    bool isOnScreen() const { return m_surface->isOnScreen(); }
    BackdropSurface &surface() const { return *m_surface; }

private:
    std::unique_ptr<BackdropSurface> m_surface;
    qint64 m_generation = 0;
};

} // namespace Pondwick
