// What a colour or layer effect's fragment function receives from the
// platform's shader effect pass: the drawn view as a filtered texture with a
// margin on every side, where that view lies in it, and the effect's own
// arguments in order. Positions are points with the origin at the view's
// top-left corner.
layout(binding = 0) uniform sampler2D hvLayer;
layout(push_constant) uniform HVEffect {
    vec4 placement; // margin x, y; drawn image width, height (points)
    vec4 view;      // display scale; view width, height (points); 0
    float arguments[24];
} hvEffect;
layout(location = 0) out vec4 hvColor;

// The pixel's position in the view, in points.
vec2 hvPosition()
{
    return gl_FragCoord.xy / hvEffect.view.x;
}

// The drawn view at a position in points (premultiplied colour); beyond the
// drawn image its edge pixels repeat.
vec4 hvSample(vec2 position)
{
    return texture(hvLayer, (position + hvEffect.placement.xy) / hvEffect.placement.zw);
}

float hvArgument(int index)
{
    float value = hvEffect.arguments[index];
    // A value that is not finite counts as 0, so one bad argument cannot
    // spread through the picture.
    return (isnan(value) || isinf(value)) ? 0.0 : value;
}

vec4 hvRectArgument(int first)
{
    return vec4(hvArgument(first), hvArgument(first + 1), hvArgument(first + 2), hvArgument(first + 3));
}

// A repeatable hash of a cell in 0...1.
float hvHash(vec2 cell)
{
    vec3 p = fract(vec3(cell.xyx) * 0.1031);
    p += dot(p, p.yzx + 33.33);
    return fract((p.x + p.y) * p.z);
}
