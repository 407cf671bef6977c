/*
 * Paints the item into a fresh image at device resolution and shows it as a texture through one
 * image node. The node is reused from paint to paint and only its texture is replaced. A size
 * without pixels removes the node.
 */
#include "Window/Kit/ShownPaintedItem.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>
#include <memory>

namespace Pondwick {

namespace {

// The image node and its texture, which this node owns: made and ended where the scene is drawn.
class PictureNode : public QSGNode {
public:
    std::unique_ptr<QSGTexture> texture;
    QSGImageNode *image = nullptr;
};

} // namespace

ShownPaintedItem::ShownPaintedItem(QQuickItem *parent) : ShownItem(parent)
{
}

QSGNode *ShownPaintedItem::updateShownNode(QSGNode *old)
{
    const qreal scale = window()->effectiveDevicePixelRatio();
    // Rounded up so that a part pixel at the edge has room: 10.3 points at scale 1.5 give 15.45,
    // so 16 pixels.
    const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    if (pixels.isEmpty()) {
        delete old;
        return nullptr;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    {
        // The painter must end before the image is made into a texture.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiasing());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth());
        paint(&painter);
    }
    auto *node = static_cast<PictureNode *>(old);
    if (!node) {
        node = new PictureNode;
        node->image = window()->createImageNode();
        node->appendChildNode(node->image);
    }
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(image));
    // The node takes the new texture first, as the next line frees the old one.
    node->image->setTexture(texture.get());
    node->texture = std::move(texture);
    node->image->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    node->image->setRect(QRectF(0, 0, pixels.width() / scale, pixels.height() / scale));
    return node;
}

} // namespace Pondwick
