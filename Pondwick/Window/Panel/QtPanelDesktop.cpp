/*
 * Answers the controller's questions from Qt's screen list and cursor, and from X11 where Qt has
 * no answer. Later work runs on single-shot timers kept in `m_timers` under their number. A timer
 * leaves that table when it fires or is cancelled, and the destructor deletes the rest, so their
 * work never runs.
 */
#include "Window/Panel/QtPanelDesktop.h"

#include "Platform/X11WindowSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace Pondwick {

namespace {

ScreenArea area(const QScreen *screen)
{
    return {QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
}

} // namespace

QtPanelDesktop::QtPanelDesktop(QObject *parent) : QObject(parent)
{
    // monotonicNow() counts from here, so its values compare only with others from the same
    // object.
    m_clock.start();
}

QtPanelDesktop::~QtPanelDesktop()
{
    qDeleteAll(m_timers);
}

QList<ScreenArea> QtPanelDesktop::screens() const
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(area(screen));
    return areas;
}

std::optional<ScreenArea> QtPanelDesktop::primaryScreen() const
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return area(screen);
    return std::nullopt;
}

QPointF QtPanelDesktop::pointer() const
{
    // Asking the server is a round trip; a press of the shortcut tells where it was.
    if (const auto atPress = X11WindowSupport::pointerAtShortcutPress())
        return QPointF(*atPress);
    return QCursor::pos();
}

bool QtPanelDesktop::primaryButtonHeld() const
{
    return X11WindowSupport::primaryButtonHeld().value_or(false);
}

quint64 QtPanelDesktop::dragMark() const
{
    // The owner alone stays the same for a second drag of one window.
    if (const auto drags = m_drags.drags())
        return *drags;
    // Without a drag count the owner has to do; callers can only compare marks for equality.
    return X11WindowSupport::dragSelectionOwner();
}

std::chrono::nanoseconds QtPanelDesktop::monotonicNow() const
{
    return std::chrono::nanoseconds(m_clock.nsecsElapsed());
}

quint64 QtPanelDesktop::schedule(std::chrono::milliseconds delay, std::function<void()> work)
{
    const quint64 id = ++m_lastTimer;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, work = std::move(work)] {
        // Taken out before the work runs, so the work may cancel its own number or schedule again.
        // The timer is still sending its signal here, hence deleteLater().
        if (QTimer *done = m_timers.take(id))
            done->deleteLater();
        work();
    });
    m_timers.insert(id, timer);
    timer->start(delay);
    return id;
}

void QtPanelDesktop::cancel(quint64 scheduled)
{
    // A number that has fired or was cancelled before is no longer in the table, and nothing
    // happens.
    if (QTimer *timer = m_timers.take(scheduled)) {
        timer->stop();
        timer->deleteLater();
    }
}

} // namespace Pondwick
