#version 430 core
// Full-screen quad of the text processor (set up at start-up, never drawn).
layout(location = 0) in vec4 vertex;

out vec2 uv;

void main() {
    gl_Position = vec4(vertex.xy, 0.0, 1.0);
    uv = vertex.zw;
}
