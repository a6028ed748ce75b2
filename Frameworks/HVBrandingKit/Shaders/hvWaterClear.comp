#version 450
// Writes 0 to every texel of one height field.
#extension GL_GOOGLE_include_directive : require
#include "HVWaterCommon.glsl"

layout(binding = 0, r32f) uniform writeonly image2D field;

void main()
{
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, imageSize(field))))
        return;
    imageStore(field, cell, vec4(0.0));
}
