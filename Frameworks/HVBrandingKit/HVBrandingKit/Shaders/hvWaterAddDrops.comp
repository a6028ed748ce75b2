#version 450
// Adds each drop to the current field: a smooth cosine bump of the drop's
// radius (in cells) peaking at its strength over the drop's position. The
// grid covers the box of cells the drops reach, from the cell (passX, passY).
#extension GL_GOOGLE_include_directive : require
#include "HVWaterCommon.glsl"

layout(binding = 0, r32f) uniform image2D current;
layout(std430, binding = 8) readonly buffer Drops {
    vec4 drops[]; // position x, position y, radius, strength
};

const uint maximumDrops = 128u;
const float pi = 3.14159265358979;

// The frame's drops, read once per group.
shared vec4 groupDrops[maximumDrops];

void main()
{
    uint count = min(min(uniforms.dropCount, maximumDrops), uint(drops.length()));
    uint threads = gl_WorkGroupSize.x * gl_WorkGroupSize.y;
    for (uint i = gl_LocalInvocationIndex; i < count; i += threads)
        groupDrops[i] = drops[i];
    barrier();

    ivec2 cell = ivec2(gl_GlobalInvocationID.xy + uvec2(uniforms.passX, uniforms.passY));
    if (any(greaterThanEqual(cell, imageSize(current))))
        return;
    float height = finiteOrZero(imageLoad(current, cell).r);
    vec2 here = vec2(cell);
    for (uint i = 0u; i < count; ++i) {
        vec4 drop = groupDrops[i];
        float radius = drop.z;
        if (!(radius > 0.0))
            continue;
        float distance = length(here - drop.xy);
        if (distance < radius)
            height += drop.w * 0.5 * (1.0 + cos(pi * distance / radius));
    }
    imageStore(current, cell, vec4(finiteOrZero(height)));
}
