#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"

namespace platform {

class GraphicsContext;

// A drop shadow. Its offset and blur are in the context's base space (the
// y-up point space under every transform; pixels of a scale-1 bitmap), not in
// user space, so a scaled drawing keeps a shadow of fixed size. The blur is
// about twice the Gaussian's standard deviation.
struct Shadow {
    Size offset;
    double blur = 0;
    Color color;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// Fills `path` with the context's fill colour above its shadow, both with the
// context's alpha, operation and clip.
void fillPathWithShadow(GraphicsContext& context, const Path& path, const Shadow& shadow, FillRule rule = FillRule::nonZero);

} // namespace platform
