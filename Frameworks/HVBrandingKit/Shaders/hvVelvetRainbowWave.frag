#version 450
// The rainbow-wave velvet's layer effect. Arguments, in order: the layer's
// bounds (x, y, width, height), the phase (radians) and the strength (1, or
// 0.65 for more contrast).
//
// The upright stripes are bent into a flag waving in the wind: each row is
// pushed sideways by a wave that travels down the cloth (at most 18 % of the
// width), each column up or down by a smaller one (at most 3 % of the
// height), within the effect's largest sample offset of 20 % and 3.5 %. The
// slope of the sideways wave shades the folds. Periodic in the phase with
// period 2π.
#extension GL_GOOGLE_include_directive : require
#include "HVShaderEffect.glsl"

const float tau = 6.28318530718;

void main()
{
    vec2 position = hvPosition();
    vec4 bounds = hvRectArgument(0);
    float phase = hvArgument(4);
    float strength = clamp(hvArgument(5), 0.0, 1.0);

    vec2 size = max(bounds.zw, vec2(1.0));
    vec2 uv = (position - bounds.xy) / size;
    float wave = uv.y * tau * 0.85 - phase + 0.6 * sin(uv.x * tau * 0.5 + phase);
    float sideways = (0.12 * sin(wave) + 0.06 * sin(2.0 * wave + 1.3 + phase)) * strength;
    float upDown = 0.03 * strength * sin(uv.x * tau * 1.2 + phase);
    vec2 offset = vec2(sideways * size.x, upDown * size.y);
    // The bent cloth still fills its bounds: a sample beyond an edge is
    // mirrored back inside, and kept half a pixel in, so the filter never
    // reads the empty margin around the drawn stripes.
    vec2 local = position + offset - bounds.xy;
    local = size - abs(size - abs(local));
    vec2 inset = vec2(0.5 / max(hvEffect.view.x, 1e-3));
    vec2 source = bounds.xy + clamp(local, inset, max(size - inset, inset));
    vec4 color = hvSample(source);

    float fold = (0.12 * cos(wave) + 0.12 * cos(2.0 * wave + 1.3 + phase)) * strength;
    float shade = 1.0 + 0.9 * fold;
    hvColor = vec4(clamp(color.rgb * shade, vec3(0.0), vec3(color.a)), color.a);
}
