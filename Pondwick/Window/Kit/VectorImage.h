#pragma once

#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// An SVG image of the program's resources, drawn in its own colours at the item's size.
class VectorImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A "qrc:" URL.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit VectorImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();

private:
    QUrl m_source;
};

} // namespace Pondwick
