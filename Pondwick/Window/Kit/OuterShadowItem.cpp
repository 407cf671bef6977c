#include "Window/Kit/OuterShadowItem.h"

#include "Window/Kit/RoundedShape.h"

#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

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

// The blurred images of the last few shapes: items of one kind share one, and a shape that grows
// or shrinks between its ends keeps its own.
struct CachedLayers {
    QSizeF size;
    qreal radius;
    qreal margin;
    qreal scale;
    QImage image;
};

QImage cachedLayers(const QSizeF &size, qreal radius, qreal margin, qreal scale, const QRectF &shape)
{
    static QMutex lock;
    static std::vector<CachedLayers> cache;
    constexpr std::size_t kept = 8;
    const QMutexLocker locked(&lock);
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const CachedLayers &entry) {
        return entry.size == size && entry.radius == radius && entry.margin == margin && entry.scale == scale;
    });
    if (found != cache.end()) {
        std::rotate(cache.begin(), found, found + 1);
        return cache.front().image;
    }
    QImage image = renderLayers(size, RoundedShape::path(shape, radius), scale);
    if (cache.size() == kept)
        cache.pop_back();
    cache.insert(cache.begin(), CachedLayers{size, radius, margin, scale, image});
    return image;
}

// Nine image nodes over one texture, which this node owns: made and ended where the scene is drawn.
class ShadowNode : public QSGNode {
public:
    std::unique_ptr<QSGTexture> texture;
    qint64 imageKey = 0;
    std::array<QSGImageNode *, 9> parts{};
};

} // namespace

OuterShadowItem::OuterShadowItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

OuterShadowItem::Pieces OuterShadowItem::pieces(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    const QSize pixels = (size * scale).toSize();
    const QRectF shape = QRectF(QPointF(), size).adjusted(margin, margin, -margin, -margin);
    if (pixels.isEmpty() || shape.isEmpty()) {
        QImage empty(pixels, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return {empty};
    }
    // Between the rounded corners, rows (and columns) beyond the blur's reach of either end are all
    // alike: a large shadow is drawn smaller by a whole number of pixels each way, and one row and
    // one column of it stand for those left out.
    const qreal corner = std::clamp<qreal>(radius, 0, std::min(shape.width(), shape.height()) / 2);
    const Stretch across(shape.left() + corner + blurReach, shape.right() - corner - blurReach, scale);
    const Stretch down(shape.top() + corner + lowestShadow + blurReach, shape.bottom() - corner - blurReach, scale);
    const QSizeF smaller(size.width() - across.dropped, size.height() - down.dropped);
    const QImage drawn =
        cachedLayers(smaller, radius, margin, scale, shape.adjusted(0, 0, -across.dropped, -down.dropped));
    if (drawn.width() + across.skipped != pixels.width() || drawn.height() + down.skipped != pixels.height())
        return {cachedLayers(size, radius, margin, scale, shape)};
    return {drawn, across.repeated, across.skipped, down.repeated, down.skipped};
}

QImage OuterShadowItem::render(const QSizeF &size, qreal radius, qreal margin, qreal scale)
{
    const Pieces parts = pieces(size, radius, margin, scale);
    if (parts.extraColumns == 0 && parts.extraRows == 0)
        return parts.image;
    const QImage &drawn = parts.image;
    QImage layer(parts.fullSize(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const int source = y <= parts.row ? y : y <= parts.row + parts.extraRows ? parts.row : y - parts.extraRows;
        const auto *from = reinterpret_cast<const quint32 *>(drawn.constScanLine(source));
        auto *to = reinterpret_cast<quint32 *>(layer.scanLine(y));
        const int column = parts.column;
        std::copy(from, from + column, to);
        std::fill(to + column, to + column + parts.extraColumns + 1, from[column]);
        std::copy(from + column + 1, from + drawn.width(), to + column + parts.extraColumns + 1);
    }
    return layer;
}

void OuterShadowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void OuterShadowItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue && m_drawsWhenShown)
        update();
}

QSGNode *OuterShadowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    m_drawsWhenShown = !isVisible();
    if (m_drawsWhenShown)
        return old;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const Pieces parts = pieces(size(), m_radius, m_margin, scale);
    if (parts.image.isNull() || parts.image.size().isEmpty()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<ShadowNode *>(old);
    if (!node) {
        node = new ShadowNode;
        for (QSGImageNode *&part : node->parts) {
            part = window()->createImageNode();
            // Whole pixels, copied: a stretched column stays that column.
            part->setFiltering(QSGTexture::Nearest);
            node->appendChildNode(part);
        }
    }
    if (node->imageKey != parts.image.cacheKey()) {
        node->texture.reset(window()->createTextureFromImage(parts.image));
        node->imageKey = parts.image.cacheKey();
        for (QSGImageNode *part : node->parts)
            part->setTexture(node->texture.get());
    }
    // Each axis in three spans of the image: up to the stretched pixel, that pixel, and the rest.
    const QSize image = parts.image.size();
    const std::array<int, 4> sourceX{0, parts.column, parts.column + 1, image.width()};
    const std::array<int, 4> targetX{0, parts.column, parts.column + 1 + parts.extraColumns,
                                     image.width() + parts.extraColumns};
    const std::array<int, 4> sourceY{0, parts.row, parts.row + 1, image.height()};
    const std::array<int, 4> targetY{0, parts.row, parts.row + 1 + parts.extraRows, image.height() + parts.extraRows};
    // The middle lies inside the shape, where nothing is drawn.
    const bool emptyMiddle =
        (parts.extraColumns > 0 || parts.extraRows > 0) && qAlpha(parts.image.pixel(parts.column, parts.row)) == 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            QSGImageNode *part = node->parts[std::size_t(row * 3 + column)];
            const QRectF source(sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                                sourceY[row + 1] - sourceY[row]);
            const QRectF target(targetX[column] / scale, targetY[row] / scale,
                                (targetX[column + 1] - targetX[column]) / scale,
                                (targetY[row + 1] - targetY[row]) / scale);
            const bool shown = !source.isEmpty() && !(row == 1 && column == 1 && emptyMiddle);
            part->setSourceRect(shown ? source : QRectF(0, 0, 1, 1));
            part->setRect(shown ? target : QRectF());
        }
    }
    return node;
}

} // namespace Pondwick
