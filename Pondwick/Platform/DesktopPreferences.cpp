/*
 * Stores the desktop's look settings and signals only real changes, so setting the same value
 * again leaves the views undisturbed.
 */
#include "Platform/DesktopPreferences.h"

namespace Pondwick {

void DesktopPreferences::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

void DesktopPreferences::setColorScheme(ColorScheme scheme)
{
    if (m_colorScheme == scheme)
        return;
    m_colorScheme = scheme;
    emit colorSchemeChanged();
}

} // namespace Pondwick
