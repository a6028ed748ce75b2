#pragma once

#include "Platform/Graphics/Geometry.h"

#include <functional>

namespace platform {
class GraphicsContext;
}

namespace hv {

// Draws what `draw` paints inside `area` (user space of `context`) blurred
// by a Gaussian of `radius` points, at the context's backing scale, with the
// context's alpha. A radius that is not positive and finite draws unblurred;
// an area too large for an image draws nothing. [main thread]
void drawBlurred(platform::GraphicsContext& context, const platform::Rect& area, double radius,
    const std::function<void(platform::GraphicsContext&)>& draw);

} // namespace hv
