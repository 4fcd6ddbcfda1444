#version 430 core
// The text processor's pass: the scene softened by the blur kernel with its
// edges lifted by the edge kernel.
in vec2 uv;

uniform sampler2D scene;
uniform vec2 offsets[9];
uniform int edge_kernel[9];
uniform float blur_kernel[9];

out vec4 fragColor;

void main() {
    vec3 blurred = vec3(0.0);
    vec3 edges = vec3(0.0);
    for (int i = 0; i < 9; ++i) {
        vec3 texel = texture(scene, uv + offsets[i]).rgb;
        blurred += texel * blur_kernel[i];
        edges += texel * float(edge_kernel[i]);
    }
    fragColor = vec4(blurred + 0.25 * edges, 1.0);
}
