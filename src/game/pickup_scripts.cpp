// Hooks of the crates, powerups, fuses, explosions and death bursts. Component
// pointers are fetched again after anything that can move an entity between
// archetypes (a clone, a new entity), since such a move invalidates them.
#include "game/pickup_scripts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game/cloned_prefabs.h"
#include "game/scene_manager.h"
#include "platform/window_record.h"
#include "audio/audio_component.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "reflection/editor_record.h"
#include "platform/angle.h"
#include "platform/random.h"
#include "game/player_controller.h"
#include "game/powerup_component.h"
#include "physics/rigid_body.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"

namespace {
// Effect sounds and "powerupHit": group 0, once, a random pitch 0.8 to 1.4.
void playPickupSound(const char* name) {
    const float pitch = 0.8f + 0.6f * randomFraction();
    if (audioManager) audioManager->play(name, 0, false, pitch, 1.0f, false, Vector2D{0.0f, 0.0f}, 500.0f);
}

// Plays the first sound of the entity's Audio list at a random pitch.
void playFirstSound(unsigned entity) {
    // The pitch is written into the stored sound before play, so each play is randomised again.
    Audio* audio = ecs.GetComponent<Audio>(entity);
    if (!audio || audio->Sounds.empty()) return;
    audio->Sounds[0].pitch = 0.8f + 0.6f * randomFraction();
    audio->Sounds[0].play();
}

// Places the entity's emitter at `at` and emits `count` of the preset.
void burstAt(unsigned emitterEntity, const Vector2D& at, int count, const std::string& preset) {
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(emitterEntity);
    if (!emitter) return;
    // The emitter keeps this position after the burst, so later emits from it also start here.
    emitter->position = at;
    emitter->emitFromAsset(count, preset);
}

Vector2D positionOf(unsigned entity) {
    const Transform* t = ecs.GetComponent<Transform>(entity);
    // A missing Transform gives the origin.
    return t ? t->position : Vector2D{0.0f, 0.0f};
}

// One of the four powerups, cloned at the broken box with its velocity.
void dropPowerup(unsigned box) {
    SceneManager* scenes = getSceneManager();
    const ClonedPrefab& row = kPowerupPrefabs[std::rand() % std::size(kPowerupPrefabs)];
    // A prefab of 0 means there is nothing to clone, for example when no editor is present, so no
    // powerup drops.
    const unsigned prefab = scenes && scenes->editor ? scenes->editor->prefabToClone(row) : 0;
    if (prefab == 0) return;
    const unsigned drop = ecs.cloneEntity(prefab);
    if (drop == NO_ENTITY) return;
    if (Transform* t = ecs.GetComponent<Transform>(drop)) t->position = positionOf(box);
    const RigidBody* from = ecs.GetComponent<RigidBody>(box);
    RigidBody* to = ecs.GetComponent<RigidBody>(drop);
    // The drop inherits the box's velocity, so it keeps moving as the box was.
    if (from && to) to->velocity = from->velocity;
}

// The first member of the fist's group that is a player, or NO_ENTITY.
unsigned punchingPlayer(unsigned fist) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(fist);
    if (!info) return NO_ENTITY;
    auto group = ecs.groups.find(info->group);
    if (group == ecs.groups.end()) return NO_ENTITY;
    // The player is the first member of the group, in the group's order, that has a
    // PlayerController.
    for (unsigned member : group->second)
        if (ecs.GetComponent<PlayerController>(member)) return member;
    return NO_ENTITY;
}

const char* effectSound(Effect effect) {
    switch (effect) {
        case Effect::SpeedUp: return "speedUp";
        case Effect::JumpBoost: return "jumpUp";
        case Effect::RangeBoost: return "rangeUp";
        case Effect::HPHeal: return "hpUp";
    }
    // An effect missing from the switch gets no sound.
    return nullptr;
}

}  // namespace

void grantPowerup(std::vector<ActivePowerup>& list, const ActivePowerup& grant) {
    ActivePowerup* expired = nullptr;
    for (ActivePowerup& entry : list) {
        // A matching effect returns at once, even when an expired entry was met before it; for
        // example, with [A expired, B 3s], granting B 5s only resets B's time to 5.
        if (entry.effect == grant.effect) {
            entry.time = grant.time;
            return;
        }
        if (entry.time <= 0.0f) expired = &entry;
    }
    if (expired) {
        expired->effect = grant.effect;
        expired->time = grant.time;
        return;
    }
    list.push_back(grant);
}

