/*
 * Keeps the last time read from the source and signals when a new reading differs. The ticker runs
 * from construction, as the clock starts out shown.
 */
#include "Window/Kit/WindowClock.h"

namespace Pondwick {

WindowClock::WindowClock(QObject *parent) : WindowClock(&QDateTime::currentDateTime, parent)
{
}

WindowClock::WindowClock(Source source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
    m_now = m_source();
    m_ticker.setInterval(tickInterval);
    connect(&m_ticker, &QTimer::timeout, this, &WindowClock::advance);
    m_ticker.start();
}

void WindowClock::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        // Read before shownChanged is sent, so its handlers find the current time.
        advance();
        m_ticker.start();
    } else {
        m_ticker.stop();
    }
    emit shownChanged();
}

void WindowClock::advance()
{
    const QDateTime now = m_source();
    if (now == m_now)
        return;
    m_now = now;
    emit nowChanged();
}

} // namespace Pondwick
