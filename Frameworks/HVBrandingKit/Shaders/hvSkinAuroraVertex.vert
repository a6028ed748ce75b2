#version 450
// One triangle over the whole target, with the target's coordinates from 0
// at the top-left to 1 at the bottom-right corner passed on.
layout(location = 0) out vec2 hvTarget;

void main()
{
    vec2 corner = vec2(float((gl_VertexIndex << 1) & 2), float(gl_VertexIndex & 2));
    hvTarget = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
