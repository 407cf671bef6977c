#include "Window/Kit/PanelTint.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/RoundedShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace Pondwick {

namespace {

void paintGradient(QPainter &painter, const QSizeF &size, qreal radius)
{
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.4f));
    fill.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.06f));
    painter.fillPath(RoundedShape::path(QRectF(QPointF(), size), radius), fill);
}

void paintEdge(QPainter &painter, const QSizeF &size, qreal radius)
{
    BrandGradient::strokeInside(&painter, QRectF(QPointF(), size), radius, 0.22);
}

// A transparent image of `size` points at `scale`, painted in points.
QImage painted(const QSizeF &size, qreal scale, const std::function<void(QPainter &)> &paint)
{
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

// The corner radius the shape is drawn with.
qreal cornerOf(const QSizeF &size, qreal radius)
{
    return std::clamp<qreal>(radius, 0, std::min(size.width(), size.height()) / 2);
}

} // namespace

PanelTint::PanelTint(QQuickItem *parent) : ShownItem(parent)
{
}

void PanelTint::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

std::array<StretchedImage, 2> PanelTint::layers(const QSizeF &size, qreal radius, qreal scale)
{
    static ImageCache gradients(8);
    static ImageCache edges(8);
    const qreal corner = cornerOf(size, radius);
    const int width = int(std::ceil(size.width() * scale));
    const int height = int(std::ceil(size.height() * scale));
    // Between the corners (and a point more), every column of the gradient is alike, and every row of the edge.
    const Stretch across(corner, size.width() - corner - 1, scale);
    const Stretch down(corner, size.height() - corner - 1, scale);
    const QSizeF narrow(size.width() - across.dropped, size.height());
    const QSizeF low(size.width(), size.height() - down.dropped);
    auto gradient = [&](const QSizeF &drawn) {
        return gradients.get({drawn.width(), drawn.height(), corner, scale}, [&] {
            return painted(drawn, scale, [&](QPainter &painter) { paintGradient(painter, drawn, corner); });
        });
    };
    auto edge = [&](const QSizeF &drawn) {
        return edges.get({drawn.width(), drawn.height(), corner, scale}, [&] {
            return painted(drawn, scale, [&](QPainter &painter) { paintEdge(painter, drawn, corner); });
        });
    };
    StretchedImage fill{gradient(narrow), across.repeated, across.skipped};
    if (fill.fullSize() != QSize(width, height))
        fill = {gradient(size)};
    StretchedImage outline{edge(low), 0, 0, down.repeated, down.skipped};
    if (outline.fullSize() != QSize(width, height))
        outline = {edge(size)};
    return {fill, outline};
}

QImage PanelTint::render(const QSizeF &size, qreal radius, qreal scale)
{
    const qreal corner = cornerOf(size, radius);
    return painted(size, scale, [&](QPainter &painter) {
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
        node = new QSGNode;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            node->appendChildNode(new StretchedImageNode(window()));
    }
    auto *layer = static_cast<StretchedImageNode *>(node->firstChild());
    for (const StretchedImage &picture : pictures) {
        layer->show(picture, scale);
        layer = static_cast<StretchedImageNode *>(layer->nextSibling());
    }
    return node;
}

} // namespace Pondwick
