#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/LayoutDirection.h"

namespace hv {

// The two ends of a skin gradient across a rectangle, named by the reading
// direction: the leading side is the left in left to right and the right in
// right to left, so a skin lit from the top-leading corner reads the same
// way in either language. Coordinates are y-up.
struct HVSkinDiagonal {
    platform::Point from;
    platform::Point to;

    static double leadingX(const platform::Rect& rect, platform::LayoutDirection direction)
    {
        return direction == platform::LayoutDirection::rightToLeft ? rect.maxX() : rect.minX();
    }
    static double trailingX(const platform::Rect& rect, platform::LayoutDirection direction)
    {
        return direction == platform::LayoutDirection::rightToLeft ? rect.minX() : rect.maxX();
    }
    // From the top-leading to the bottom-trailing corner.
    static HVSkinDiagonal topLeadingToBottomTrailing(const platform::Rect& rect, platform::LayoutDirection direction)
    {
        return { { leadingX(rect, direction), rect.maxY() }, { trailingX(rect, direction), rect.minY() } };
    }
    // Across the middle, from the leading to the trailing edge.
    static HVSkinDiagonal leadingToTrailing(const platform::Rect& rect, platform::LayoutDirection direction)
    {
        return { { leadingX(rect, direction), rect.midY() }, { trailingX(rect, direction), rect.midY() } };
    }
};

} // namespace hv
