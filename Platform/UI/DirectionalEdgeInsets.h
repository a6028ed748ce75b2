#pragma once

#include "Platform/Graphics/Geometry.h"

#include <algorithm>

namespace platform {

// Room kept inside a rectangle's edges, given by the reading direction:
// leading is the left edge in left to right and the right edge in right to
// left, trailing the other one.
struct DirectionalEdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
    // `rect` less the insets, its sides never below zero.
    Rect inset(const Rect& rect, bool rightToLeft) const
    {
        const double left = rightToLeft ? trailing : leading;
        return { rect.minX() + left, rect.minY() + bottom, std::max(rect.width() - horizontal(), 0.0), std::max(rect.height() - vertical(), 0.0) };
    }
    friend bool operator==(const DirectionalEdgeInsets&, const DirectionalEdgeInsets&) = default;
};

} // namespace platform
