#pragma once

#include "Platform/GPU/GPUFunction.h"
#include "Platform/Graphics/Geometry.h"

#include <vector>

namespace platform {

// One pass of a fragment function over a drawn view, as a colour effect (each
// pixel's new colour from its position and its own colour) or a layer effect
// (each pixel's colour from its position and any sample of the drawn view
// within the maximum sample offset).
//
// What the fragment function sees (set 0, push constants of 128 bytes):
//   binding 0            sampler2D: the drawn view (premultiplied), with a
//                        margin of the maximum sample offset on every side,
//                        read with linear filtering, clamped at its edges
//   vec4 placement       the margin (x, y) and the drawn image's size
//                        (width, height), in points
//   vec4 view            the display scale, the view's width and height in
//                        points, 0
//   float arguments[24]  the effect's arguments, in order
// The fragment's position in points, with the origin at the view's top-left
// corner, is gl_FragCoord.xy / scale; it writes one premultiplied colour.
struct GPUShaderEffect {
    enum class Kind { color, layer };
    static constexpr std::size_t maximumArguments = 24;

    GPUFunction function;
    Kind kind = Kind::color;
    // At most maximumArguments; an effect with more is refused.
    std::vector<float> arguments;
    // Layer effects only: how far (points) the function may sample sideways
    // (width) and up or down (height).
    Size maximumSampleOffset;
};

} // namespace platform
