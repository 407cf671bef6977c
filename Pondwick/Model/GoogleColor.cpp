/*
 * Holds the colour values in one place, builds the gradient from them and repackages the list as
 * variants for QML.
 */
#include "GoogleColor.h"

namespace Pondwick::GoogleColor {

QColor blue()
{
    return QColor::fromRgbF(0.259f, 0.522f, 0.957f);
}

QColor red()
{
    return QColor::fromRgbF(0.918f, 0.263f, 0.208f);
}

QColor yellow()
{
    return QColor::fromRgbF(0.984f, 0.737f, 0.016f);
}

QColor green()
{
    return QColor::fromRgbF(0.204f, 0.659f, 0.325f);
}

QColor purple()
{
    return QColor::fromRgbF(0.404f, 0.227f, 0.718f);
}

QList<QColor> all()
{
    // Purple is left out, so it never enters the gradient.
    return {blue(), red(), yellow(), green()};
}

QLinearGradient gradient()
{
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    const auto colours = all();
    // Four colours land at 0, 1/3, 2/3 and 1. The division needs at least two colours.
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(double(i) / double(colours.size() - 1), colours.at(i));
    return gradient;
}

} // namespace Pondwick::GoogleColor

namespace Pondwick {

QVariantList GoogleColorPalette::all() const
{
    QVariantList colours;
    for (const auto &colour : GoogleColor::all())
        colours.append(colour);
    return colours;
}

} // namespace Pondwick
