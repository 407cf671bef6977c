#include "Window/Kit/RoundedShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Pondwick::RoundedShape {

QPainterPath path(const QRectF &rect, qreal radius)
{
    QPainterPath shape;
    const qreal r = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    shape.addRoundedRect(rect, r, r);
    return shape;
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

private:
    int m_radius;
    std::vector<quint8> m_quotients;
};

// One box pass along a row of `count` pixels; zero beyond the ends.
void rowPass(const quint32 *source, quint32 *target, int count, const Box &box)
{
    const int radius = box.radius();
    Channels sum;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum.add(Channels::of(source[i]));
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum.add(Channels::of(source[i + radius]));
        target[i] = box.average(sum);
        if (i - radius >= 0)
            sum.subtract(Channels::of(source[i - radius]));
    }
}

// One box pass down every column at once, row by row, which reads the image in the order it is stored.
void columnPass(const quint32 *source, quint32 *target, int width, int height, int stride, const Box &box)
{
    const int radius = box.radius();
    std::vector<Channels> sums(static_cast<size_t>(width));
    auto addRow = [&](int y) {
        const quint32 *row = source + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)].add(Channels::of(row[x]));
    };
    auto subtractRow = [&](int y) {
        const quint32 *row = source + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)].subtract(Channels::of(row[x]));
    };
    for (int y = 0; y < std::min(radius, height); ++y)
        addRow(y);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            addRow(y + radius);
        quint32 *row = target + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = box.average(sums[size_t(x)]);
        if (y - radius >= 0)
            subtractRow(y - radius);
    }
}

} // namespace

void blur(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    std::vector<quint32> scratch(size_t(stride) * size_t(h));
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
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

} // namespace Pondwick::RoundedShape
