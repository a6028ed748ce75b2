#version 450
// One step of the damped wave: the next height is half the sum of the four
// neighbours of the current field less the previous height, times the
// damping. Cells outside the grid are still water.
#extension GL_GOOGLE_include_directive : require
#include "HVWaterCommon.glsl"

layout(binding = 0, r32f) uniform readonly image2D previous;
layout(binding = 1, r32f) uniform readonly image2D current;
layout(binding = 2, r32f) uniform writeonly image2D next;

float heightAt(ivec2 cell, ivec2 size)
{
    if (any(lessThan(cell, ivec2(0))) || any(greaterThanEqual(cell, size)))
        return 0.0;
    return finiteOrZero(imageLoad(current, cell).r);
}

void main()
{
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(next);
    if (any(greaterThanEqual(cell, size)))
        return;
    float neighbours = heightAt(cell + ivec2(1, 0), size) + heightAt(cell - ivec2(1, 0), size)
        + heightAt(cell + ivec2(0, 1), size) + heightAt(cell - ivec2(0, 1), size);
    float before = finiteOrZero(imageLoad(previous, cell).r);
    float damping = finiteOrZero(uniforms.damping);
    imageStore(next, cell, vec4(finiteOrZero((neighbours * 0.5 - before) * damping)));
}
