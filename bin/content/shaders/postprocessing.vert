#version 430 core
// The full-screen quad of the screen-effect pass. "shake" jitters the quad by
// up to "shakeScale"; "confuse" mirrors the picture; "chaos" makes it swirl.
layout(location = 0) in vec4 vertex;

uniform int shake;
uniform int confuse;
uniform int chaos;
uniform float shakeScale;
uniform float iTime;

out vec2 uv;

void main() {
    vec2 position = vertex.xy;
    vec2 texCoord = vertex.zw;
    if (shake != 0) {
        position.x += cos(iTime * 43.0) * shakeScale;
        position.y += cos(iTime * 57.0) * shakeScale;
    }
    if (confuse != 0) texCoord = vec2(1.0) - texCoord;
    if (chaos != 0) texCoord += 0.3 * vec2(sin(iTime), cos(iTime));
    gl_Position = vec4(position, 0.0, 1.0);
    uv = texCoord;
}
