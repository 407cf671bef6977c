#pragma once

#include <QParallelAnimationGroup>
#include "Window/Kit/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The tint of the search field's capsule: a dark vertical gradient, a brand-coloured glow rising from
// the bottom edge and a brand-coloured edge; the glow and the edge brighten while a search runs.
class FieldTint : public Pondwick::ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A search runs; a change eases the two opacities to their new values.
    Q_PROPERTY(bool isSearching READ isSearching WRITE setIsSearching NOTIFY isSearchingChanged)
    // Opacity of the glow (0.24 at rest, 0.42 while a search runs), as now drawn.
    Q_PROPERTY(qreal glowOpacity READ glowOpacity WRITE setGlowOpacity NOTIFY glowOpacityChanged)
    // Opacity of the edge (0.4 at rest, 0.75 while a search runs), as now drawn.
    Q_PROPERTY(qreal borderOpacity READ borderOpacity WRITE setBorderOpacity NOTIFY borderOpacityChanged)

public:
    explicit FieldTint(QQuickItem *parent = nullptr);

    bool isSearching() const { return m_isSearching; }
    void setIsSearching(bool searching);

    qreal glowOpacity() const { return m_glowOpacity; }
    void setGlowOpacity(qreal opacity);
    qreal borderOpacity() const { return m_borderOpacity; }
    void setBorderOpacity(qreal opacity);

    void paint(QPainter *painter) override;

signals:
    void isSearchingChanged();
    void glowOpacityChanged();
    void borderOpacityChanged();

protected:
    void prepareShown(qreal scale) override;

private:
    bool m_isSearching = false;
    QParallelAnimationGroup *m_change;
    qreal m_glowOpacity = 0.24;
    qreal m_borderOpacity = 0.4;
};

} // namespace Pondwick
