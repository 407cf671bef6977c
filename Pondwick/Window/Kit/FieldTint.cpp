/*
 * Paints a capsule in three layers: a dark fill, a blurred brand glow and a brand-coloured edge.
 * The glow is costly to blur, so it is rendered at full strength and shared by size and scale, and
 * its opacity is applied only when it is drawn. A change of the searching state animates the two
 * opacities through their property setters, each of which schedules a repaint.
 */
#include "Window/Kit/FieldTint.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/RoundedShape.h"
#include "Window/Kit/StretchedImage.h"
#include "Window/Kit/WindowStyle.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QQuickWindow>

namespace Pondwick {

namespace {

constexpr qreal glowBlurRadius = 14;

// The brand gradient, faded out over the upper 45 % of the height and blurred.
QImage renderGlow(qreal width, qreal height, qreal scale)
{
    const QSizeF size(width, height);
    QImage glow((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    // An area of no size gives a null image, on which a painter cannot work.
    if (glow.isNull())
        return glow;
    QPainter painter(&glow);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(QPointF(), size), BrandGradient::horizontal(0, size.width()));
    QLinearGradient fade(0, 0, 0, size.height());
    fade.setColorAt(0.45, Qt::transparent);
    fade.setColorAt(1, Qt::black);
    // Only the fade's alpha counts here: the gradient keeps its colours, vanishes above 45 % of
    // the height and is whole at the bottom.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(QRectF(QPointF(), size), fade);
    painter.end();
    // The image is measured in device pixels, so the blur grows with the scale: 14 / 2 * 2 = 14 at
    // a scale of 2.
    RoundedShape::blur(glow, glowBlurRadius / 2 * scale);
    glow.setDevicePixelRatio(scale);
    return glow;
}

// The blurred glow at full strength, by size and scale: fields of one size share it.
ImageRecipe<qreal, qreal, qreal> &glows()
{
    static ImageRecipe<qreal, qreal, qreal> recipe(4, renderGlow);
    return recipe;
}

} // namespace

FieldTint::FieldTint(QQuickItem *parent) : ShownPaintedItem(parent), m_change(new QParallelAnimationGroup(this))
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    // The order matters: setIsSearching() pairs these animations with its targets by index, glow
    // first.
    for (const char *property : {"glowOpacity", "borderOpacity"}) {
        auto *animation = new QPropertyAnimation(this, property, m_change);
        animation->setDuration(WindowStyle::fieldTintDuration());
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
}

void FieldTint::setIsSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    emit isSearchingChanged();
    m_change->stop();
    const qreal targets[] = {WindowStyle::fieldGlowOpacity(searching), WindowStyle::fieldBorderOpacity(searching)};
    if (!isComponentComplete()) { // a field that starts out searching does not ease in
        setGlowOpacity(targets[0]);
        setBorderOpacity(targets[1]);
        return;
    }
    // No start value is set, so each animation starts from the opacity as it now stands. A search
    // that ends halfway fades back from there without a jump.
    for (int i = 0; i < m_change->animationCount(); ++i)
        static_cast<QPropertyAnimation *>(m_change->animationAt(i))->setEndValue(targets[i]);
    m_change->start();
}

void FieldTint::setGlowOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_glowOpacity, opacity))
        return;
    m_glowOpacity = opacity;
    emit glowOpacityChanged();
    update();
}

void FieldTint::setBorderOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_borderOpacity, opacity))
        return;
    m_borderOpacity = opacity;
    emit borderOpacityChanged();
    update();
}

void FieldTint::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    const qreal capsule = height() / 2;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = RoundedShape::path(rect, capsule);
    painter->setClipPath(shape);

    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.6f));
    fill.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.28f));
    painter->fillRect(rect, fill);

    const QImage glow = glows().get(width(), height(), scale);
    painter->save();
    painter->setOpacity(m_glowOpacity);
    painter->drawImage(QPointF(0, 0), glow);
    painter->restore();

    // The edge needs no clip, as its inset path already keeps it inside the shape.
    painter->setClipping(false);
    BrandGradient::strokeInside(painter, rect, capsule, m_borderOpacity);
}

void FieldTint::prepareShown(qreal scale)
{
    // These must be the same values that paint() asks for, or the prepared image would not be the
    // one it looks up.
    glows().prepare(width(), height(), scale);
}

} // namespace Pondwick
