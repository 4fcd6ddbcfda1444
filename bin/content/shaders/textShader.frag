#version 430 core
// One colour ("textColor") where the glyph's coverage (red channel) reaches
// one half; elsewhere nothing is written, not even depth, so the scene shows
// around the letters.
in vec2 uv;

uniform sampler2D glyph;
uniform vec4 textColor;

out vec4 fragColor;

void main() {
    float coverage = texture(glyph, uv).r;
    if (coverage < 0.5 || textColor.a <= 0.0) discard;
    fragColor = textColor;
}
