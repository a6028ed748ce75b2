#version 450
// The skin aurora: three soft ribbons of rainbow light drifting across the
// target. The constants are the phase in seconds (0 up to 180) and the
// appearance (1 light, 0 dark). Every motion completes a whole number of
// turns in 180 seconds, so the picture wraps with the phase without a jump.
// The colour is premultiplied: what lies behind the view shows through.
//
// Cheap on purpose (the software device draws up to 1024 × 1024 of it 15
// times a second): one sine per ribbon, a rational falloff instead of an
// exponential, and the colour from constant weights instead of a lookup.
layout(location = 0) in vec2 hvTarget;
layout(push_constant) uniform HVSkinAurora {
    float phase;
    float light;
    float unused0;
    float unused1;
} constants;
layout(location = 0) out vec4 hvColor;

const float tau = 6.28318530718;

// The six ribbon colours around a circle: t in [0, 1) wraps.
vec3 rainbow(float t)
{
    float x = t * 6.0;
    vec3 color = vec3(0.0);
    color += vec3(0.89, 0.28, 0.48) * max(0.0, 1.0 - abs(mod(x + 3.0, 6.0) - 3.0));
    color += vec3(0.93, 0.64, 0.22) * max(0.0, 1.0 - abs(mod(x + 2.0, 6.0) - 3.0));
    color += vec3(0.30, 0.79, 0.47) * max(0.0, 1.0 - abs(mod(x + 1.0, 6.0) - 3.0));
    color += vec3(0.17, 0.72, 0.85) * max(0.0, 1.0 - abs(mod(x, 6.0) - 3.0));
    color += vec3(0.38, 0.37, 0.88) * max(0.0, 1.0 - abs(mod(x + 5.0, 6.0) - 3.0));
    color += vec3(0.69, 0.32, 0.84) * max(0.0, 1.0 - abs(mod(x + 4.0, 6.0) - 3.0));
    return color;
}

void main()
{
    float phase = isnan(constants.phase) || isinf(constants.phase) ? 0.0 : constants.phase;
    float turn = phase * tau / 180.0; // one turn per cycle
    vec2 p = hvTarget;
    float glow = 0.0;
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        // The ribbon's middle line waves across, leans, and drifts with the phase.
        // A ribbon glows brighter where it rises.
        float wave = sin(p.x * (4.2 + fi) + turn * (2.0 + fi) + fi * 1.7);
        float centre = 0.2 + 0.27 * fi + 0.11 * wave - 0.06 * (p.x - 0.5);
        float d = (p.y - centre) * (1.0 / 0.085);
        float falloff = 1.0 / (1.0 + d * d);
        glow += falloff * falloff * (0.8 + 0.2 * wave);
    }
    // The colours slide along the ribbons, three times round per cycle.
    float hue = fract(p.x * 0.8 + phase * (3.0 / 180.0));
    float alpha = clamp(glow, 0.0, 1.0) * mix(0.38, 0.185, clamp(constants.light, 0.0, 1.0));
    hvColor = vec4(rainbow(hue) * alpha, alpha);
}
