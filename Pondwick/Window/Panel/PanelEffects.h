#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace Pondwick {

// The window's opening and closing effect: the content grows from a small part of its size at its
// top centre with a spring and fades in; it shrinks and fades out when the window goes. With reduced
// motion it only fades; with the animation setting off the values change at once. The scale is a
// drawing transform and never changes the content's size.
class PanelEffects : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool presented READ presented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animates READ animates WRITE setAnimates NOTIFY animatesChanged)
    // As drawn now.
    Q_PROPERTY(qreal xScale READ xScale NOTIFY scaleChanged)
    Q_PROPERTY(qreal yScale READ yScale NOTIFY scaleChanged)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)

public:
    static constexpr qreal hiddenXScale = 0.32;
    static constexpr qreal hiddenYScale = 0.12;
    static constexpr std::chrono::milliseconds fadeInDuration{80};
    static constexpr std::chrono::milliseconds closeDuration{130};

    explicit PanelEffects(QObject *parent = nullptr);

    static QEasingCurve easeIn();
    static QEasingCurve easeOut();

    bool presented() const { return m_presented; }
    void setPresented(bool presented);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    bool animates() const { return m_animates; }
    void setAnimates(bool animates);

    qreal xScale() const { return m_scale; }
    qreal yScale() const { return hiddenYScale + (m_scale - hiddenXScale) * (1 - hiddenYScale) / (1 - hiddenXScale); }
    qreal opacity() const { return m_opacity; }

    // Where the effect ends for the current state.
    qreal targetXScale() const;
    qreal targetOpacity() const { return m_presented ? 1 : 0; }

    // The animations of the last change, for tests; each runs only while its value moves.
    const QVariantAnimation &scaleAnimation() const { return *m_scaleAnimation; }
    const QVariantAnimation &opacityAnimation() const { return *m_opacityAnimation; }

signals:
    void presentedChanged();
    void reduceMotionChanged();
    void animatesChanged();
    void scaleChanged();
    void opacityChanged();

private:
    void setScale(qreal scale);
    void setOpacity(qreal opacity);
    // Moves both values to their targets: animated when the window comes or goes, else at once.
    void follow(bool animated);

    bool m_presented = true;
    bool m_reduceMotion = false;
    bool m_animates = true;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    QVariantAnimation *m_scaleAnimation;
    QVariantAnimation *m_opacityAnimation;
};

} // namespace Pondwick
