/*
 * Fills a rounded shape with one colour by painting it small and stretching it to the item's size.
 * planOf works out the small size; prepareShown asks the shared recipe for that image ahead of
 * drawing, and updateShownNode gets it through pieces, which adds the stretches. render paints the
 * shape at full size and bypasses the recipe.
 */
#include "Window/Kit/RoundedFill.h"

#include "Window/Kit/RoundedShape.h"

#include <QPainter>
#include <QQuickWindow>

namespace Pondwick {

namespace {

QImage paintedFill(qreal width, qreal height, qreal corner, qreal rgba, qreal scale)
{
    const QSizeF size(width, height);
    return RoundedShape::painted(size, scale, [&](QPainter &painter) {
        // The colour comes as a qreal because the recipe's arguments are all of that type. A
        // double holds every 32-bit value exactly: opaque red, 0xffff0000, travels as 4294901760
        // and comes back unchanged.
        painter.fillPath(RoundedShape::path(QRectF(QPointF(), size), corner), QColor::fromRgba(QRgb(rgba)));
    });
}

// The images of the last few shapes: the field's capsule and the panels.
ImageRecipe<qreal, qreal, qreal, qreal, qreal> &fills()
{
    static ImageRecipe<qreal, qreal, qreal, qreal, qreal> recipe(8, paintedFill);
    return recipe;
}

// Between the corners (and a point more), every row and every column is alike: the small size painted.
struct Plan {
    qreal corner;
    Stretch across;
    Stretch down;
    QSizeF small;
};

// The corner is limited first, so a capsule of 400 by 44 with radius 100 gets corners of 22. Its
// across stretch runs from 22 to 377, while the down stretch gets an end of 21, below its start,
// as a capsule has no straight side to repeat.
Plan planOf(const QSizeF &size, qreal radius, qreal scale)
{
    const qreal corner = RoundedShape::corner(size, radius);
    const Stretch across(corner, size.width() - corner - 1, scale);
    const Stretch down(corner, size.height() - corner - 1, scale);
    return {corner, across, down, QSizeF(size.width() - across.dropped, size.height() - down.dropped)};
}

} // namespace

RoundedFill::RoundedFill(QQuickItem *parent) : ShownItem(parent)
{
    followScaledDrawing();
}

void RoundedFill::setColor(const QColor &color)
{
    if (setPictureValue(m_color, color))
        emit colorChanged();
}

void RoundedFill::setRadius(qreal radius)
{
    if (setPictureValue(m_radius, radius))
        emit radiusChanged();
}

StretchedImage RoundedFill::pieces(const QSizeF &size, qreal radius, const QColor &color, qreal scale)
{
    const Plan plan = planOf(size, radius, scale);
    const qreal rgba = color.rgba();
    StretchedImage picture{fills().get(plan.small.width(), plan.small.height(), plan.corner, rgba, scale),
                           plan.across.repeated, plan.across.skipped, plan.down.repeated, plan.down.skipped};
    const QSize pixels = RoundedShape::pixelSize(size, scale);
    // The pieces must add up to the exact pixel size of the shape; otherwise it is painted at full
    // size and shown as one image.
    if (picture.fullSize() != pixels)
        picture = {fills().get(size.width(), size.height(), plan.corner, rgba, scale)};
    return picture;
}

QImage RoundedFill::render(const QSizeF &size, qreal radius, const QColor &color, qreal scale)
{
    return paintedFill(size.width(), size.height(), RoundedShape::corner(size, radius), color.rgba(), scale);
}

void RoundedFill::prepareShown(qreal scale)
{
    // A fully transparent fill needs no image, and neither does one under a device pixel either
    // way. updateShownNode makes the same test.
    if (width() * scale < 1 || height() * scale < 1 || m_color.alpha() == 0)
        return;
    const Plan plan = planOf(size(), m_radius, scale);
    // Must match the arguments that pieces passes for the small image, the colour included, since
    // each colour has an image of its own.
    fills().prepare(plan.small.width(), plan.small.height(), plan.corner, m_color.rgba(), scale);
}

QSGNode *RoundedFill::updateShownNode(QSGNode *old)
{
    const qreal scale = window()->effectiveDevicePixelRatio();
    // With nothing to show the node is dropped; a later call that gets no old node makes a new
    // one.
    if (width() * scale < 1 || height() * scale < 1 || m_color.alpha() == 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<StretchedImageNode *>(old);
    if (!node)
        node = new StretchedImageNode(window());
    node->show(pieces(size(), m_radius, m_color, scale), scale, scaledTransform());
    return node;
}

} // namespace Pondwick
