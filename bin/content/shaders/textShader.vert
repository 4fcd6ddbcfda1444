#version 430 core
// Glyph quads of outlined text: (x, y) in world units when "diagetic" is 1,
// in virtual-screen units otherwise, and the glyph's (u, v) with v = 1 on the
// top edge. Each glyph quad comes with its "depth" (the renderer's text
// depths, a fill nearer than an outline): text lies in front of everything
// else in its framebuffer but a full-screen cover nearer than its fills (a
// level's fade from black), a fill is never covered by an outline, and the
// screen-effect quad (depth 0) never covers text.
layout(location = 0) in vec4 vertex;

uniform mat4 viewToProjection;
uniform mat4 worldToView;
uniform int diagetic;
uniform float depth;

out vec2 uv;

void main() {
    vec4 position = vec4(vertex.xy, 0.0, 1.0);
    if (diagetic != 0) position = worldToView * position;
    position = viewToProjection * position;
    position.z = depth * position.w;
    gl_Position = position;
    uv = vec2(vertex.z, 1.0 - vertex.w);
}
