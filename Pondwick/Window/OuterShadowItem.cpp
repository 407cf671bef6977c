#include "OuterShadowItem.h"

#include "RoundedShape.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pondwick {

namespace {

struct Shadow {
    qreal opacity;
    qreal radius; // blur radius in points; the Gaussian's deviation is half of it
    qreal down;
};

constexpr Shadow shadows[] = {{0.32, 26, 14}, {0.18, 5, 2}};
constexpr qreal lowestShadow = 14;
// How far the blur carries a pixel, in points: three boxes of about the deviation each, and a
// pixel's rounding at every pass.
constexpr qreal blurReach = 3 * (26.0 / 2) + 4;

// Every layer of the shadow, not combined.
QImage renderLayers(const QSizeF &size, const QPainterPath &outline, qreal scale)
{
    const QSize pixels = (size * scale).toSize();
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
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
    // Between the rounded ends, rows beyond the blur's reach of either end are all alike: a tall
    // shadow is drawn shorter by a whole number of pixels and those rows repeated, which gives the
    // same pixels for a fraction of the work.
    const qreal corner = std::clamp<qreal>(radius, 0, std::min(shape.width(), shape.height()) / 2);
    const qreal alikeFrom = shape.top() + corner + lowestShadow + blurReach;
    const qreal alikeTo = shape.bottom() - corner - blurReach;
    const int dropped = int(std::floor(alikeTo - alikeFrom)) - 2;
    const qreal droppedPixels = dropped * scale;
    if (dropped <= 0 || droppedPixels != std::round(droppedPixels))
        return renderLayers(size, RoundedShape::path(shape, radius), scale);
    const QRectF shorter = shape.adjusted(0, 0, 0, -dropped);
    const QImage drawn =
        renderLayers(QSizeF(size.width(), size.height() - dropped), RoundedShape::path(shorter, radius), scale);
    const int repeated = int(std::ceil(alikeFrom * scale)) + 1;
    const int skip = int(droppedPixels);
    if (drawn.height() + skip != pixels.height())
        return renderLayers(size, RoundedShape::path(shape, radius), scale);
    for (int y = 0; y < pixels.height(); ++y) {
        const int from = y < repeated ? y : y < repeated + skip ? repeated : y - skip;
        std::memcpy(layer.scanLine(y), drawn.constScanLine(from), size_t(layer.bytesPerLine()));
    }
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
