// Particle and emote systems: step, fade and draw. A particle emitted this
// frame is stepped once before it is first drawn; one whose life ran out is
// drawn once more (fully faded) and dies in the next frame's step.
#include "render/particle_systems.h"

#include "ecs/ecs.h"
#include "platform/lerp.h"
#include "render/opengl_renderer.h"

namespace {
float fadedAlpha(const Particle& p, float t) {
    switch (p.fadeStyle) {
        case PARTICLE_FADE_STYLE::FADE_OUT: return t;
        case PARTICLE_FADE_STYLE::FADE_IN_OUT: return 2.0f * t * (1.0f - t) * (1.0f - t);
        default: return p.a;
    }
}

// Where the emote's owner stands now: the position of a live, active entity
// that is not a prefab template. False for any other owner, so the emote
// stays where it was emitted.
bool ownerPosition(unsigned owner, Vector2D& at) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(owner);
    const Transform* transform = ecs.GetComponent<Transform>(owner);
    if (!info || !transform || !info->active || isPrefabName(info->name)) return false;
    at = transform->position;
    return true;
}
}  // namespace

void drawParticles(ParticleEmitter& emitter, OpenGLRenderer& renderer) {
    const float layer = (float)emitter.layer;
    emitter.forEachInLiveSpan([&renderer, layer](Particle& p) {
        if (!p.active) return;
        const float t = p.lifeRemaining / p.lifetime;
        p.a = fadedAlpha(p, t);
        const float size = lerp(p.sizeEnd, p.sizeBegin, t);
        renderer.addQuad(p.position.x, p.position.y, layer, size, size, p.rotation, p.r, p.g, p.b,
                         p.a, (uint32_t)p.textureID);
    });
}

void drawEmotes(const EmoteEmitter& emitter, OpenGLRenderer& renderer) {
    for (const EmoteParticle& e : emitter.particles) {
        if (!e.active) continue;
        const float t = e.lifeRemaining / e.lifetime;
        const float size = lerp(e.sizeEnd, e.sizeBegin, t);
        Vector2D at = e.position;
        Vector2D owner;
        if (ownerPosition(e.owner, owner)) at = owner - e.anchor + e.position;
        renderer.addQuad(at.x, at.y, (float)emitter.layer, size, size, e.rotation, e.r, e.g, e.b,
                         e.a, 999u);
    }
}

void updateParticleEmitters(float dt, const std::vector<unsigned>& entities,
                            Transform* transforms, ParticleEmitter* emitters) {
    OpenGLRenderer& renderer = getRenderer();
    for (size_t i = 0; i < entities.size(); ++i) {
        ParticleEmitter& emitter = emitters[i];
        emitter.position = transforms[i].position;
        if (emitter.emitByDefault) emitter.emit(1);
        emitter.step(dt);
        drawParticles(emitter, renderer);
    }
}

void updateEmoteEmitters(float dt, const std::vector<unsigned>& entities,
                         Transform* transforms, EmoteEmitter* emitters) {
    OpenGLRenderer& renderer = getRenderer();
    for (size_t i = 0; i < entities.size(); ++i) {
        EmoteEmitter& emitter = emitters[i];
        emitter.position = transforms[i].position;
        emitter.update(dt);
        drawEmotes(emitter, renderer);
    }
}
