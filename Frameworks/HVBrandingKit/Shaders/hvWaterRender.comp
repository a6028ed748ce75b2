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
// device pays per invocation, so a run keeps that cost small, and pixels of
// a run that fall in the same cells read them once.
const uint pixelsPerRun = 8u;

// The colour of a pixel from the four cells around its place: the height is
// their bilinear blend at (f.x, f.y), the slope the patch's gradient.
uint shade(float h00, float h10, float h01, float h11, vec2 f, float scale, float threshold, float opacity)
{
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
    vec2 step = vec2(size) / vec2(target);
    float placeY = (float(y) + 0.5) * step.y - 0.5;
    float baseY = floor(placeY);
    int row = int(baseY);
    int column = -2; // the cell column whose corners are loaded; none yet
    float h00 = 0.0, h10 = 0.0, h01 = 0.0, h11 = 0.0;
    uint last = min(first + pixelsPerRun, uint(target.x));
    for (uint x = first; x < last; ++x) {
        uint index = y * uint(target.x) + x;
        if (index >= uint(pixels.length()))
            return;
        float placeX = (float(x) + 0.5) * step.x - 0.5;
        float baseX = floor(placeX);
        int c = int(baseX);
        if (c != column) {
            h00 = heightAt(ivec2(c, row), size);
            h10 = heightAt(ivec2(c + 1, row), size);
            h01 = heightAt(ivec2(c, row + 1), size);
            h11 = heightAt(ivec2(c + 1, row + 1), size);
            column = c;
        }
        pixels[index] = shade(h00, h10, h01, h11, vec2(placeX - baseX, placeY - baseY), scale, threshold, opacity);
    }
}
