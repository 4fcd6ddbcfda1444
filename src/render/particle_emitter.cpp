// Emission into the ring pools and the per-frame stepping of particles and
// emote particles. Random numbers come from randomFraction (0..1 over the
// shared rand source), drawn in a fixed order so a seeded run repeats exactly.
#include "render/particle_emitter.h"

#include <cmath>
#include <cstdlib>

#include "assets/asset_library.h"
#include "assets/particle_props_asset.h"
#include "platform/angle.h"
#include "platform/random.h"
#include "render/render_state.h"

namespace {
using render_state::presetLibrary;

bool startsAlongVelocity(PARTICLE_ROTATE_STYLE style) {
    return style == PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY ||
           style == PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN;
}

bool spins(PARTICLE_ROTATE_STYLE style) {
    return style == PARTICLE_ROTATE_STYLE::RANDOM_SPIN ||
           style == PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN;
}

// Random styles draw an angle in 0..2π, and velocity styles face the already varied velocity. Only
// random styles draw a number, which shifts every later draw.
float initialRotation(PARTICLE_ROTATE_STYLE style, const Vector2D& velocity) {
    if (style == PARTICLE_ROTATE_STYLE::RANDOM_SPIN || style == PARTICLE_ROTATE_STYLE::RANDOM)
        return randomFraction() * kTwoPi;
    if (startsAlongVelocity(style)) return std::atan2(velocity.y, velocity.x);
    return 0.0f;
}
}  // namespace

void setParticleAssetLibrary(AssetLibrary* library) { presetLibrary = library; }
AssetLibrary* particleAssetLibrary() { return presetLibrary; }

void ParticleEmitter::emit(int count) {
    // An empty pool emits nothing, keeping the modulo below off zero.
    if (particles.empty()) return;
    const ParticleProps& p = particleProps;
    for (int i = 0; i < count; ++i) {
        Particle& particle = particles[nextParticle];
        particle.active = true;
        particle.position = position;
        particle.velocity = p.velocity;
        particle.velocity.x += (randomFraction() - 0.5f) * p.velocityVariation.x;
        particle.velocity.y += (randomFraction() - 0.5f) * p.velocityVariation.y;
        particle.rotation = initialRotation(p.rotateStyle, particle.velocity);
        particle.rotateStyle = p.rotateStyle;
        // Draws per particle, in order: velocity x, velocity y, rotation for random styles, spin
        // parity, size.
        particle.spin = (std::rand() % 2 == 0) ? 1 : -1;
        particle.r = p.r;
        particle.g = p.g;
        particle.b = p.b;
        particle.a = p.a;
        particle.lifetime = p.lifetime;
        particle.lifeRemaining = p.lifetime;
        // Size varies up to half of sizeVariation either way: size 10, variation 4 and a draw of
        // 0.75 give 11.
        particle.sizeBegin = (randomFraction() - 0.5f) * p.sizeVariation + p.sizeBegin;
        particle.sizeEnd = p.sizeEnd;
        particle.textureID = p.textureID;
        particle.fadeStyle = p.fadeStyle;
        nextParticle = (nextParticle + 1) % (int32_t)particles.size();
        // A full ring keeps the whole pool as the span, starting at the oldest slot: with 3 slots,
        // the fourth emission reuses slot 0 and the span runs 1, 2, 0.
        if (liveCount < (int32_t)particles.size())
            ++liveCount;
        else
            liveBegin = nextParticle;  // the whole ring is the span; its oldest slot was reused
    }
}

void ParticleEmitter::emitFromAsset(int count, const std::string& presetName) {
    if (presetLibrary) {
        auto* preset = dynamic_cast<ParticlePropsAsset*>(
            presetLibrary->get(ASSET_PARTICLEPROPS, presetName));
        // Without a library, or without a ParticlePropsAsset of that name, the built-in defaults
        // are taken; they stay for later emit calls.
        particleProps = preset ? preset->props : ParticleProps{};
    } else {
        particleProps = ParticleProps{};
    }
    emit(count);
}

void ParticleEmitter::step(float dt) {
    forEachInLiveSpan([dt](Particle& particle) {
        if (!particle.active) return;
        // Life running out switches a particle off one step later: lifetime 1 at dt 0.5 reaches 0
        // on step two and goes inactive on step three.
        if (particle.lifeRemaining <= 0.0f) {
            particle.active = false;
            return;
        }
        if (spins(particle.rotateStyle)) particle.rotation += (float)particle.spin * dt;
        particle.lifeRemaining -= dt;
        particle.position += particle.velocity * dt;
    });
    // The oldest slots that died leave the span.
    const int32_t n = (int32_t)particles.size();
    // Only the front is trimmed, so dead slots behind a live one stay in the span.
    while (liveCount > 0 && !particles[liveBegin].active) {
        liveBegin = (liveBegin + 1) % n;
        --liveCount;
    }
}

void EmoteEmitter::update(float dt) {
    for (EmoteParticle& e : particles) {
        if (!e.active) continue;
        const float life = e.lifeRemaining;
        if (life <= 0.0f) {
            e.active = false;
            continue;
        }
        // Alpha rises from 0 at 4 seconds left to 1 at 3.5; a velocity of five times the gap
        // closes 5 * dt of it each step.
        if (life > 3.5f) {
            e.a = 1.0f - (life - 3.5f) * 2.0f;
            e.velocity = (e.target - e.position) * 5.0f;
        } else if (life > 2.0f) {
            e.a = 1.0f;
            Vector2D d = e.target - e.position;
            // Within a squared distance of 10 the particle snaps onto the target and stops.
            if (d.x * d.x + d.y * d.y > 10.0f) {
                e.velocity = d * 5.0f;
            } else {
                e.velocity = Vector2D{0.0f, 0.0f};
                e.position = e.target;
            }
        } else {
            // Alpha then equals the life left, and each axis's velocity moves 5 either way per
            // call, unscaled by dt.
            e.a = life;
            e.velocity.x += (std::rand() % 2 == 1) ? -5.0f : 5.0f;
            e.velocity.y += (std::rand() % 2 == 1) ? -5.0f : 5.0f;
        }
        e.lifeRemaining -= dt;
        e.position += e.velocity * dt;
    }
}
