#pragma once

// The rectangle arithmetic of a window's damage (what its views marked for
// display since the last drawing), and of views that keep a part of a drawing.

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <cstddef>
#include <vector>

namespace platform {

// The common part of two rectangles; empty when they do not meet.
HV_EXPORT Rect intersectRects(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one adds nothing.
HV_EXPORT Rect uniteRects(const Rect& a, const Rect& b);
// `rects` widened to whole points and merged until none overlaps another and
// at most `maxRects` remain (the pair whose union adds the least area first):
// every point of every rectangle given stays covered.
HV_EXPORT std::vector<Rect> mergedDirtyRects(std::vector<Rect> rects, std::size_t maxRects);

} // namespace platform
