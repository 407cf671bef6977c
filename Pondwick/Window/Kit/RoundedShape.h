#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class QPainter;

namespace Pondwick::RoundedShape {

// A rounded rectangle; a radius of half the shorter side or more gives a capsule.
QPainterPath path(const QRectF &rect, qreal radius);
// The corner radius that shape is drawn with.
qreal corner(const QSizeF &size, qreal radius);
// The pixels an image of `size` points takes at `scale` device pixels a point (partial ones whole).
QSize pixelSize(const QSizeF &size, qreal scale);
// A transparent image of pixelSize, painted (antialiased) in points.
QImage painted(const QSizeF &size, qreal scale, const std::function<void(QPainter &)> &paint);
// The same shape's outline as a path `inset` inside its edge, for strokes drawn inside the shape.
QPainterPath insetPath(const QRectF &rect, qreal radius, qreal inset);
// `image` (premultiplied ARGB) blurred in place, close to a Gaussian blur of standard deviation `sigma`
// device pixels; pixels beyond the image count as transparent.
void blur(QImage &image, qreal sigma);
// The same blur of an alpha mask (Format_Alpha8): a quarter of the work, for shapes of one colour.
void blurAlpha(QImage &mask, qreal sigma);

} // namespace Pondwick::RoundedShape
