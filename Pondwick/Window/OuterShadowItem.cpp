#include "OuterShadowItem.h"

#include "RoundedShape.h"

#include <QPainter>
#include <QQuickWindow>

namespace Pondwick {

namespace {

struct Shadow {
    qreal opacity;
    qreal radius; // blur radius in points; the Gaussian's deviation is half of it
    qreal down;
};

constexpr Shadow shadows[] = {{0.32, 26, 14}, {0.18, 5, 2}};

} // namespace

OuterShadowItem::OuterShadowItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void OuterShadowItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void OuterShadowItem::setMargin(qreal margin)
{
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    emit marginChanged();
    update();
}

QImage OuterShadowItem::render(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    const QSize pixels = (size * scale).toSize();
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    if (pixels.isEmpty())
        return layer;
    const QRectF shape = QRectF(QPointF(), size).adjusted(margin, margin, -margin, -margin);
    if (shape.isEmpty())
        return layer;
    const QPainterPath outline = RoundedShape::path(shape, radius);
    for (const auto &shadow : shadows) {
        QImage cast(pixels, QImage::Format_ARGB32_Premultiplied);
        cast.fill(Qt::transparent);
        {
            QPainter painter(&cast);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            painter.fillPath(outline.translated(0, shadow.down), Qt::black);
        }
        RoundedShape::blur(cast, shadow.radius / 2 * scale);
        QPainter painter(&layer);
        painter.setOpacity(shadow.opacity);
        painter.drawImage(0, 0, cast);
    }
    // Keep only what falls outside the shape.
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outline, Qt::black);
    return layer;
}

void OuterShadowItem::paint(QPainter *painter)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (m_cache.size() != pixels || m_cachedRadius != m_radius || m_cachedMargin != m_margin ||
        m_cache.devicePixelRatio() != scale) {
        m_cache = render(size(), m_radius, m_margin, scale);
        m_cache.setDevicePixelRatio(scale);
        m_cachedRadius = m_radius;
        m_cachedMargin = m_margin;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

} // namespace Pondwick
