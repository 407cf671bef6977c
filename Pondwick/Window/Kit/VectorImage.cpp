/*
 * Parses the SVG anew at each paint and draws it fitted to the item; an unreadable source draws
 * nothing.
 */
#include "Window/Kit/VectorImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Pondwick {

VectorImage::VectorImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void VectorImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void VectorImage::paint(QPainter *painter)
{
    // The renderer takes a resource path, so "qrc:/a/b.svg" becomes ":/a/b.svg".
    QSvgRenderer renderer(QLatin1Char(':') + m_source.path());
    if (!renderer.isValid())
        return;
    // Centred, its proportions kept.
    QSizeF size = renderer.defaultSize();
    // A 20 by 10 image in a 40 by 40 item becomes 40 by 20.
    size.scale(width(), height(), Qt::KeepAspectRatio);
    painter->setRenderHint(QPainter::Antialiasing);
    renderer.render(painter, QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace Pondwick
