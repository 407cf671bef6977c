/*
 * Keeps one scale object per window, held as the window's direct child so that later calls find
 * it, and signals only when the scale really differs.
 */
#include "Window/Kit/ScaledDrawing.h"

#include <QQuickWindow>

namespace Pondwick {

ScaledDrawing::ScaledDrawing(QQuickWindow *window) : QObject(window) {}

ScaledDrawing &ScaledDrawing::of(QQuickWindow &window)
{
    if (auto *found = window.findChild<ScaledDrawing *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new ScaledDrawing(&window);
}

void ScaledDrawing::setScale(const QSizeF &scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    emit scaleChanged();
}

} // namespace Pondwick
