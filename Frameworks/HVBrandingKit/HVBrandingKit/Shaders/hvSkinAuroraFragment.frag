#version 450
// The skin aurora: three soft ribbons of rainbow light drifting across the
// target. The constants are the phase in seconds (0 up to 180) and the
// appearance (1 light, 0 dark). Every motion completes a whole number of
// turns in 180 seconds, so the picture wraps with the phase without a jump.
// The colour is premultiplied: what lies behind the view shows through.
layout(location = 0) in vec2 hvTarget;
layout(push_constant) uniform HVSkinAurora {
    float phase;
    float light;
    float unused0;
    float unused1;
} constants;
layout(location = 0) out vec4 hvColor;

const float tau = 6.28318530718;

// The six ribbon colours spread along 0...1.
vec3 rainbow(float t)
{
    const vec3 colors[6] = vec3[6](vec3(0.89, 0.28, 0.48), vec3(0.93, 0.64, 0.22), vec3(0.30, 0.79, 0.47),
        vec3(0.17, 0.72, 0.85), vec3(0.38, 0.37, 0.88), vec3(0.69, 0.32, 0.84));
    float x = clamp(t, 0.0, 1.0) * 5.0;
    int i = min(int(x), 4);
    return mix(colors[i], colors[i + 1], x - float(i));
}

void main()
{
    float phase = isnan(constants.phase) || isinf(constants.phase) ? 0.0 : constants.phase;
    float turn = phase * tau / 180.0; // one turn per cycle
    vec2 p = hvTarget;
    float glow = 0.0;
    float hue = 0.0;
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        // The ribbon's middle line waves across and drifts with the phase.
        float centre = 0.2 + 0.27 * fi + 0.1 * sin(p.x * 4.2 + turn * (2.0 + fi) + fi * 1.7)
            + 0.05 * sin(p.x * 9.1 - turn * (5.0 - fi) + fi * 0.6) - 0.06 * (p.x - 0.5);
        float width = 0.07 + 0.03 * sin(p.x * 3.1 + turn * 3.0 + fi);
        float d = (p.y - centre) / width;
        float core = exp(-d * d);
        float strength = core * (0.75 + 0.25 * sin(p.x * 6.0 - turn * (4.0 + fi) + fi * 2.3));
        hue += strength * fract(p.x * 0.8 + 0.12 * fi + turn / tau * (fi + 1.0));
        glow += strength;
    }
    float hueAt = glow > 0.0001 ? hue / glow : 0.0;
    float alpha = clamp(glow, 0.0, 1.0) * mix(0.38, 0.185, clamp(constants.light, 0.0, 1.0));
    hvColor = vec4(rainbow(hueAt) * alpha, alpha);
}
