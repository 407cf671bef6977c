#include "Window/Kit/RoundedShape.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Pondwick::RoundedShape {

QPainterPath path(const QRectF &rect, qreal radius)
{
    QPainterPath shape;
    const qreal r = corner(rect.size(), radius);
    shape.addRoundedRect(rect, r, r);
    return shape;
}

qreal corner(const QSizeF &size, qreal radius)
{
    return std::clamp<qreal>(radius, 0, std::min(size.width(), size.height()) / 2);
}

QSize pixelSize(const QSizeF &size, qreal scale)
{
    return QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
}

QImage painted(const QSizeF &size, qreal scale, const std::function<void(QPainter &)> &paint)
{
    QImage image(pixelSize(size, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

QPainterPath insetPath(const QRectF &rect, qreal radius, qreal inset)
{
    return path(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset));
}

namespace {

// Three box widths whose successive passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

// The four channels of a premultiplied ARGB word, blue and red in the low and high 32 bits of one
// word and green and alpha in another, so that each addition adds two channels without carries.
struct Channels {
    quint64 blueRed = 0;
    quint64 greenAlpha = 0;

    static Channels of(quint32 pixel)
    {
        return {(pixel & 0xff) | (quint64(pixel & 0xff0000) << 16),
                ((pixel >> 8) & 0xff) | (quint64(pixel & 0xff000000) << 8)};
    }
    void add(Channels other)
    {
        blueRed += other.blueRed;
        greenAlpha += other.greenAlpha;
    }
    void subtract(Channels other)
    {
        blueRed -= other.blueRed;
        greenAlpha -= other.greenAlpha;
    }
};

// A box of `width` pixels: each channel's sum divided by the width, rounded, by table.
class Box {
public:
    explicit Box(int radius) : m_radius(radius), m_quotients(size_t(255) * size_t(2 * radius + 1) + 1)
    {
        const int width = 2 * radius + 1;
        for (size_t sum = 0; sum < m_quotients.size(); ++sum)
            m_quotients[sum] = quint8((int(sum) + width / 2) / width);
    }
    int radius() const { return m_radius; }
    quint32 average(Channels sum) const
    {
        return quint32(m_quotients[sum.blueRed & 0xffffffff]) | quint32(m_quotients[sum.greenAlpha & 0xffffffff]) << 8 |
               quint32(m_quotients[sum.blueRed >> 32]) << 16 | quint32(m_quotients[sum.greenAlpha >> 32]) << 24;
    }
    quint8 average(quint32 sum) const { return m_quotients[sum]; }

private:
    int m_radius;
    std::vector<quint8> m_quotients;
};

// A pixel's sums as one colour word (four channels) or one alpha byte (one).
template <typename Pixel>
struct Sum;
template <>
struct Sum<quint32> {
    Channels value;
    void add(quint32 pixel) { value.add(Channels::of(pixel)); }
    void subtract(quint32 pixel) { value.subtract(Channels::of(pixel)); }
    quint32 average(const Box &box) const { return box.average(value); }
};
template <>
struct Sum<quint8> {
    quint32 value = 0;
    void add(quint8 pixel) { value += pixel; }
    void subtract(quint8 pixel) { value -= pixel; }
    quint8 average(const Box &box) const { return box.average(value); }
};

// One box pass along a row of `count` pixels; zero beyond the ends.
template <typename Pixel>
void rowPass(const Pixel *source, Pixel *target, int count, const Box &box)
{
    const int radius = box.radius();
    Sum<Pixel> sum;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum.add(source[i]);
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum.add(source[i + radius]);
        target[i] = sum.average(box);
        if (i - radius >= 0)
            sum.subtract(source[i - radius]);
    }
}

// One box pass down every column at once, row by row, which reads the image in the order it is stored.
template <typename Pixel>
void columnPass(const Pixel *source, Pixel *target, int width, int height, qsizetype stride, const Box &box)
{
    const int radius = box.radius();
    std::vector<Sum<Pixel>> sums(static_cast<size_t>(width));
    auto addRow = [&](int y) {
        const Pixel *row = source + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)].add(row[x]);
    };
    auto subtractRow = [&](int y) {
        const Pixel *row = source + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)].subtract(row[x]);
    };
    for (int y = 0; y < std::min(radius, height); ++y)
        addRow(y);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            addRow(y + radius);
        Pixel *row = target + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = sums[size_t(x)].average(box);
        if (y - radius >= 0)
            subtractRow(y - radius);
    }
}

// Three box passes each way over pixels of one kind, `stride` pixels apart from row to row.
template <typename Pixel>
void blurPixels(Pixel *pixels, int w, int h, qsizetype stride, qreal sigma)
{
    std::vector<Pixel> scratch(size_t(stride) * size_t(h));
    for (int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        if (radius <= 0)
            continue;
        const Box box(radius);
        for (int y = 0; y < h; ++y)
            rowPass(pixels + qsizetype(y) * stride, scratch.data() + qsizetype(y) * stride, w, box);
        columnPass(scratch.data(), pixels, w, h, stride, box);
    }
}

} // namespace

void blur(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    blurPixels(reinterpret_cast<quint32 *>(image.bits()), image.width(), image.height(), image.bytesPerLine() / 4,
               sigma);
}

void blurAlpha(QImage &mask, qreal sigma)
{
    if (sigma <= 0 || mask.isNull())
        return;
    mask.convertTo(QImage::Format_Alpha8);
    blurPixels(mask.bits(), mask.width(), mask.height(), mask.bytesPerLine(), sigma);
}

} // namespace Pondwick::RoundedShape
