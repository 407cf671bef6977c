#pragma once

#include <QColor>
#include "Window/Kit/ShownPaintedItem.h"
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// One symbol of the views, looked up by its name in SymbolTable and drawn in one colour.
class SymbolIcon : public Pondwick::ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The symbol's name, e.g. "magnifyingglass" or "doc.text.fill".
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    // The colour of the whole symbol, opacity included.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Side of the square the symbol fills, in points; also the item's implicit width and height. The icons
    // keep a small margin inside their square: a size 1 to 3 points above a symbol's font size matches it.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // Fill the symbol with the brand gradient from its leading to its trailing edge in place of `color`.
    Q_PROPERTY(bool brandFill READ brandFill WRITE setBrandFill NOTIFY brandFillChanged)
    // False for a name the table does not list (nothing is drawn then).
    Q_PROPERTY(bool known READ known NOTIFY symbolChanged)

public:
    explicit SymbolIcon(QQuickItem *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool brandFill() const { return m_brandFill; }
    void setBrandFill(bool brandFill);
    bool known() const;

    void paint(QPainter *painter) override;

signals:
    void symbolChanged();
    void colorChanged();
    void sizeChanged();
    void brandFillChanged();

private:
    QString m_symbol;
    QColor m_color = Qt::white;
    qreal m_size = 16;
    bool m_brandFill = false;
};

} // namespace Pondwick
