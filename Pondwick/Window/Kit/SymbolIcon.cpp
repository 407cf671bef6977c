#include "Window/Kit/SymbolIcon.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/SymbolTable.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Pondwick {

SymbolIcon::SymbolIcon(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void SymbolIcon::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    emit symbolChanged();
    update();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SymbolIcon::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

void SymbolIcon::setBrandFill(bool brandFill)
{
    if (m_brandFill == brandFill)
        return;
    m_brandFill = brandFill;
    emit brandFillChanged();
    update();
}

bool SymbolIcon::known() const
{
    return SymbolTable::lookup(m_symbol).isValid();
}

void SymbolIcon::paint(QPainter *painter)
{
    const Symbol symbol = SymbolTable::lookup(m_symbol);
    if (!symbol.isValid())
        return;
    const qreal side = std::min(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    if (!symbol.text.isEmpty()) {
        QFont font = painter->font();
        font.setPixelSize(qMax(1, qRound(side * 0.78)));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Qt::black);
        painter->drawText(square, Qt::AlignCenter, symbol.text);
    } else {
        QSvgRenderer renderer(symbol.iconPath);
        renderer.render(painter, square);
    }
    // The item's own texture holds only this symbol, so tinting what was drawn recolours it alone.
    painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    if (m_brandFill)
        painter->fillRect(square, BrandGradient::horizontal(square.left(), square.right()));
    else
        painter->fillRect(square, m_color);
}

} // namespace Pondwick
