#version 430 core
#extension GL_ARB_shader_ballot : enable
// Samples the instance's texture array on its unit (one of 16) unless the
// instance has none ("No Texture", index 999, no unit, or a debug line: the
// vertex stage then passes unit 16), then applies colour and tint. Alpha is
// kept for blending and alpha-to-coverage.
// The unit index must be the same across the invocations that sample with it:
// with GL_ARB_shader_ballot a first-invocation read makes it so; without it
// (or with NO_SHADER_BALLOT defined by the renderer) a switch over the sixteen
// units samples each with a constant index. Built with ONE_TEXTURE_UNIT, for
// draws that bind a single texture, every textured instance samples unit 0:
// a software renderer samples a constant unit far faster than a chosen one.
in vec2 vUV;
flat in vec4 vColor;
flat in vec4 vTint;
flat in float vLayer;
flat in uint vSlot;

uniform sampler2DArray textures[16];

out vec4 fragColor;

#if defined(ONE_TEXTURE_UNIT)
vec4 sampleUnit(uint unit, vec3 coord) {
    return textureLod(textures[0], coord, 0.0);
}
#elif defined(GL_ARB_shader_ballot) && !defined(NO_SHADER_BALLOT)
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
#else
vec4 sampleUnit(uint unit, vec3 coord) {
    switch (unit) {
    case 0u: return textureLod(textures[0], coord, 0.0);
    case 1u: return textureLod(textures[1], coord, 0.0);
    case 2u: return textureLod(textures[2], coord, 0.0);
    case 3u: return textureLod(textures[3], coord, 0.0);
    case 4u: return textureLod(textures[4], coord, 0.0);
    case 5u: return textureLod(textures[5], coord, 0.0);
    case 6u: return textureLod(textures[6], coord, 0.0);
    case 7u: return textureLod(textures[7], coord, 0.0);
    case 8u: return textureLod(textures[8], coord, 0.0);
    case 9u: return textureLod(textures[9], coord, 0.0);
    case 10u: return textureLod(textures[10], coord, 0.0);
    case 11u: return textureLod(textures[11], coord, 0.0);
    case 12u: return textureLod(textures[12], coord, 0.0);
    case 13u: return textureLod(textures[13], coord, 0.0);
    case 14u: return textureLod(textures[14], coord, 0.0);
    case 15u: return textureLod(textures[15], coord, 0.0);
    }
    return vec4(1.0);
}
#endif

void main() {
    vec4 texel = vec4(1.0);
    if (vSlot < 16u) texel = sampleUnit(vSlot, vec3(vUV, vLayer));
    fragColor = texel * vColor * vTint;
}
