#version 430 core
// The full-screen quad of the screen-effect pass. "shake" jitters the picture
// by up to "shakeScale" x 1.5 % of the screen's height (capped at 2.5 %), the
// same number of scene pixels across as up; while it shakes the quad is
// drawn larger by that reach, so the picture covers the whole screen
// whichever way it moves. "confuse" mirrors the picture; "chaos" makes it swirl.
layout(location = 0) in vec4 vertex;

uniform int shake;
uniform int confuse;
uniform int chaos;
uniform float shakeScale;
uniform float iTime;

out vec2 uv;

// Clip space spans 2 units: 0.03 is 1.5 % of the screen's height. The scene
// is 16:9, so the reach across is 9/16 of the reach up in clip units.
const float SHAKE_PER_UNIT = 0.03;
const float SHAKE_LIMIT = 0.05;
const vec2 SHAKE_ASPECT = vec2(9.0 / 16.0, 1.0);

void main() {
    vec2 position = vertex.xy;
    vec2 texCoord = vertex.zw;
    if (shake != 0) {
        vec2 reach = min(abs(shakeScale) * SHAKE_PER_UNIT, SHAKE_LIMIT) * SHAKE_ASPECT;
        vec2 jolt = vec2(cos(iTime * 43.0), cos(iTime * 57.0)) * reach;
        position = position * (1.0 + reach) + jolt;
    }
    if (confuse != 0) texCoord = vec2(1.0) - texCoord;
    if (chaos != 0) texCoord += 0.3 * vec2(sin(iTime), cos(iTime));
    gl_Position = vec4(position, 0.0, 1.0);
    uv = texCoord;
}
