#pragma once

#include <QImage>
#include <QMutex>
#include <QSGNode>
#include <QTransform>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;
class QSGImageNode;
class QSGTexture;

namespace Pondwick {

// A large picture kept as a small image whose pixel column `column` stands for `extraColumns` + 1
// alike columns, and its row `row` for `extraRows` + 1 alike rows: painted once small, a new size
// only moves its pieces.
struct StretchedImage {
    QImage image;
    int column = 0;
    int extraColumns = 0;
    int row = 0;
    int extraRows = 0;

    QSize fullSize() const { return image.size() + QSize(extraColumns, extraRows); }
    // The picture drawn out in full.
    QImage full() const;
};

// Where a picture may be drawn shorter along one axis: between `from` and `to` (points) every row
// (or column) is alike. `dropped` points are left out (`skipped` pixels at `scale` pixels a point),
// and pixel `repeated` stands for them; nothing is left out where the points are too few or do not
// make whole pixels.
struct Stretch {
    int dropped = 0;
    int skipped = 0;
    int repeated = 0;

    Stretch(qreal from, qreal to, qreal scale);
};

// The last few images made, by the numbers they were made from (size, radius, scale...): items of
// one kind share one, and one that grows or shrinks between its ends keeps its own. Any thread.
class ImageCache {
public:
    using Key = std::vector<qreal>;

    explicit ImageCache(std::size_t kept) : m_kept(kept) {}
    // The image of `key`: the one kept, the one being made ahead (waited for), or made now.
    QImage get(const Key &key, const std::function<QImage()> &make);
    // Starts making the image of `key` on the thread pool, unless it is kept or under way, so that
    // the frame that needs it finds it made. `make` paints into images only.
    void prepare(const Key &key, std::function<QImage()> make);

private:
    void keep(const Key &key, const QImage &image); // under m_lock

    QMutex m_lock;
    std::size_t m_kept;
    std::vector<std::pair<Key, QImage>> m_images; // the last used first
    std::vector<std::pair<Key, std::shared_future<QImage>>> m_making;
};

// Images made by one function of a few numbers (sizes in points, radii, the screen's scale) and kept
// by those same numbers, so that the image asked for at the frame and the one made ahead agree.
template<typename... Numbers> class ImageRecipe {
public:
    using Make = QImage (*)(Numbers...);

    ImageRecipe(std::size_t kept, Make make) : m_cache(kept), m_make(make) {}

    QImage get(Numbers... numbers)
    {
        return m_cache.get({qreal(numbers)...}, [&] { return m_make(numbers...); });
    }
    void prepare(Numbers... numbers)
    {
        m_cache.prepare({qreal(numbers)...}, [make = m_make, numbers...] { return make(numbers...); });
    }

private:
    ImageCache m_cache;
    Make m_make;
};

// A stretched image drawn as nine image nodes over one texture, which the node owns: made, changed
// and ended where the scene is drawn. Nearest filtering: a stretched column stays that column.
class StretchedImageNode : public QSGNode {
public:
    explicit StretchedImageNode(QQuickWindow *window);
    ~StretchedImageNode() override;

    // Shows `picture` at `scale` pixels a point from the item's top left corner. Under a scale of
    // the item's own or its parents' (`toWindow`, the item's transform to the window), the pieces'
    // shared edges are placed on the window's whole pixels.
    void show(const StretchedImage &picture, qreal scale, const std::optional<QTransform> &toWindow = {});

private:
    QQuickWindow *m_window;
    std::unique_ptr<QSGTexture> m_texture;
    qint64 m_imageKey = 0;
    std::array<QSGImageNode *, 9> m_parts{};
};

} // namespace Pondwick
