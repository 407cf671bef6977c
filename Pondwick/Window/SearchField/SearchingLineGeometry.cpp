/*
 * Computes where a moving segment sits on a line, from the line's width and a phase.
 */
#include "Window/SearchField/SearchingLineGeometry.h"

namespace Pondwick::SearchingLineGeometry {

qreal segmentLength(qreal width)
{
    return 0.4 * width;
}

qreal segmentOffset(qreal width, qreal phase)
{
    const qreal segment = segmentLength(width);
    // At width 100 the segment is 40 long, so the offset runs from -40 to 100.
    return (width + segment) * phase - segment;
}

} // namespace Pondwick::SearchingLineGeometry
