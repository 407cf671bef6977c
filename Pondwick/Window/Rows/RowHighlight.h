#pragma once

namespace Pondwick {

// The white behind a row of the window's lists, by the first state that holds. Upload rows are
// never highlighted.
struct RowHighlight {
    static constexpr double dropTarget = 0.22;
    static constexpr double selected = 0.14;
    static constexpr double hovered = 0.06;

    static double opacity(bool isDropTarget, bool isSelected, bool isHovered)
    {
        if (isDropTarget)
            return dropTarget;
        if (isSelected)
            return selected;
        return isHovered ? hovered : 0;
    }
};

} // namespace Pondwick
