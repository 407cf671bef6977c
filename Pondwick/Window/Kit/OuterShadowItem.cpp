#include "Window/Kit/OuterShadowItem.h"

#include "Window/Kit/RoundedShape.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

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

// Where a shadow may be drawn shorter along one axis: the points dropped between `from` and `to`,
// the points where every row (or column) is alike, and the pixel repeated in their place.
struct Stretch {
    int dropped = 0;
    int skipped = 0;
    int repeated = 0;

    Stretch(qreal from, qreal to, qreal scale)
    {
        const int points = int(std::floor(to - from)) - 2;
        const qreal pixels = points * scale;
        if (points <= 0 || pixels != std::round(pixels))
            return;
        dropped = points;
        skipped = int(pixels);
        repeated = int(std::ceil(from * scale)) + 1;
    }
    int source(int at) const { return at < repeated ? at : at < repeated + skipped ? repeated : at - skipped; }
};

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
    // Between the rounded corners, rows (and columns) beyond the blur's reach of either end are all
    // alike: a large shadow is drawn smaller by a whole number of pixels each way and those rows and
    // columns repeated, which gives the same pixels for a fraction of the work.
    const qreal corner = std::clamp<qreal>(radius, 0, std::min(shape.width(), shape.height()) / 2);
    const Stretch across(shape.left() + corner + blurReach, shape.right() - corner - blurReach, scale);
    const Stretch down(shape.top() + corner + lowestShadow + blurReach, shape.bottom() - corner - blurReach, scale);
    const QRectF smaller = shape.adjusted(0, 0, -across.dropped, -down.dropped);
    const QImage drawn = renderLayers(QSizeF(size.width() - across.dropped, size.height() - down.dropped),
                                      RoundedShape::path(smaller, radius), scale);
    if (across.dropped == 0 && down.dropped == 0)
        return drawn;
    if (drawn.width() + across.skipped != pixels.width() || drawn.height() + down.skipped != pixels.height())
        return renderLayers(size, RoundedShape::path(shape, radius), scale);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(drawn.constScanLine(down.source(y)));
        auto *to = reinterpret_cast<quint32 *>(layer.scanLine(y));
        std::copy(from, from + across.repeated, to);
        std::fill(to + across.repeated, to + across.repeated + across.skipped, from[across.repeated]);
        std::copy(from + across.repeated, from + drawn.width(), to + across.repeated + across.skipped);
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
