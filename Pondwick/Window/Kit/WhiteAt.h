#pragma once

#include <QColor>

namespace Pondwick {

// White at an opacity: the window's texts and glyphs on its dark base.
inline QColor whiteAt(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace Pondwick
