#version 430 core
// Sprites, quads and debug lines: one unit quad drawn instanced. Each instance
// brings its model matrix, sheet frame, texture index and unit, uv scale,
// colour, tint and flags ("No Texture" 1, "Non Diagetic" 2). Colour and tint
// are the same at every corner of an instance, so they pass flat: the same
// values, without interpolating eight components for every fragment. Whether
// the instance samples a texture is decided here, once per corner, and passed
// as its unit (16 when it samples none) with the layer as a float.
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 cornerUV;
layout(location = 2) in uint frameIndex;
layout(location = 3) in uint textureIndex;
layout(location = 4) in mat4 model;
layout(location = 8) in vec4 color;
layout(location = 9) in uint textureSlot;
layout(location = 13) in vec2 uvScale;
layout(location = 14) in uint flags;
layout(location = 15) in vec4 tint;

uniform mat4 viewToProjection;
uniform mat4 worldToView;
uniform int debugTex;

out vec2 vUV;
flat out vec4 vColor;
flat out vec4 vTint;
flat out float vLayer;
flat out uint vSlot;  // the unit to sample, or 16 and above: none

void main() {
    bool line = debugTex == 998;
    vec4 world = model * vec4(corner, 0.0, 1.0);
    bool screen = !line && (flags & 2u) != 0u;
    vec4 view = screen ? world : worldToView * world;
    gl_Position = viewToProjection * view;
    vUV = line ? cornerUV : cornerUV * uvScale;
    vColor = color;
    vTint = line ? vec4(1.0) : tint;
    vLayer = float(frameIndex);
    bool textured = !line && (flags & 1u) == 0u && textureIndex != 999u;
    vSlot = textured ? textureSlot : 16u;
}
