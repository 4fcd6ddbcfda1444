// The three drawing components: `Texture` (a sprite: which texture, which
// sprite-sheet frame, opacity, depth layer, shader flags, tint), `Animation`
// (steps the `Texture` frame on a timer) and `TextComponent` (an outlined text
// line placed at its entity or on the screen). Plain data with defaults on every
// member; no GL here, so the entity store and tests include it freely.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "render/text_request.h"

// Bits of `Texture::flags` (registered as "Shader Flags").
enum shaderFlags : uint32_t {
    NO_TEXTURE = 1,    // "No Texture": drawn in colour and tint alone
    NON_DIAGETIC = 2,  // "Non Diagetic": placed in virtual-screen units, no camera
};

// Texture index meaning "no texture" (particle presets, emotes).
constexpr uint32_t NO_TEXTURE_INDEX = 999;

struct Texture {
    uint32_t textureID = 0;  // texture index in the renderer's registry
    uint32_t index = 0;      // layer of the texture array: the sprite-sheet frame
    float alpha = 1.0f;
    int32_t layer = 0;  // depth layer; 0 takes the depth from the entity kind
    uint32_t flags = 0;  // shaderFlags bits
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};

    Texture() = default;
    explicit Texture(uint32_t textureIndex) : textureID(textureIndex) {}
};

struct Animation {
    uint32_t maxStep = 0;       // number of frames
    float stepInterval = 0.3f;  // seconds per frame
    float currentTime = 0.0f;   // seconds left on the current frame
    bool isPlaying = false;
};

struct TextComponent {
    std::string text;
    float scale = 1.0f;
    bool centered = true;
    bool diagetic = true;  // relative to the entity rather than on the screen
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 strokeColor{0.0f, 0.0f, 0.0f, 1.0f};
    float strokeThickness = 2.0f;
    glm::vec2 positionOffset{0.0f, 0.0f};  // "position offset"
    TextFonts font = ThaleahFat;
};
