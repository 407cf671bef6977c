/*
 * Turns the presented, reduced-motion and animation switches into a scale and an opacity that QML
 * can bind to. A change of the first two goes through follow(), which stops both animations, then
 * either sets the targets or starts new runs from the current values. Each animation step comes
 * back through setScale() or setOpacity(), which store the value and send the signal.
 */
#include "Window/Panel/PanelEffects.h"

#include "Window/Kit/SpringEasing.h"

#include <QPointF>

namespace Pondwick {

namespace {

// The standard ease-in and ease-out timing curves, as cubic Béziers.
QEasingCurve cubic(QPointF first, QPointF second)
{
    // A spline curve starts at (0, 0) and has to end at (1, 1), so this one segment is the whole
    // curve.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve PanelEffects::easeIn()
{
    return cubic(QPointF(0.42, 0), QPointF(1, 1));
}

QEasingCurve PanelEffects::easeOut()
{
    return cubic(QPointF(0, 0), QPointF(0.58, 1));
}

PanelEffects::PanelEffects(QObject *parent)
    : QObject(parent), m_scaleAnimation(new QVariantAnimation(this)), m_opacityAnimation(new QVariantAnimation(this))
{
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setScale(value.toReal()); });
    connect(m_opacityAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOpacity(value.toReal()); });
}

void PanelEffects::setPresented(bool presented)
{
    if (m_presented == presented)
        return;
    m_presented = presented;
    emit presentedChanged();
    follow(m_animates);
}

void PanelEffects::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
    // Jumps to the targets, because a run under way may be heading for a scale that no longer
    // applies.
    follow(false);
}

void PanelEffects::setAnimates(bool animates)
{
    if (m_animates == animates)
        return;
    // A run under way goes on; the new setting is first read by the next setPresented().
    m_animates = animates;
    emit animatesChanged();
}

qreal PanelEffects::targetXScale() const
{
    // With reduced motion the hidden scale is 1 as well, so only the opacity has a way to go.
    return m_presented || m_reduceMotion ? 1 : hiddenXScale;
}

void PanelEffects::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    emit scaleChanged();
}

void PanelEffects::setOpacity(qreal opacity)
{
    // qFuzzyCompare compares relatively and is of no use near 0, so both sides are moved up by 1.
    if (qFuzzyCompare(1 + m_opacity, 1 + opacity))
        return;
    m_opacity = opacity;
    emit opacityChanged();
}

void PanelEffects::follow(bool animated)
{
    m_scaleAnimation->stop();
    m_opacityAnimation->stop();
    if (!animated) {
        setScale(targetXScale());
        setOpacity(targetOpacity());
        return;
    }
    // Each value has its own timing: the spring and a quick fade when the window comes, one
    // ease-in for both when it goes.
    const QEasingCurve closing = easeIn();
    m_scaleAnimation->setDuration(int((m_presented ? SpringEasing::growDuration() : closeDuration).count()));
    m_scaleAnimation->setEasingCurve(m_presented ? SpringEasing::growCurve() : closing);
    m_opacityAnimation->setDuration(int((m_presented ? fadeInDuration : closeDuration).count()));
    m_opacityAnimation->setEasingCurve(m_presented ? easeOut() : closing);
    // A window closed while still opening, say at scale 0.66, shrinks from there to 0.32 over the
    // full 130 ms instead of jumping to 1 first.
    if (!qFuzzyCompare(m_scale, targetXScale())) {
        m_scaleAnimation->setStartValue(m_scale);
        m_scaleAnimation->setEndValue(targetXScale());
        m_scaleAnimation->start();
    }
    if (!qFuzzyCompare(1 + m_opacity, 1 + targetOpacity())) {
        m_opacityAnimation->setStartValue(m_opacity);
        m_opacityAnimation->setEndValue(targetOpacity());
        m_opacityAnimation->start();
    }
}

} // namespace Pondwick