void BoxScript::onFistHit(unsigned fist) {
    const Vector2D at = positionOf(entity);
    // The shards come from the fist's emitter on every hit, not only the breaking one.
    burstAt(fist, at, 10, "splintershard");
    playFirstSound(entity);
    // Only the hit that brings hitsLeft exactly to zero breaks the box; with the default of 2,
    // that is the second hit.
    if (--hitsLeft != 0) return;
    burstAt(fist, at, 10, "splinter");
    // For example, with a dropChance of 0.25, a drop happens when the roll is at most 0.25.
    if (randomFraction() <= dropChance) dropPowerup(entity);
    ecs.destroyQueue.push_back(entity);
}

void PowerupScript::onFistHit(unsigned fist) {
    const unsigned player = punchingPlayer(fist);
    PowerupComponent* own = ecs.GetComponent<PowerupComponent>(entity);
    // Once granted, the powerup is gone: a later hit in the same frame,
    // before the destroy queue runs, finds nothing left to take.
    if (player == NO_ENTITY || !own || granted) return;
    const Vector2D at = positionOf(entity);
    burstAt(player, at, 10, own->ongrabParticle);
    // For example, with hits = 3, the first two punches only play "powerupHit" and the third
    // grants the effect.
    if (--own->hits > 0) {
        playPickupSound("powerupHit");
        return;
    }
    granted = true;
    const ActivePowerup grant{own->powerup, own->onupdateParticle, own->onendParticle, own->time};
    if (PlayerController* controller = ecs.GetComponent<PlayerController>(player))
        grantPowerup(controller->powerups, grant);
    if (const char* sound = effectSound(grant.effect)) playPickupSound(sound);
    burstAt(player, at, 50, "starExplosion");
    ecs.destroyQueue.push_back(entity);
}

void DestroyOnTimerScript::onCreate() {
    const Transform* t = ecs.GetComponent<Transform>(entity);
    if (!t) return;
    // Without a Transform, fuseTime stays 0 and baseSize stays zero.
    fuseTime = fuseDuration;
    baseSize = t->size;
}

void DestroyOnTimerScript::onUpdate(float dt) {
    if (armed) {
        fuseTime -= dt;
        if (Transform* t = ecs.GetComponent<Transform>(entity)) {
            const float burnt = fuseDuration - fuseTime;
            // As the burnt fraction goes from 0 to 1, w rises from 1 to 8, so the wobble grows to
            // ±0.8 of the base size and speeds up.
            const float w = std::pow(burnt / fuseDuration + 1.0f, 3.0f);
            t->size = Vector2D{baseSize.x * (1.0f + 0.1f * w * std::sin(5.0f * w)),
                               baseSize.y * (1.0f + 0.1f * w * std::cos(5.0f * w))};
        }
    }
    // The fuse only counts down while armed, so an unarmed entity never reaches this.
    if (fuseTime < 0.0f) ecs.destroyQueue.push_back(entity);
}

void DestroyOnTimerScript::onFistHit(unsigned fist) { onDamage(fist); }

void DestroyOnTimerScript::onDamage(unsigned) {
    if (armed) return;
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    // Only an entity named "Explody Box" hisses; any other entity arms silently.
    if (info && info->name == "Explody Box" && audioManager)
        audioManager->play("hiss", 2435, false, 1.0f, 1.0f, false, Vector2D{0.0f, 0.0f}, 500.0f);
    armed = true;
}

void DestroyOnTimerScript::onExplosion(unsigned exploder) { onDamage(exploder); }

void ExplodeScript::onDestroy() {
    const Transform* own = ecs.GetComponent<Transform>(entity);
    if (!own) return;
    const Vector2D centre = own->position;
    // Knockback runs even when there are no players; the rumble, sound, screen effects, slow
    // motion and smoke all need at least one player.
    knockBack(centre);
    const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    if (players.empty()) return;
    for (unsigned p : players) {
        PlayerController* controller = ecs.GetComponent<PlayerController>(p);
        // std::max keeps any stronger or longer rumble already running.
        controller->rumbleStrength = std::max(controller->rumbleStrength, 0.5f);
        controller->rumbleTime = std::max(controller->rumbleTime, 0.1f);
    }
    playFirstSound(entity);
    if (PostProcessor* post = getRenderer().postProcessor) {
        post->shakeTime = 0.5f;
        post->blurTime = 0.5f;
        post->shakeStrength = 0.1f;
    }
    getWindow().requestSlowMotion(0.2f, 0.1f);
    // The smoke is emitted through the first player's ParticleEmitter.
    smokeBurst(players.front(), centre);
}

