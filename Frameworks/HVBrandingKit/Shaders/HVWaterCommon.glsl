// What the water kernels share: the uniforms (32 bytes, as push constants,
// followed by two words of the pass: the drawable's size for the render
// kernel, the first cell of the covered box for the add-drops kernel),
// the thread group size set when the pipeline is made, and the rule that a
// height that is not finite counts as still water.

layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z = 1) in;

layout(push_constant) uniform HVWaterUniforms {
    uint width;
    uint height;
    float damping;
    float rippleOpacity;
    float rippleThreshold;
    float heightScale;
    float unitScale;
    uint dropCount;
    uint passX;
    uint passY;
} uniforms;

float finiteOrZero(float value)
{
    return (isnan(value) || isinf(value)) ? 0.0 : value;
}
