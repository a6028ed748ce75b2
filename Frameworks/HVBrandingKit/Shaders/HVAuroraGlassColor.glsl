// The aurora glass colour, shared by the wordmark's colour effect on screen
// (hvRainbowAuroraGlass) and the logo capture kernel (hvAuroraCapture), so an
// exported logo shows exactly what the wordmark shows.
//
// Curtains of aurora light drift along the glass: bands of green, teal,
// violet and rose whose folds sway down the letters, brighter where rays
// cross them. The glass keeps its own shading (the tint follows the glass's
// lightness) and its brightest highlights stay nearly white. Every term is
// periodic in the phase with period 2π, so the wrap from just under 2π to 0
// shows no jump. Colours are premultiplied in and out; alpha is kept.

const float hvAuroraTau = 6.28318530718;

float hvAuroraFinite(float value)
{
    return (isnan(value) || isinf(value)) ? 0.0 : value;
}

// A smooth wave of period 1 in −1...1, 1 at whole numbers: the shape of
// cos(2πt) from a few multiplications, exactly periodic, and cheap on a
// software device, where every pixel pays for each sine.
float hvAuroraWave(float t)
{
    float x = abs(fract(t) - 0.5) * 4.0 - 1.0;
    return x * (1.5 - 0.5 * x * x);
}

vec3 hvAuroraWave(vec3 t)
{
    vec3 x = abs(fract(t) - 0.5) * 4.0 - 1.0;
    return x * (1.5 - 0.5 * x * x);
}

// The aurora's hue along its bands, period 1: green, lavender blue, rose,
// moss green and back.
vec3 hvAuroraHue(float t)
{
    return clamp(vec3(0.45, 0.62, 0.62) + vec3(0.45, 0.38, 0.36) * hvAuroraWave(vec3(t) + vec3(0.55, 0.0, 0.75)), 0.0, 1.0);
}

// `position` and `bounds` (x, y, width, height) in one unit, points or
// pixels: only the place within the bounds counts. `phase` in radians,
// `amount` 0...1, `lightContrast` 1 deepens the tint for a light ground.
vec4 hvRainbowAuroraGlassColor(vec2 position, vec4 color, vec4 bounds, float phase, float amount, float lightContrast)
{
    float alpha = clamp(hvAuroraFinite(color.a), 0.0, 1.0);
    if (alpha <= 0.0)
        return vec4(0.0);
    // The phase in turns: every term below moves by whole periods per turn.
    float turn = hvAuroraFinite(phase) / hvAuroraTau;
    amount = clamp(hvAuroraFinite(amount), 0.0, 1.0);
    lightContrast = clamp(hvAuroraFinite(lightContrast), 0.0, 1.0);
    vec3 straight = clamp(color.rgb / alpha, 0.0, 1.0);

    vec2 size = max(vec2(hvAuroraFinite(bounds.z), hvAuroraFinite(bounds.w)), vec2(1.0));
    vec2 uv = (position - vec2(hvAuroraFinite(bounds.x), hvAuroraFinite(bounds.y))) / size;
    float aspect = size.x / size.y;

    // The curtains' folds sway down the letters and along them.
    float sway = 0.08 * hvAuroraWave(uv.y * 0.9 + turn) + 0.05 * hvAuroraWave(uv.x * 1.7 - 2.0 * turn);
    vec3 hue = hvAuroraHue(uv.x * 0.85 + sway - turn);
    // Rays across the bands, a few per letter height, slanting as they move.
    float rays = 0.5 + 0.5 * hvAuroraWave(uv.x * aspect * 0.6 + 0.12 * hvAuroraWave(uv.y + turn) - 2.0 * turn);

    float lightness = dot(straight, vec3(0.2126, 0.7152, 0.0722));
    vec3 tint = hue * (0.3 + 0.85 * lightness);
    tint = mix(tint, tint * 0.72, lightContrast);
    float highlight = smoothstep(0.86, 1.0, lightness);
    float strength = amount * (0.6 + 0.4 * rays) * (1.0 - 0.65 * highlight);
    vec3 rgb = clamp(mix(straight, tint, strength), 0.0, 1.0);
    return vec4(rgb * alpha, alpha);
}
