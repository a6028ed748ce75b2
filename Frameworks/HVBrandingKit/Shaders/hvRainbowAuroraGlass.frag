#version 450
// The aurora glass wordmark's colour effect. Arguments, in order: the view's
// bounds (x, y, width, height, points), the phase (radians), the amount
// (0...1) and the light-contrast flag (1 or 0).
#extension GL_GOOGLE_include_directive : require
#include "HVShaderEffect.glsl"
#include "HVAuroraGlassColor.glsl"

void main()
{
    vec2 position = hvPosition();
    hvColor = hvRainbowAuroraGlassColor(position, hvSample(position), hvRectArgument(0), hvArgument(4), hvArgument(5), hvArgument(6));
}
