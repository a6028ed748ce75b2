#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"

namespace platform {

// A rounded rectangle whose corners bend gradually: each corner starts
// 1.528 radii from its corner (less when the sides are short) and its
// curvature grows from nearly nothing at the straight edge, so the edge
// flows into the corner without the kink a circular arc shows. At the
// corner's middle it passes where a circular corner of `radius` would.
HV_EXPORT Path continuousRoundedRectPath(const Rect& rect, double radius);
// A rounded rectangle whose radius is half its shorter side.
HV_EXPORT Path capsulePath(const Rect& rect);
// The largest circle centred in `rect`.
HV_EXPORT Path circlePath(const Rect& rect);

} // namespace platform
