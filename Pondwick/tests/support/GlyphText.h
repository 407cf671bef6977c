#pragma once

// Glyphs of the rows as short texts, so that tables of cases can state what a row draws.

#include "Model/GoogleColor.h"
#include "Window/Rows/DownloadButtonRules.h"

#include <QColor>
#include <QString>

namespace Pondwick::Test {

// "green", "yellow", or "white" and its opacity ("white 0.6").
inline QString colourName(const QColor &colour)
{
    if (colour == GoogleColor::green())
        return QStringLiteral("green");
    if (colour == GoogleColor::yellow())
        return QStringLiteral("yellow");
    return QStringLiteral("white %1").arg(qRound(colour.alphaF() * 100) / 100.0);
}

// "arrow.down.circle white 0.7 22", "ring 0.4 hovered 19.8", "spinner 22".
inline QString glyphText(const DownloadIcon &icon)
{
    switch (icon.kind) {
    case DownloadIcon::Kind::symbol:
        return QStringLiteral("%1 %2 %3").arg(icon.symbol, colourName(icon.color)).arg(icon.side);
    case DownloadIcon::Kind::progressRing:
        return QStringLiteral("ring %1%2 %3").arg(icon.fraction).arg(icon.isHovered ? " hovered" : "").arg(icon.side);
    case DownloadIcon::Kind::spinner:
        return QStringLiteral("spinner %1").arg(icon.side);
    }
    return {};
}

} // namespace Pondwick::Test
