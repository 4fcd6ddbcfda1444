// The particle components. A ParticleEmitter holds the settings of its next
// emission and a ring pool of particles that never grows: emission overwrites
// the slot at `nextParticle` and moves on, wrapping at the pool's end. Live
// particles all lie in the ring span that ends just before `nextParticle`;
// stepping and drawing walk that span only, so their cost follows what is
// alive, not the pool's size. An
// EmoteEmitter holds a pool of emote particles that fly to a target beside a
// player, hover and fade. Moving either component copies the whole pool;
// a copy through the reflected properties starts with an inactive pool.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/vector2d.h"
#include "assets/particle_props.h"

struct Particle {
    Vector2D position{0.0f, 0.0f};
    Vector2D velocity{0.0f, 0.0f};
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    float rotation = 0.0f;
    float sizeBegin = 0.0f;
    float sizeEnd = 0.0f;
    float lifetime = 0.0f;
    float lifeRemaining = 0.0f;
    int32_t textureID = 0;
    bool active = false;
    PARTICLE_FADE_STYLE fadeStyle = PARTICLE_FADE_STYLE::NONE;
    PARTICLE_ROTATE_STYLE rotateStyle = PARTICLE_ROTATE_STYLE::RANDOM_SPIN;
    int32_t spin = 0;
};

// One particle fills one cache line. A default pool (2,000 particles, 128,000
// bytes), which every move of its emitter copies, then stays below 128 KiB,
// above which allocators commonly map each block afresh and unmap it when it
// is freed (glibc by default, the address sanitizer's always).
static_assert(sizeof(Particle) == 64, "a particle fills one cache line");

struct ParticleEmitter {
    static constexpr int32_t kDefaultPoolSize = 2000;

    ParticleProps particleProps;
    bool emitByDefault = true;
    std::vector<Particle> particles = std::vector<Particle>(kDefaultPoolSize);
    int32_t poolSize = kDefaultPoolSize;
    int32_t nextParticle = 0;
    int32_t layer = 0;
    Vector2D position{0.0f, 0.0f};

    // Emits `count` particles with the current settings; below 1 nothing.
    void emit(int count);
    // Takes the named preset (the library's default preset when the name is
    // unknown) as the current settings, then emits `count` particles.
    void emitFromAsset(int count, const std::string& presetName);
    // Ages, spins and moves every live particle by `dt` seconds.
    void step(float dt);

    // Calls `visit(Particle&)` for every slot of the live span in ascending
    // slot order; slots outside it are all inactive.
    template <class Visit>
    void forEachInLiveSpan(Visit&& visit) {
        const int32_t n = (int32_t)particles.size();
        const int32_t end = liveBegin + liveCount;
        if (end > n)
            for (int32_t i = 0; i < end - n; ++i) visit(particles[i]);
        for (int32_t i = liveBegin; i < std::min(end, n); ++i) visit(particles[i]);
    }
    // Number of slots the live span covers (at least the live particles).
    int32_t liveSpanSize() const { return liveCount; }

private:
    // The live span: `liveCount` slots from `liveBegin` onward, wrapping; it
    // ends at `nextParticle`. Slots outside it are inactive.
    int32_t liveBegin = 0;
    int32_t liveCount = 0;
};

struct EmoteParticleProps {
    Vector2D velocity{0.0f, 0.0f};
    Vector2D velocityVariation{1.0f, 1.0f};
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    float sizeBegin = 30.0f;
    float sizeEnd = 5.0f;
    float sizeVariation = 8.0f;
    float lifetime = 1.0f;
    int32_t textureID = -1;
};

struct EmoteParticle {
    uint32_t owner = 0;
    Vector2D target{0.0f, 0.0f};
    Vector2D anchor{0.0f, 0.0f};
    Vector2D position{0.0f, 0.0f};
    Vector2D velocity{0.0f, 0.0f};
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    float rotation = 0.0f;
    float sizeBegin = 0.0f;
    float sizeEnd = 0.0f;
    float lifetime = 0.0f;
    float lifeRemaining = 0.0f;
    bool active = false;
};

struct EmoteEmitter {
    static constexpr int32_t kDefaultPoolSize = 2000;

    EmoteParticleProps particleProps;
    bool emitByDefault = true;
    std::vector<EmoteParticle> particles = std::vector<EmoteParticle>(kDefaultPoolSize);
    int32_t poolSize = kDefaultPoolSize;
    int32_t nextParticle = 0;
    int32_t layer = 0;
    Vector2D position{0.0f, 0.0f};

    // Steers, fades and moves every live emote particle by `dt` seconds.
    void update(float dt);
};

class AssetLibrary;
// The library particle presets are looked up in. The engine sets it at
// start-up; tests set their own. Null means only the built-in default preset.
void setParticleAssetLibrary(AssetLibrary* library);
AssetLibrary* particleAssetLibrary();
