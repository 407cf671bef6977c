#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QObject>
#include <QVariantList>

namespace Pondwick::GoogleColor {

QColor blue();
QColor red();
QColor yellow();
QColor green();
QColor purple();
// blue, red, yellow, green: the colours of the brand gradient.
QList<QColor> all();
// A horizontal gradient through `all`, evenly spaced, over the unit width: scale it to the item.
QLinearGradient gradient();

} // namespace Pondwick::GoogleColor

namespace Pondwick {

// The palette for QML, where namespaces of functions cannot be read.
class GoogleColorPalette : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor purple READ purple CONSTANT)
    Q_PROPERTY(QVariantList all READ all CONSTANT)

public:
    using QObject::QObject;
    QColor blue() const { return GoogleColor::blue(); }
    QColor red() const { return GoogleColor::red(); }
    QColor yellow() const { return GoogleColor::yellow(); }
    QColor green() const { return GoogleColor::green(); }
    QColor purple() const { return GoogleColor::purple(); }
    QVariantList all() const;
};

} // namespace Pondwick
