#version 430 core
// The screen effects over the resolved scene: "chaos" outlines edges,
// "blur" softens by "blurStrength", "greyscale" drains the colour, "invert"
// inverts it and "disco" cycles a coloured light over time. With no switch
// set the scene passes through unchanged. Built with NO_COLOR_EFFECTS it is
// that pass-through alone: the renderer uses it while no colour effect is on,
// since a software renderer pays for every effect's code whatever its switch.
in vec2 uv;

uniform sampler2D scene;
uniform vec2 offsets[9];
uniform int edge_kernel[9];
uniform float blur_kernel[9];

uniform int chaos;
uniform int blur;
uniform int invert;
uniform int greyscale;
uniform int disco;
uniform float blurStrength;
uniform float iTime;

out vec4 fragColor;

vec3 neighbourhood(float spread, int useEdge) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 9; ++i) {
        vec3 texel = texture(scene, fract(uv + offsets[i] * spread)).rgb;
        sum += texel * (useEdge != 0 ? float(edge_kernel[i]) : blur_kernel[i]);
    }
    return sum;
}

void main() {
    vec3 color = texture(scene, fract(uv)).rgb;
#ifndef NO_COLOR_EFFECTS
    if (chaos != 0) color = neighbourhood(1.0, 1);
    if (blur != 0) color = neighbourhood(1.0 + 8.0 * blurStrength, 0);
    if (greyscale != 0) color = vec3(dot(color, vec3(0.2126, 0.7152, 0.0722)));
    if (invert != 0) color = vec3(1.0) - color;
    if (disco != 0) {
        vec3 light = 0.5 + 0.5 * cos(iTime * 3.0 + vec3(0.0, 2.094, 4.189));
        color = mix(color, color * light * 1.6, 0.6);
    }
#endif
    fragColor = vec4(color, 1.0);
}
