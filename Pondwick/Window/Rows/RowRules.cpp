/*
 * Gives QML access to the row texts and path widths of ResultRowRules, converting between variant
 * lists and typed lists on the way. It holds no state, and the rules themselves stay in
 * ResultRowRules.
 */
#include "Window/Rows/RowRules.h"

#include "Window/Rows/ResultRowRules.h"

#include <algorithm>
#include <cmath>

namespace Pondwick {

QString RowRules::returnHint()
{
    return ResultRowRules::returnHint;
}

QString RowRules::uploadHere()
{
    return ResultRowRules::uploadHere;
}

QVariantList RowRules::fitPathWidths(const QVariantList &naturalWidths, const QVariantList &shrinks, double available,
                                     double spacing)
{
    QList<double> natural;
    // An entry that doesn't convert to a number becomes 0 and keeps its place, so widths and flags
    // still match by index.
    for (const QVariant &width : naturalWidths)
        natural.append(width.toDouble());
    QList<bool> shrinking;
    for (const QVariant &flag : shrinks)
        shrinking.append(flag.toBool());
    QVariantList widths;
    for (const double width : ResultRowRules::fitPathWidths(natural, shrinking, available, spacing))
        widths.append(width);
    return widths;
}

// Rounds each width up as fitPathWidths() does, so a path given exactly this much room is not cut.
// Widths 30.2 and 9.5 with spacing 5 give 31 + 10 + 5 = 46; the unrounded 44.7 would leave the
// longer name only 29.
double RowRules::pathWidth(const QVariantList &naturalWidths, double spacing)
{
    double total = 0;
    for (const QVariant &width : naturalWidths)
        total += std::ceil(width.toDouble());
    return total + spacing * double(std::max<qsizetype>(naturalWidths.size() - 1, 0));
}

} // namespace Pondwick
