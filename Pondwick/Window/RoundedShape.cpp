/*
 * Builds rounded outlines and blurs images in place. The blur replaces a Gaussian with three box
 * averages: boxWidths picks their sizes from sigma, and boxPass runs each one first along the rows
 * and then along the columns. A scratch buffer with the image's own stride holds the result
 * between the two directions.
 */
#include "RoundedShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Pondwick::RoundedShape {

QPainterPath path(const QRectF &rect, qreal radius)
{
    QPainterPath shape;
    // Half the shorter side is the limit, so a radius of 30 on a 100 by 20 rectangle becomes 10
    // and gives a pill.
    const qreal r = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    shape.addRoundedRect(rect, r, r);
    return shape;
}

QPainterPath insetPath(const QRectF &rect, qreal radius, qreal inset)
{
    // Taking the inset off the radius keeps both curves around the same corner centre: radius 12
    // with inset 2 gives 10. An inset larger than the radius gives square corners.
    return path(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset));
}

namespace {

// Three box widths whose successive passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    // Widths must be odd so that a box has a middle pixel. Sigma 4 gives an ideal of 8.06, so
    // lower is 7 and upper is 9; m rounds from 1.5 to 2, and the widths are 7, 7 and 9.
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

// One box pass over `count` pixels `stride` apart, each a premultiplied ARGB word; zero beyond the ends.
void boxPass(const quint32 *source, quint32 *target, int count, int stride, int radius)
{
    const int width = 2 * radius + 1;
    std::array<int, 4> sum{};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const quint32 pixel = source[qsizetype(index) * stride];
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += sign * int((pixel >> (8 * channel)) & 0xff);
    };
    // Fills the window of pixel 0 except for its last pixel, which the main loop adds first.
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        quint32 pixel = 0;
        for (int channel = 0; channel < 4; ++channel)
            pixel |= quint32((sum[channel] + width / 2) / width) << (8 * channel);
        target[qsizetype(i) * stride] = pixel;
        add(i - radius, -1);
    }
}

} // namespace

void blur(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // Premultiplied channels can be averaged directly, without the colour of transparent pixels
    // leaking in. The format also makes each pixel one 32-bit word, which the stride and the cast
    // below rely on.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    std::vector<quint32> scratch(size_t(stride) * size_t(h));
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    for (int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        // A box of width 1 changes nothing. Skipping it is possible because each full round ends
        // with its result back in the image.
        if (radius <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxPass(pixels + qsizetype(y) * stride, scratch.data() + qsizetype(y) * stride, w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxPass(scratch.data() + x, pixels + x, h, stride, radius);
    }
}

} // namespace Pondwick::RoundedShape
