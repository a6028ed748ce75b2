#version 450
// The velvet cloth's colour effect. Arguments, in order: the cloth's bounds
// (x, y, width, height), the display scale, the strength (0.13, or 0.055 for
// more contrast), the pile (0.18) and the phase (radians).
//
// The cloth is lit as velvet is: a slow field of folds, moving with the
// phase, tilts the surface. Where the cloth faces the viewer the pile is seen
// end on and swallows light (the deep colour of velvet); where it turns away
// the pile's sides catch the light (a soft sheen of the cloth's own hue along
// the folds). A fine grain, one per device pixel, stands for the pile itself.
// The strength scales all of it; every term is periodic in the phase with
// period 2π.
#extension GL_GOOGLE_include_directive : require
#include "HVShaderEffect.glsl"

const float tau = 6.28318530718;

// The software device works every sine out in full precision (a range
// reduction and a long polynomial), six of them a pixel. The folds only tilt
// the light a little, so a sine good to a thousandth of its amplitude draws
// the same picture: one turn's reduction and a refined parabola.
float quickSin(float angle)
{
    float turn = angle * (1.0 / tau);
    turn -= floor(turn + 0.5);
    float y = 8.0 * turn - 16.0 * turn * abs(turn);
    return y + 0.225 * (y * abs(y) - y);
}

float quickCos(float angle)
{
    return quickSin(angle + 0.25 * tau);
}

// The slope of the folds' height field at a point of the cloth (its width in
// units of its height): a drape of slanted ridges whose line wanders down the
// cloth, and a finer set across them, worked out exactly. Periodic in the
// phase.
vec2 foldSlope(vec2 p, float phase)
{
    float slow = p.y * tau * 0.45 + phase;
    float fast = p.y * tau * 1.1 - 2.0 * phase;
    float wanderSlope = 0.7 * quickCos(slow) * tau * 0.45 + 0.25 * quickCos(fast) * tau * 1.1;
    float wander = 0.7 * quickSin(slow) + 0.25 * quickSin(fast);
    const vec2 drapeLine = vec2(2.4, 0.55) * tau * 0.5;
    const vec2 acrossLine = vec2(-0.6, 1.9) * tau * 0.5;
    float drape = quickCos(dot(p, drapeLine) + wander + phase);
    float across = quickCos(dot(p, acrossLine) - phase);
    return drape * (drapeLine + vec2(0.0, wanderSlope)) + 0.35 * across * acrossLine;
}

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
    // The folds tilt the surface.
    float aspect = size.x / size.y;
    vec2 slope = foldSlope(vec2(uv.x * aspect, uv.y), phase);
    vec3 normal = normalize(vec3(-slope * 0.09, 1.0));
    float facing = normal.z;
    float rim = pow(clamp(1.0 - facing, 0.0, 1.0), 1.2);
    float light = clamp(dot(normal, normalize(vec3(-0.35, -0.55, 0.76))), 0.0, 1.0);

    // The pile: one grain per device pixel, fixed to the cloth, a little
    // longer along the nap (downward) than across it.
    vec2 cell = floor((position - bounds.xy) * scale * vec2(1.0, 0.5));
    float grain = hvHash(cell) - 0.5;

    float deep = 1.0 - 2.6 * strength * facing * facing * facing;
    float gain = deep * (1.0 + 1.2 * strength * (light - 0.5)) * (1.0 + 1.2 * pile * grain * (0.4 + strength));
    vec3 rgb = color.rgb * max(gain, 0.0);
    // The sheen: the cloth's own hue, lightened, along the folds.
    vec3 hue = color.a > 0.0 ? color.rgb / color.a : vec3(0.0);
    vec3 sheen = mix(hue, vec3(1.0), 0.35) * color.a;
    rgb = mix(rgb, sheen, clamp(5.0 * strength * rim, 0.0, 1.0));
    hvColor = vec4(clamp(rgb, vec3(0.0), vec3(color.a)), color.a);
}
