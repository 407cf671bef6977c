#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QObject>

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
