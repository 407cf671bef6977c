#include "Window/Kit/SymbolIcon.h"

#include "Window/Kit/BrandGradient.h"
#include "Window/Kit/SymbolTable.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace Pondwick {

namespace {

// The icon file drawn into `square` as `painter` would draw it on its image, as a clear image of that
// image's size; kept by the file, the image's size and its pixels a point, as rows show the same few
// icons over and over and reading an icon file is most of drawing it.
QImage drawnIcon(const QPainter &painter, const QImage &target, const QString &path, const QRectF &square)
{
    static QMutex lock;
    static QHash<QString, QImage> drawn;
    constexpr qsizetype kept = 256;
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6")
                            .arg(path)
                            .arg(target.width())
                            .arg(target.height())
                            .arg(target.devicePixelRatio())
                            .arg(square.x())
                            .arg(square.y());
    const QMutexLocker locked(&lock);
    if (const auto found = drawn.constFind(key); found != drawn.cend())
        return *found;
    QImage icon(target.size(), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icon.setDevicePixelRatio(target.devicePixelRatio());
    {
        QPainter iconPainter(&icon);
        iconPainter.setRenderHints(painter.renderHints());
        QSvgRenderer(path).render(&iconPainter, square);
    }
    if (drawn.size() == kept)
        drawn.clear();
    drawn.insert(key, icon);
    return icon;
}

} // namespace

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
        const QPaintDevice *device = painter->device();
        if (device && device->devType() == QInternal::Image && painter->worldTransform().isIdentity() &&
            painter->compositionMode() == QPainter::CompositionMode_SourceOver) {
            painter->drawImage(QPointF(0, 0),
                               drawnIcon(*painter, *static_cast<const QImage *>(device), symbol.iconPath, square));
        } else {
            QSvgRenderer(symbol.iconPath).render(painter, square);
        }
    }
    // The item's own texture holds only this symbol, so tinting what was drawn recolours it alone.
    painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    if (m_brandFill)
        painter->fillRect(square, BrandGradient::horizontal(square.left(), square.right()));
    else
        painter->fillRect(square, m_color);
}

} // namespace Pondwick
