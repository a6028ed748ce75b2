#version 450
// Colours the drawable from the height field: each pixel samples the grid at
// its place (bilinear), picks its colour from the 1024-entry table by the
// scaled height, lights it by the slope, and fades it in above the ripple
// threshold up to the ripple opacity. Output is premultiplied.
#extension GL_GOOGLE_include_directive : require
#include "HVWaterCommon.glsl"

layout(binding = 0, r32f) uniform readonly image2D field;
layout(binding = 1, rgba8) uniform writeonly image2D drawable;
layout(std430, binding = 9) readonly buffer ColorTable {
    vec4 colors[];
};

const float tableLast = 1023.0;

float heightAt(ivec2 cell, ivec2 size)
{
    return finiteOrZero(imageLoad(field, clamp(cell, ivec2(0), size - 1)).r);
}

float sampleHeight(vec2 place, ivec2 size)
{
    vec2 base = floor(place);
    vec2 f = place - base;
    ivec2 c = ivec2(base);
    float top = mix(heightAt(c, size), heightAt(c + ivec2(1, 0), size), f.x);
    float bottom = mix(heightAt(c + ivec2(0, 1), size), heightAt(c + ivec2(1, 1), size), f.x);
    return mix(top, bottom, f.y);
}

float unit(float value)
{
    return clamp(finiteOrZero(value), 0.0, 1.0);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    ivec2 target = imageSize(drawable);
    if (any(greaterThanEqual(pixel, target)))
        return;
    ivec2 size = imageSize(field);
    vec2 place = (vec2(pixel) + 0.5) * vec2(size) / vec2(target) - 0.5;
    float scale = finiteOrZero(uniforms.heightScale) * finiteOrZero(uniforms.unitScale);
    float level = sampleHeight(place, size) * scale;
    float slope = (sampleHeight(place + vec2(1.0, 0.0), size) - sampleHeight(place - vec2(1.0, 0.0), size)
        - sampleHeight(place + vec2(0.0, 1.0), size) + sampleHeight(place - vec2(0.0, 1.0), size)) * scale;

    // Clamp in floating point before the conversion to an index.
    float position = unit(0.5 + 0.5 * level) * tableLast;
    uint index = min(uint(position + 0.5), uint(colors.length()) - 1u);
    vec4 color = clamp(colors[index], 0.0, 1.0);
    float light = clamp(0.85 + 0.6 * finiteOrZero(slope), 0.4, 1.5);

    float threshold = unit(uniforms.rippleThreshold);
    float strength = unit(abs(level));
    float coverage = smoothstep(threshold, min(threshold + 0.35, 1.0) + 1e-6, strength);
    float alpha = unit(uniforms.rippleOpacity) * coverage * color.a;
    vec3 rgb = clamp(color.rgb * light, 0.0, 1.0);
    imageStore(drawable, pixel, vec4(rgb * alpha, alpha));
}
