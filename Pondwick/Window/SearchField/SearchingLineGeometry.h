#pragma once

#include <QtGlobal>

namespace Pondwick::SearchingLineGeometry {

// Length of the coloured segment on a line `width` long: 0.4 of it.
qreal segmentLength(qreal width);
// Left edge of the segment at `phase` (0 to 1 over one sweep): just left of the line at 0, just right
// of it at 1.
qreal segmentOffset(qreal width, qreal phase);

} // namespace Pondwick::SearchingLineGeometry
