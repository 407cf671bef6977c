/*
 * Polls for the system tray: refresh() asks and signals only on a change, at construction, on
 * request and while the watching timer runs.
 */
#include "Platform/TrayAvailability.h"

namespace Pondwick {

TrayAvailability::TrayAvailability(std::function<bool()> ask, QObject *parent) : QObject(parent), m_ask(std::move(ask))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &TrayAvailability::refresh);
    refresh();
}

void TrayAvailability::refresh()
{
    // An empty function counts as a tray that is there.
    const bool available = !m_ask || m_ask();
    if (available == m_available)
        return;
    m_available = available;
    emit availableChanged();
}

void TrayAvailability::setWatching(bool watching)
{
    if (watching == m_timer.isActive())
        return;
    if (watching) {
        refresh();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

} // namespace Pondwick