void ExplodeScript::knockBack(const Vector2D& centre) {
    const float reach2 = blastRadius * blastRadius;
    for (unsigned body : ecs.GetEntitiesWith<Transform, RigidBody>()) {
        const Vector2D p = ecs.GetComponent<Transform>(body)->position;
        const Vector2D d{p.x - centre.x, p.y - centre.y};
        const float d2 = d.x * d.x + d.y * d.y;
        // Only bodies strictly inside the radius are pushed, and one exactly at the centre is
        // skipped because it has no direction to push.
        if (!(d2 < reach2) || d2 == 0.0f) continue;
        const float push = std::sqrt(reach2 - d2) * 0.001f;
        // Velocity is replaced, and its size d·√(r²−d²)·0.001 peaks near r/√2; with r = 500,
        // bodies at 300 and at 400 both get 120.
        ecs.GetComponent<RigidBody>(body)->velocity = Vector2D{d.x * push, d.y * push};
        // Each pushed body's scripts get onExplosion, which is how a blast arms another fuse and
        // chains.
        ecs.callScripts(body, [this](ScriptableEntity& script) { script.onExplosion(entity); });
    }
}

// Smoke and sparks scattered over the blast, denser at the centre.
void ExplodeScript::smokeBurst(unsigned player, const Vector2D& centre) {
    static const struct {
        const char* preset;
        int count;
    } kBurst[] = {{"smoke", 150}, {"smokePuff", 50}, {"sparkExplosion", 20}, {"impactExplosion", 50}};
    if (!ecs.GetComponent<ParticleEmitter>(player)) return;
    for (const auto& part : kBurst) {
        for (int i = 0; i < part.count; ++i) {
            const float a = 6.28f * randomFraction();
            // A uniform radius fraction, rather than its square root, crowds points toward the
            // centre.
            const float u = randomFraction();
            ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(player);
            emitter->position = Vector2D{centre.x + std::cos(a) * blastRadius * u,
                                         centre.y + std::sin(a) * blastRadius * u};
            emitter->emitFromAsset(1, part.preset);
        }
    }
}

void DeathEffectScript::onCreate() {
    const Transform* own = ecs.GetComponent<Transform>(entity);
    if (!own) return;
    // The position is copied before entities are created, because creation can invalidate `own`.
    const Vector2D q = own->position;
    for (int i = 0; i < kEmitterCount; ++i) {
        const unsigned id = ecs.createEntity("deathEmitter");
        ecs.AddComponent<Transform>(id)->position = q;
        ParticleEmitter* emitter = ecs.AddComponent<ParticleEmitter>(id);
        emitter->position = q;
        emitter->emitByDefault = false;
        emitters.push_back(id);
    }
}

void DeathEffectScript::onFixedUpdate(float step) {
    if (finished) return;
    elapsed += step;
    // Steps under 0.002 spin six times faster per unit of time than larger steps.
    spin += step < 0.002f ? step * 18.0f : step * 3.0f;
    const int n = static_cast<int>(emitters.size());
    // Emission only runs for the first second, while removal waits until 5 s so the particles can
    // fade.
    if (elapsed <= 1.0f && n > 0) {
        const float k = kTwoPi / static_cast<float>(n);
        // With 25 emitters, k = 2π/25: emitters 12 to 24 trace star spokes 20 units a step, and 0
        // to 11 trace smoke 100 units a step, turning the other way.
        for (int i = n / 2; i < n; ++i) emitAndMove(emitters[i], "starBoom", 20.0f, spin + 4.0f * k * (i - n / 2));
        for (int i = 0; i < n / 2; ++i) emitAndMove(emitters[i], "smoke", 100.0f, spin - 8.0f * k * i);
    }
    if (elapsed > 5.0f) {
        // `finished` stops the emitters and the entity from being queued again on later steps.
        finished = true;
        for (unsigned id : emitters) ecs.destroyQueue.push_back(id);
        ecs.destroyQueue.push_back(entity);
        emitters.clear();
    }
}

void DeathEffectScript::emitAndMove(unsigned emitterEntity, const char* preset, float distance, float angle) {
    if (ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(emitterEntity))
        emitter->emitFromAsset(1, preset);
    if (Transform* t = ecs.GetComponent<Transform>(emitterEntity)) {
        t->position.x += distance * std::cos(angle);
        t->position.y += distance * std::sin(angle);
    }
}
