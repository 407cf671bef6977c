#include "Window/Panel/PanelLayout.h"

namespace Pondwick {

PanelLayout::PanelLayout(QObject *parent) : QObject(parent)
{
}

void PanelLayout::setIsLarge(bool large)
{
    if (m_isLarge == large)
        return;
    m_isLarge = large;
    emit isLargeChanged();
}

// A not-a-number is never equal, so it always counts as a change.
void PanelLayout::setContentWidth(double width)
{
    if (m_contentWidth == width)
        return;
    m_contentWidth = width;
    emit contentWidthChanged();
}

void PanelLayout::setMaxListHeight(double height)
{
    if (m_maxListHeight == height)
        return;
    m_maxListHeight = height;
    emit maxListHeightChanged();
}

} // namespace Pondwick
