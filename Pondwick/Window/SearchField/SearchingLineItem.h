#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The line under the search field while a search runs: a capsule segment of the brand colours that
// `phase` moves from just left of the line (0) to just right of it (1).
class SearchingLineItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Where the segment is in its sweep, 0 to 1.
    Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY phaseChanged)

public:
    explicit SearchingLineItem(QQuickItem *parent = nullptr);

    qreal phase() const { return m_phase; }
    void setPhase(qreal phase);

    void paint(QPainter *painter) override;

signals:
    void phaseChanged();

private:
    qreal m_phase = 0;
};

} // namespace Pondwick
