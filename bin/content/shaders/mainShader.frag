#version 430 core
#extension GL_ARB_shader_ballot : require
// Samples the instance's texture array on its unit (one of 16) unless the
// instance has none ("No Texture", index 999, no unit, or a debug line), then
// applies colour and tint. Alpha is kept for blending and alpha-to-coverage.
// Needs GL_ARB_shader_ballot: the unit index must be the same across the
// invocations that sample with it.
in vec2 vUV;
in vec4 vColor;
in vec4 vTint;
flat in uint vFrame;
flat in uint vTextureIndex;
flat in uint vSlot;
flat in uint vFlags;

uniform sampler2DArray textures[16];
uniform int debugTex;

out vec4 fragColor;

// The unit is chosen per instance, so neighbouring fragments of one invocation
// group may want different units. Each pass takes the slot of the first active
// invocation, which is the same for every invocation of the pass, samples that
// unit for the invocations whose slot it is, and retires them; the rest go
// round again. An invocation group covering one sprite takes a single pass and
// a single sample, whatever the number of units.
vec4 sampleUnit(uint unit, vec3 coord) {
    vec4 texel = vec4(1.0);
    for (;;) {
        uint first = readFirstInvocationARB(unit);
        if (first == unit) {
            texel = textureLod(textures[first], coord, 0.0);
            break;
        }
    }
    return texel;
}

void main() {
    vec4 texel = vec4(1.0);
    bool textured = debugTex != 998 && (vFlags & 1u) == 0u && vTextureIndex != 999u && vSlot < 16u;
    if (textured) texel = sampleUnit(vSlot, vec3(vUV, float(vFrame)));
    fragColor = texel * vColor * vTint;
}
