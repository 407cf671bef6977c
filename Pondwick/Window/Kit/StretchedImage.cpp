/*
 * Draws large pictures from small images and shares those images between items. Stretch works out
 * how many alike pixels an axis can leave out, StretchedImage carries the small image with such
 * counts, and StretchedImageNode spreads it over nine nodes. ImageCache supplies images: prepare
 * paints ahead on a pool, while get takes a kept image, waits for one under way or paints it
 * itself. Its lock guards both lists and is not held while an image is painted or waited for.
 */
#include "Window/Kit/StretchedImage.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QThreadPool>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace Pondwick {

QImage StretchedImage::full() const
{
    if (extraColumns == 0 && extraRows == 0)
        return image;
    // Four bytes a pixel in both images let the rows below be copied as whole quint32 values.
    QImage drawn = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage layer(fullSize(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const int source = y <= row ? y : y <= row + extraRows ? row : y - extraRows;
        const auto *from = reinterpret_cast<const quint32 *>(drawn.constScanLine(source));
        auto *to = reinterpret_cast<quint32 *>(layer.scanLine(y));
        std::copy(from, from + column, to);
        std::fill(to + column, to + column + extraColumns + 1, from[column]);
        std::copy(from + column + 1, from + drawn.width(), to + column + extraColumns + 1);
    }
    return layer;
}

namespace {

template<typename Entries> auto entryOf(Entries &entries, const ImageCache::Key &key)
{
    return std::find_if(entries.begin(), entries.end(), [&](const auto &entry) { return entry.first == key; });
}

} // namespace

QImage ImageCache::get(const Key &key, const std::function<QImage()> &make)
{
    std::shared_future<QImage> making;
    {
        const QMutexLocker locked(&m_lock);
        const auto found = entryOf(m_images, key);
        if (found != m_images.end()) {
            // Moves the hit to the front and keeps the others' order, so the back stays the
            // longest unused.
            std::rotate(m_images.begin(), found, found + 1);
            return m_images.front().second;
        }
        const auto started = entryOf(m_making, key);
        if (started != m_making.end())
            making = started->second;
    }
    // Waited for after the lock is released: the pool's thread needs that lock to store the image
    // before it sets the value, so waiting under it would never end.
    if (making.valid())
        return making.get();
    // Two threads may miss the same key and both paint it; keep then replaces the first copy.
    QImage image = make();
    const QMutexLocker locked(&m_lock);
    keep(key, image);
    return image;
}

void ImageCache::prepare(const Key &key, std::function<QImage()> make)
{
    // Two threads: more only contend with the window's own making for memory. The pool's threads
    // are waited for when the application ends, before any cache goes.
    static QThreadPool *const painters = [] {
        auto *pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
        return pool;
    }();
    const QMutexLocker locked(&m_lock);
    if (entryOf(m_images, key) != m_images.end() || entryOf(m_making, key) != m_making.end())
        return;
    // Shared, as a promise cannot be copied and the pool's function must be copyable.
    auto made = std::make_shared<std::promise<QImage>>();
    m_making.emplace_back(key, made->get_future().share());
    painters->start([this, key, make = std::move(make), made] {
        const QImage image = make();
        {
            const QMutexLocker locked(&m_lock);
            // One lock covers both steps, so no caller finds the key in neither list and paints it
            // again.
            m_making.erase(entryOf(m_making, key));
            keep(key, image);
        }
        made->set_value(image);
    });
}

void ImageCache::keep(const Key &key, const QImage &image)
{
    const auto found = entryOf(m_images, key);
    if (found != m_images.end())
        m_images.erase(found);
    if (m_images.size() == m_kept)
        m_images.pop_back();
    m_images.insert(m_images.begin(), {key, image});
}

Stretch::Stretch(qreal from, qreal to, qreal scale)
{
    // From 10.5 to 20 at scale 2, 9.5 points give 9 - 2 = 7 dropped, 14 pixels skipped and pixel
    // 21 + 1 = 22 repeated. At scale 1.25 those 7 points would make 8.75 pixels, so nothing is
    // dropped.
    const int points = int(std::floor(to - from)) - 2;
    const qreal pixels = points * scale;
    if (points <= 0 || pixels != std::round(pixels))
        return;
    dropped = points;
    skipped = int(pixels);
    repeated = int(std::ceil(from * scale)) + 1;
}

StretchedImageNode::StretchedImageNode(QQuickWindow *window) : m_window(window)
{
    for (QSGImageNode *&part : m_parts) {
        part = window->createImageNode();
        part->setFiltering(QSGTexture::Nearest);
        appendChildNode(part);
    }
}

// Defined here, where QSGTexture is a complete type, as the unique_ptr has to delete it.
StretchedImageNode::~StretchedImageNode() = default;

namespace {

// Edges (points, along one axis of the item) moved to where the window's nearest pixel edges fall,
// for an axis the item maps to the window as `factor` * x + `offset` points, at `pixelRatio`.
template<std::size_t count>
std::array<qreal, count> onPixelEdges(std::array<qreal, count> edges, qreal factor, qreal offset, qreal pixelRatio)
{
    if (factor == 0)
        return edges;
    // Edge 10 at factor 0.9, offset 3.2 and ratio 2 falls on pixel 24.4; rounded to 24, it maps
    // back to about 9.78.
    for (qreal &edge : edges)
        edge = (std::round((edge * factor + offset) * pixelRatio) / pixelRatio - offset) / factor;
    return edges;
}

} // namespace

void StretchedImageNode::show(const StretchedImage &picture, qreal scale, const std::optional<QTransform> &toWindow)
{
    // The key stands for the image's contents, so a resize that changes only the extra counts
    // keeps the texture.
    if (m_imageKey != picture.image.cacheKey()) {
        m_texture.reset(m_window->createTextureFromImage(picture.image));
        m_imageKey = picture.image.cacheKey();
        for (QSGImageNode *part : m_parts)
            part->setTexture(m_texture.get());
    }
    // Each axis in three spans of the image: up to the stretched pixel, that pixel, and the rest.
    const QSize image = picture.image.size();
    const int column = picture.column;
    const int row = picture.row;
    const std::array<int, 4> sourceX{0, column, column + 1, image.width()};
    const std::array<int, 4> sourceY{0, row, row + 1, image.height()};
    // An image 41 pixels wide with column 20 and 100 extra columns at scale 2 gives edges at 0,
    // 10, 60.5 and 70.5 points.
    std::array<qreal, 4> targetX{0, column / scale, (column + 1 + picture.extraColumns) / scale,
                                 (image.width() + picture.extraColumns) / scale};
    std::array<qreal, 4> targetY{0, row / scale, (row + 1 + picture.extraRows) / scale,
                                 (image.height() + picture.extraRows) / scale};
    // Under a rotation no edge runs along the pixels; the window's content is only scaled and moved.
    if (toWindow && toWindow->type() <= QTransform::TxScale) {
        targetX = onPixelEdges(targetX, toWindow->m11(), toWindow->dx(), scale);
        targetY = onPixelEdges(targetY, toWindow->m22(), toWindow->dy(), scale);
    }
    // A stretched middle that is clear (inside a shadow's shape) is not drawn.
    const bool emptyMiddle = (picture.extraColumns > 0 || picture.extraRows > 0) &&
                             qAlpha(picture.image.pixel(column, row)) == 0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            QSGImageNode *part = m_parts[std::size_t(y * 3 + x)];
            const QRectF source(sourceX[x], sourceY[y], sourceX[x + 1] - sourceX[x], sourceY[y + 1] - sourceY[y]);
            const QRectF target(QPointF(targetX[x], targetY[y]), QPointF(targetX[x + 1], targetY[y + 1]));
            // A part left out gets an empty target, which draws nothing, and a one pixel source in
            // place of its own.
            const bool shown = !source.isEmpty() && !(y == 1 && x == 1 && emptyMiddle);
            part->setSourceRect(shown ? source : QRectF(0, 0, 1, 1));
            part->setRect(shown ? target : QRectF());
        }
    }
}

} // namespace Pondwick
