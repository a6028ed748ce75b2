#version 450
// The aurora logo capture: one thread per pixel of the wordmark applies the
// aurora glass colour (the wordmark's own, from the shared include) to the
// input pixel and writes the output pixel. Pixels are packed RGBA8,
// premultiplied, rows top first; the bounds are the whole picture in pixels,
// so a pixel sits where it sits in the wordmark drawn on screen. The capture
// has no light-contrast ground.
//
// Buffers 0 and 1 are read and written as 32-bit texels: the software device
// gathers a vector of texels with one instruction, where it reads a storage
// buffer lane by lane (a third of the frame went there).
#extension GL_GOOGLE_include_directive : require
#include "HVAuroraGlassColor.glsl"

layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z = 1) in;

layout(binding = 16, r32ui) uniform readonly uimageBuffer inputPixels;
layout(binding = 17, r32ui) uniform writeonly uimageBuffer outputPixels;
layout(push_constant) uniform HVAuroraCaptureConstants {
    uint width;
    uint height;
    float phase;
    float amount;
} constants;

// The constants are read once at the top, outside every branch: the software
// device then reads each one as a single value instead of once per thread.
void main()
{
    uint width = constants.width;
    uint height = constants.height;
    float phase = constants.phase;
    float amount = constants.amount;
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (pixel.x >= width || pixel.y >= height)
        return;
    uint index = pixel.y * width + pixel.x;
    if (index >= uint(imageSize(inputPixels)) || index >= uint(imageSize(outputPixels)))
        return;
    vec4 bounds = vec4(0.0, 0.0, float(width), float(height));
    vec4 color = unpackUnorm4x8(imageLoad(inputPixels, int(index)).x);
    vec4 result = hvRainbowAuroraGlassColor(vec2(pixel) + 0.5, color, bounds, phase, amount, 0.0);
    // packUnorm4x8's own rounding (to the nearest byte, halves to even),
    // written out: 1.5 × 2^23 added to a value in 0...255 leaves it rounded
    // to a whole number in the low mantissa bits. The software device keeps
    // this in vector registers, where the built-in converts pixel by pixel.
    uvec4 bytes = floatBitsToUint(clamp(result, 0.0, 1.0) * 255.0 + 12582912.0) & 0xffu;
    imageStore(outputPixels, int(index), uvec4(bytes.x | (bytes.y << 8) | (bytes.z << 16) | (bytes.w << 24)));
}
