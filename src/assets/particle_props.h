// The particle preset record: the settings with which a ParticleEmitter emits,
// and the content of a particle preset asset. Plain data; every member has its
// default (a white, untextured, fading-out puff shrinking from 30 to 5 units in
// one second).
#pragma once

#include <cstdint>

#include "ecs/vector2d.h"

// How a particle's opacity changes over its life. The two style enumerations
// are a byte each, so a pool particle fills one 64-byte cache line.
enum class PARTICLE_FADE_STYLE : uint8_t {
    NONE = 0,
    FADE_OUT = 1,
    FADE_IN_OUT = 2,
};

// How a particle's rotation starts and whether it spins. ZERO shares the value
// of INITIAL_VELOCITY_AND_SPIN and behaves exactly like it.
enum class PARTICLE_ROTATE_STYLE : uint8_t {
    RANDOM_SPIN = 0,
    RANDOM = 1,
    INITIAL_VELOCITY = 2,
    INITIAL_VELOCITY_AND_SPIN = 3,
    ZERO = 3,
};

// Texture index meaning "no texture": such particles are drawn in their colour.
constexpr int32_t PARTICLE_NO_TEXTURE = 999;

struct ParticleProps {
    Vector2D velocity{0.0f, 0.0f};           // units per second
    Vector2D velocityVariation{1.0f, 1.0f};  // full width of the random spread
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    float sizeBegin = 30.0f;
    float sizeEnd = 5.0f;
    float sizeVariation = 8.0f;  // full width of the random spread of sizeBegin
    float lifetime = 1.0f;       // seconds
    bool textured = false;       // kept with the preset; drawing ignores it
    int32_t textureID = PARTICLE_NO_TEXTURE;
    PARTICLE_FADE_STYLE fadeStyle = PARTICLE_FADE_STYLE::FADE_OUT;
    PARTICLE_ROTATE_STYLE rotateStyle = PARTICLE_ROTATE_STYLE::RANDOM_SPIN;
};
