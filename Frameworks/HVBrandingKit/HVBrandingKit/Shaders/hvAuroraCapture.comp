#version 450
// The aurora logo capture: one thread per pixel of the wordmark applies the
// aurora glass colour (the wordmark's own, from the shared include) to the
// input pixel and writes the output pixel. Pixels are packed RGBA8,
// premultiplied, rows top first; the bounds are the whole picture in pixels,
// so a pixel sits where it sits in the wordmark drawn on screen. The capture
// has no light-contrast ground.
#extension GL_GOOGLE_include_directive : require
#include "HVAuroraGlassColor.glsl"

layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z = 1) in;

layout(std430, binding = 8) readonly buffer HVAuroraInput {
    uint inputPixels[];
};
layout(std430, binding = 9) writeonly buffer HVAuroraOutput {
    uint outputPixels[];
};
layout(push_constant) uniform HVAuroraCaptureConstants {
    uint width;
    uint height;
    float phase;
    float amount;
} constants;

void main()
{
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (pixel.x >= constants.width || pixel.y >= constants.height)
        return;
    uint index = pixel.y * constants.width + pixel.x;
    if (index >= uint(inputPixels.length()) || index >= uint(outputPixels.length()))
        return;
    vec4 bounds = vec4(0.0, 0.0, float(constants.width), float(constants.height));
    vec4 color = unpackUnorm4x8(inputPixels[index]);
    outputPixels[index] = packUnorm4x8(hvRainbowAuroraGlassColor(vec2(pixel) + 0.5, color, bounds, constants.phase, constants.amount, 0.0));
}
