#include "Window/Kit/OuterShadowItem.h"

#include "Window/Kit/RoundedShape.h"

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
    // Black throughout: each shadow is blurred as an alpha mask alone.
    for (const auto &shadow : shadows) {
        QImage cast(pixels, QImage::Format_Alpha8);
        cast.fill(0);
        {
            QPainter painter(&cast);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            painter.fillPath(outline.translated(0, shadow.down), Qt::black);
        }
        RoundedShape::blurAlpha(cast, shadow.radius / 2 * scale);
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

// The shape: the area less `margin` on every side.
QRectF shapeIn(const QSizeF &size, qreal margin)
{
    return QRectF(QPointF(), size).adjusted(margin, margin, -margin, -margin);
}

// The shadow of the shape of `radius` in a `width` by `height` area.
QImage renderShadow(qreal width, qreal height, qreal radius, qreal margin, qreal scale)
{
    const QSizeF size(width, height);
    return renderLayers(size, RoundedShape::path(shapeIn(size, margin), radius), scale);
}

// The blurred images of the last few shapes.
ImageRecipe<qreal, qreal, qreal, qreal, qreal> &shadowImages()
{
    static ImageRecipe<qreal, qreal, qreal, qreal, qreal> recipe(8, renderShadow);
    return recipe;
}

// Between the rounded corners, rows (and columns) beyond the blur's reach of either end are all
// alike: a large shadow is drawn smaller by a whole number of pixels each way, and one row and one
// column of it stand for those left out.
struct Plan {
    QRectF shape;
    Stretch across;
    Stretch down;
    QSizeF smaller;
};

Plan planOf(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    const QRectF shape = shapeIn(size, margin);
    const qreal corner = RoundedShape::corner(shape.size(), radius);
    const Stretch across(shape.left() + corner + blurReach, shape.right() - corner - blurReach, scale);
    const Stretch down(shape.top() + corner + lowestShadow + blurReach, shape.bottom() - corner - blurReach, scale);
    return {shape, across, down, QSizeF(size.width() - across.dropped, size.height() - down.dropped)};
}

} // namespace

OuterShadowItem::OuterShadowItem(QQuickItem *parent) : ShownItem(parent)
{
    followScaledDrawing();
}

void OuterShadowItem::setRadius(qreal radius)
{
    if (setPictureValue(m_radius, radius))
        emit radiusChanged();
}

void OuterShadowItem::setMargin(qreal margin)
{
    if (setPictureValue(m_margin, margin))
        emit marginChanged();
}

StretchedImage OuterShadowItem::pieces(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    const QSize pixels = (size * scale).toSize();
    const Plan plan = planOf(size, radius, margin, scale);
    if (pixels.isEmpty() || plan.shape.isEmpty()) {
        QImage empty(pixels, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return {empty};
    }
    const QImage drawn = shadowImages().get(plan.smaller.width(), plan.smaller.height(), radius, margin, scale);
    const Stretch &across = plan.across;
    const Stretch &down = plan.down;
    if (drawn.width() + across.skipped != pixels.width() || drawn.height() + down.skipped != pixels.height())
        return {shadowImages().get(size.width(), size.height(), radius, margin, scale)};
    return {drawn, across.repeated, across.skipped, down.repeated, down.skipped};
}

void OuterShadowItem::prepareShown(qreal scale)
{
    const Plan plan = planOf(size(), m_radius, m_margin, scale);
    if (!plan.shape.isEmpty())
        shadowImages().prepare(plan.smaller.width(), plan.smaller.height(), m_radius, m_margin, scale);
}

QImage OuterShadowItem::render(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    return pieces(size, radius, margin, scale).full();
}

QSGNode *OuterShadowItem::updateShownNode(QSGNode *old)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const StretchedImage parts = pieces(size(), m_radius, m_margin, scale);
    if (parts.image.isNull() || parts.image.size().isEmpty()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<StretchedImageNode *>(old);
    if (!node)
        node = new StretchedImageNode(window());
    node->show(parts, scale, scaledTransform());
    return node;
}

} // namespace Pondwick
