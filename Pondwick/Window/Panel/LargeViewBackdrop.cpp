/*
 * Shows and hides the backdrop through a surface it owns, jumping or fading by what is on screen
 * at that moment. A counter marks each change, so that the end of an outdated fade-out cannot take
 * the window away.
 */
#include "Window/Panel/LargeViewBackdrop.h"

#include <QPointer>

namespace Pondwick {

LargeViewBackdrop::LargeViewBackdrop(std::unique_ptr<BackdropSurface> surface, std::function<void()> onClick,
                                     QObject *parent)
    : QObject(parent), m_surface(std::move(surface))
{
    m_surface->onClick = std::move(onClick);
}

LargeViewBackdrop::~LargeViewBackdrop()
{
    m_surface->stopFade();
}

void LargeViewBackdrop::show(const ScreenArea &screen, bool animated)
{
    if (!m_surface->canShow()) {
        // Also takes down a backdrop that was shown while the surface could still be drawn.
        remove();
        return;
    }
    ++m_generation;
    // A fade-out still running would otherwise carry on and leave an invisible window on screen.
    m_surface->stopFade();
    // A fade-out cut short at 0.3 is picked up from there; at full opacity, covering the screen
    // again is enough.
    if (m_surface->isOnScreen()) {
        m_surface->coverBelowPanel(screen.frame);
        if (m_surface->opacity() >= 1)
            return;
        if (!animated) {
            m_surface->setOpacity(1);
            return;
        }
    } else {
        // Set before the window appears, or it would flash at its previous opacity.
        m_surface->setOpacity(animated ? 0 : 1);
        m_surface->coverBelowPanel(screen.frame);
        if (!animated)
            return;
    }
    m_surface->fade(1, fadeInDuration, {});
}

void LargeViewBackdrop::hide(bool animated, std::chrono::milliseconds duration)
{
    if (!m_surface->isOnScreen())
        return;
    const qint64 generation = ++m_generation;
    m_surface->stopFade();
    if (!animated) {
        m_surface->orderOut();
        return;
    }
    // If this fade has number 5 and a later show makes it 6, orderOut is skipped.
    m_surface->fade(0, duration, [self = QPointer(this), generation] {
        if (self && self->m_generation == generation)
            self->m_surface->orderOut();
    });
}

void LargeViewBackdrop::remove()
{
    ++m_generation;
    m_surface->stopFade();
    m_surface->orderOut();
}

} // namespace Pondwick
