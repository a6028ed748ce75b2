#version 450
// Colours the drawable from the height field: each pixel samples the grid at
// its place (bilinear), picks its colour from the 1024-entry table by the
// scaled height, lights it by the slope, and fades it in above the ripple
// threshold up to the ripple opacity. Output is premultiplied.
#extension GL_GOOGLE_include_directive : require
#include "HVWaterCommon.glsl"

layout(binding = 0, r32f) uniform readonly image2D field;
layout(std430, binding = 9) readonly buffer ColorTable {
    vec4 colors[];
};
// The drawable's pixels: packed RGBA8, rows top first.
layout(std430, binding = 10) writeonly buffer Drawable {
    uint pixels[];
};

const float tableLast = 1023.0;

float heightAt(ivec2 cell, ivec2 size)
{
    return finiteOrZero(imageLoad(field, clamp(cell, ivec2(0), size - 1)).r);
}

float unit(float value)
{
    return clamp(finiteOrZero(value), 0.0, 1.0);
}

// One invocation colours a run of this many pixels of a row: the software
// device pays per invocation, so a run keeps that cost small.
const uint pixelsPerRun = 4u;

uint shade(uint x, uint y, ivec2 target, ivec2 size, float scale, float threshold, float opacity)
{
    vec2 place = (vec2(x, y) + 0.5) * vec2(size) / vec2(target) - 0.5;
    // The four cells around the pixel's place give its height (bilinear)
    // and its slope (the patch's gradient), so a pixel costs four reads.
    vec2 base = floor(place);
    vec2 f = place - base;
    ivec2 c = ivec2(base);
    float h00 = heightAt(c, size);
    float h10 = heightAt(c + ivec2(1, 0), size);
    float h01 = heightAt(c + ivec2(0, 1), size);
    float h11 = heightAt(c + ivec2(1, 1), size);
    // Still water (no corner above the threshold) stays clear.
    if (max(max(abs(h00), abs(h10)), max(abs(h01), abs(h11))) * scale <= threshold)
        return 0u;
    float level = mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y) * scale;
    float slopeX = mix(h10 - h00, h11 - h01, f.y);
    float slopeY = mix(h01 - h00, h11 - h10, f.x);
    float slope = (slopeX - slopeY) * 2.0 * scale;

    // Clamp in floating point before the conversion to an index.
    float position = unit(0.5 + 0.5 * level) * tableLast;
    uint entry = min(uint(position + 0.5), uint(colors.length()) - 1u);
    vec4 color = clamp(colors[entry], 0.0, 1.0);
    float light = clamp(0.85 + 0.6 * finiteOrZero(slope), 0.4, 1.5);

    float coverage = smoothstep(threshold, min(threshold + 0.35, 1.0) + 1e-6, unit(abs(level)));
    float alpha = opacity * coverage * color.a;
    vec3 rgb = clamp(color.rgb * light, 0.0, 1.0);
    return packUnorm4x8(vec4(rgb * alpha, alpha));
}

void main()
{
    ivec2 target = ivec2(uniforms.passX, uniforms.passY);
    uint y = gl_GlobalInvocationID.y;
    uint first = gl_GlobalInvocationID.x * pixelsPerRun;
    if (y >= uint(target.y) || first >= uint(target.x))
        return;
    ivec2 size = imageSize(field);
    float scale = finiteOrZero(uniforms.heightScale) * finiteOrZero(uniforms.unitScale);
    float threshold = unit(uniforms.rippleThreshold);
    float opacity = unit(uniforms.rippleOpacity);
    uint last = min(first + pixelsPerRun, uint(target.x));
    for (uint x = first; x < last; ++x) {
        uint index = y * uint(target.x) + x;
        if (index >= uint(pixels.length()))
            return;
        pixels[index] = shade(x, y, target, size, scale, threshold, opacity);
    }
}
