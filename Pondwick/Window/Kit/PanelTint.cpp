/*
 * Paints a panel's tint as two images, a dark gradient and an edge, and shows them as stretched
 * pictures. prepareShown and layers both take their sizes from planOf, so the image prepared ahead
 * is the one asked for later. updateShownNode gets the two pictures from layers and gives each to
 * its own child node, the edge above the gradient. render paints both layers into one full-size
 * image with the same two paint functions.
 */
#include "Window/Kit/PanelTint.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/RoundedShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

namespace Pondwick {

namespace {

void paintGradient(QPainter &painter, const QSizeF &size, qreal radius)
{
    // The colour depends on the height alone: 40% black at the top, 23% halfway, 6% at the bottom.
    // So this layer can be painted narrower than the panel but not lower.
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.4f));
    fill.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.06f));
    painter.fillPath(RoundedShape::path(QRectF(QPointF(), size), radius), fill);
}

void paintEdge(QPainter &painter, const QSizeF &size, qreal radius)
{
    BrandGradient::strokeInside(&painter, QRectF(QPointF(), size), radius, 0.22);
}

} // namespace

PanelTint::PanelTint(QQuickItem *parent) : ShownItem(parent)
{
    followScaledDrawing();
}

void PanelTint::setRadius(qreal radius)
{
    if (setPictureValue(m_radius, radius))
        emit radiusChanged();
}

namespace {

// A layer of `width` by `height` points with corners of `corner`, at `scale`.
template<void (*paint)(QPainter &, const QSizeF &, qreal)>
QImage paintedLayer(qreal width, qreal height, qreal corner, qreal scale)
{
    const QSizeF size(width, height);
    return RoundedShape::painted(size, scale, [&](QPainter &painter) { paint(painter, size, corner); });
}

// The two layers' images of the last few sizes.
using Layer = ImageRecipe<qreal, qreal, qreal, qreal>;

Layer &gradients()
{
    // One set of images serves every tint in the program; it is built at the first call.
    static Layer layer(8, paintedLayer<paintGradient>);
    return layer;
}

Layer &edges()
{
    static Layer layer(8, paintedLayer<paintEdge>);
    return layer;
}

// Between the corners (and a point more), every column of the gradient is alike, and every row of the edge.
struct Plan {
    qreal corner;
    Stretch across;
    Stretch down;
    QSizeF narrow; // of the gradient
    QSizeF low;    // of the edge
};

// Works in points. A panel of 300 by 200 with radius 20 gives an across stretch from 20 to 279 and
// a down stretch from 20 to 179; what each one drops is taken off the size to be painted.
Plan planOf(const QSizeF &size, qreal radius, qreal scale)
{
    const qreal corner = RoundedShape::corner(size, radius);
    const Stretch across(corner, size.width() - corner - 1, scale);
    const Stretch down(corner, size.height() - corner - 1, scale);
    return {corner, across, down, QSizeF(size.width() - across.dropped, size.height()),
            QSizeF(size.width(), size.height() - down.dropped)};
}

} // namespace

std::array<StretchedImage, 2> PanelTint::layers(const QSizeF &size, qreal radius, qreal scale)
{
    const Plan plan = planOf(size, radius, scale);
    const QSize pixels = RoundedShape::pixelSize(size, scale);
    StretchedImage fill{gradients().get(plan.narrow.width(), plan.narrow.height(), plan.corner, scale),
                        plan.across.repeated, plan.across.skipped};
    // The stretched picture must cover exactly the pixels of the full-size image. Where it does
    // not add up to them, the layer is painted at full size and shown without stretching.
    if (fill.fullSize() != pixels)
        fill = {gradients().get(size.width(), size.height(), plan.corner, scale)};
    // The two zeros leave the width unstretched: the edge repeats only downwards, as its top and
    // bottom lines need their full width.
    StretchedImage outline{edges().get(plan.low.width(), plan.low.height(), plan.corner, scale), 0, 0,
                           plan.down.repeated, plan.down.skipped};
    if (outline.fullSize() != pixels)
        outline = {edges().get(size.width(), size.height(), plan.corner, scale)};
    return {fill, outline};
}

void PanelTint::prepareShown(qreal scale)
{
    // The same test as in updateShownNode: an item under one device pixel either way shows
    // nothing, so no image is made for it.
    if (width() * scale < 1 || height() * scale < 1)
        return;
    const Plan plan = planOf(size(), m_radius, scale);
    // These arguments must stay the same as those layers passes to get, or the prepared image is
    // not the one used.
    gradients().prepare(plan.narrow.width(), plan.narrow.height(), plan.corner, scale);
    edges().prepare(plan.low.width(), plan.low.height(), plan.corner, scale);
}

QImage PanelTint::render(const QSizeF &size, qreal radius, qreal scale)
{
    // Limited here because paintEdge hands the radius on as it is, and both layers must follow the
    // same corner.
    const qreal corner = RoundedShape::corner(size, radius);
    return RoundedShape::painted(size, scale, [&](QPainter &painter) {
        paintGradient(painter, size, corner);
        paintEdge(painter, size, corner);
    });
}

QSGNode *PanelTint::updateShownNode(QSGNode *old)
{
    const qreal scale = window()->effectiveDevicePixelRatio();
    if (width() * scale < 1 || height() * scale < 1) {
        delete old;
        return nullptr;
    }
    const std::array<StretchedImage, 2> pictures = layers(size(), m_radius, scale);
    QSGNode *node = old;
    if (!node) {
        // A plain node that only groups the two pictures. The children are made once, in drawing
        // order, and later updates reuse them.
        node = new QSGNode;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            node->appendChildNode(new StretchedImageNode(window()));
    }
    // The cast and the walk along the siblings rely on the children made above: one
    // StretchedImageNode for each picture, in the same order.
    auto *layer = static_cast<StretchedImageNode *>(node->firstChild());
    for (const StretchedImage &picture : pictures) {
        layer->show(picture, scale, scaledTransform());
        layer = static_cast<StretchedImageNode *>(layer->nextSibling());
    }
    return node;
}

} // namespace Pondwick
