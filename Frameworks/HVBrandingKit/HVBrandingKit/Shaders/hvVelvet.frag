#version 450
// The velvet cloth's colour effect. Arguments, in order: the cloth's bounds
// (x, y, width, height), the display scale, the strength (0.13, or 0.055 for
// more contrast), the pile (0.18) and the phase (radians).
//
// The cloth is lit as velvet is: a slow field of folds, moving with the
// phase, tilts the surface; where it turns away from the viewer the pile
// catches light (a soft rim sheen) and where it faces the viewer it darkens a
// little. A fine per-pixel grain stands for the pile itself. Every term is
// periodic in the phase with period 2π.
#extension GL_GOOGLE_include_directive : require
#include "HVShaderEffect.glsl"

const float tau = 6.28318530718;

void main()
{
    vec2 position = hvPosition();
    vec4 color = hvSample(position);
    vec4 bounds = hvRectArgument(0);
    float scale = max(hvArgument(4), 1.0);
    float strength = clamp(hvArgument(5), 0.0, 1.0);
    float pile = clamp(hvArgument(6), 0.0, 1.0);
    float phase = hvArgument(7);

    vec2 size = max(bounds.zw, vec2(1.0));
    vec2 uv = (position - bounds.xy) / size;
    // Folds: three slanted waves of the cloth; the height field's slope is
    // worked out exactly, so the shading has no steps.
    float aspect = size.x / size.y;
    vec2 p = vec2(uv.x * aspect, uv.y);
    vec2 d1 = vec2(2.3, 1.1), d2 = vec2(-1.4, 2.9), d3 = vec2(3.7, -2.2);
    float a1 = dot(p, d1) * tau * 0.55 + phase;
    float a2 = dot(p, d2) * tau * 0.35 - phase;
    float a3 = dot(p, d3) * tau * 0.25 + 2.0 * phase;
    vec2 slope = d1 * cos(a1) * 0.55 + d2 * cos(a2) * 0.40 + d3 * cos(a3) * 0.22;
    vec3 normal = normalize(vec3(-slope * 0.6, 1.0));
    float facing = normal.z;
    float rim = pow(clamp(1.0 - facing, 0.0, 1.0), 1.5);
    float light = 0.5 + 0.5 * dot(normal, normalize(vec3(-0.35, -0.55, 0.76)));

    // The pile: one grain per device pixel, fixed to the cloth.
    float grain = hvHash(floor((position - bounds.xy) * scale)) - 0.5;

    float gain = 1.0 + strength * (3.2 * rim + 1.4 * (light - 0.5) - 0.35) + pile * strength * grain;
    vec3 rgb = color.rgb * max(gain, 0.0);
    // The sheen lifts the darkest cloths too: a faint light of the cloth's own hue.
    vec3 hue = color.a > 0.0 ? color.rgb / color.a : vec3(0.0);
    rgb += (0.25 + 0.75 * hue) * color.a * strength * 0.9 * rim;
    hvColor = vec4(clamp(rgb, vec3(0.0), vec3(color.a)), color.a);
}
