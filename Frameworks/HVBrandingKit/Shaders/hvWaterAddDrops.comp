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

// The frame's drops that reach this group's cells, in their given order (so
// the sums, and with them the pictures, are the same on every run).
shared vec4 groupDrops[maximumDrops];
shared uint groupDropCount;

// Whether a drop's circle can reach the cells [first, last] (both included).
bool reaches(vec4 drop, vec2 first, vec2 last)
{
    float radius = drop.z;
    if (!(radius > 0.0))
        return false;
    vec2 nearest = clamp(drop.xy, first, last);
    return length(nearest - drop.xy) < radius; // false for a NaN position
}

void main()
{
    uvec2 origin = uvec2(uniforms.passX, uniforms.passY);
    if (gl_LocalInvocationIndex == 0u) {
        uint count = min(min(uniforms.dropCount, maximumDrops), uint(drops.length()));
        vec2 first = vec2(gl_WorkGroupID.xy * gl_WorkGroupSize.xy + origin);
        vec2 last = first + vec2(gl_WorkGroupSize.xy) - 1.0;
        uint kept = 0u;
        for (uint i = 0u; i < count; ++i) {
            vec4 drop = drops[i];
            if (reaches(drop, first, last))
                groupDrops[kept++] = drop;
        }
        groupDropCount = kept;
    }
    barrier();

    ivec2 cell = ivec2(gl_GlobalInvocationID.xy + origin);
    if (any(greaterThanEqual(cell, imageSize(current))))
        return;
    uint count = groupDropCount;
    if (count == 0u)
        return;
    float height = finiteOrZero(imageLoad(current, cell).r);
    vec2 here = vec2(cell);
    for (uint i = 0u; i < count; ++i) {
        vec4 drop = groupDrops[i];
        float distance = length(here - drop.xy);
        if (distance < drop.z)
            height += drop.w * 0.5 * (1.0 + cos(pi * distance / drop.z));
    }
    imageStore(current, cell, vec4(finiteOrZero(height)));
}
