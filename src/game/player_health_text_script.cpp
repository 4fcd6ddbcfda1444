// The player's damage script and damagePlayer.
#include "game/player_health_text_script.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/cloned_prefabs.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/script_lookup.h"
#include "input/player_slots.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "platform/window_record.h"
#include "reflection/editor_record.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"
#include "render/texture_component.h"

namespace {
// Index into the victim's `Audio::Sounds`; the guard in `killPlayer` skips the death sound when
// the list holds five entries or fewer.
constexpr int kDeathSound = 5;

// A group of -1 means the entity belongs to no group, and a group id with no entry in `ecs.groups`
// is treated the same way, so callers only need to test for null.
const std::vector<unsigned>* groupOf(unsigned entity) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    if (!info || info->group == -1) return nullptr;
    auto it = ecs.groups.find(info->group);
    return it == ecs.groups.end() ? nullptr : &it->second;
}

// The first member of the entity's group that has a PlayerFist, or -1.
unsigned ownFist(unsigned player) {
    // Members are scanned in group order, so with two fists in one group the earlier one wins.
    if (const std::vector<unsigned>* members = groupOf(player))
        for (unsigned id : *members)
            if (ecs.GetComponent<PlayerFist>(id)) return id;
    return NO_ENTITY;
}

// One knock-out for the player named in the source's name ("Player1" to
// "Player4", first found); nobody for any other source.
void creditKill(unsigned source) {
    // Without a name or a round manager no kill is recorded, which is the normal outcome for an
    // exploding box or an unnamed source.
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(source);
    if (!info) return;
    RoundManager* rounds = findRoundManager();
    if (!rounds) return;
    // Slots are tried from 1 upward, so "Player2" credits `records[1]`.
    for (int k = 0; k < kPlayerSlots; ++k) {
        if (info->name.find("Player" + std::to_string(k + 1)) == std::string::npos) continue;
        rounds->records[k].kills += 1;
        return;
    }
}

// The effect is skipped quietly when no editor is loaded or `prefabToClone` returns 0 for the
// prefab.
void spawnDeathEffect(const Vector2D& at) {
    const auto& editor = getSceneManager()->editor;
    if (!editor) return;
    const unsigned prefab = editor->prefabToClone(kDeathEffectPrefab);
    if (prefab == 0) return;
    const unsigned effect = ecs.cloneEntity(prefab);
    if (Transform* t = ecs.GetComponent<Transform>(effect)) t->position = at;
}

void killPlayer(unsigned victim, unsigned source) {
    // A player who is its own source (a forfeit, a debug elimination) was
    // knocked out by nobody: crediting it gave a forfeit a knock-out on the
    // end screen.
    if (source != victim) creditKill(source);
    // The victim's transform is not null-checked here because `damagePlayer` already returned
    // early without one.
    spawnDeathEffect(ecs.GetComponent<Transform>(victim)->position);
    // The clone may have moved component storage: fetch everything again.
    RigidBody* body = ecs.GetComponent<RigidBody>(victim);
    // Freeing rotation and adding 2 to the angular velocity makes the body tumble from now on.
    body->fixedRotation = false;
    body->angularVelocity += 2.0f;
    std::vector<Sound>& sounds = ecs.GetComponent<Audio>(victim)->Sounds;
    if (sounds.size() > kDeathSound) {
        sounds[kDeathSound].pitch = 0.9f + 0.2f * randomFraction();
        sounds[kDeathSound].play();
    }
    // Only the group's first member is checked for a fist to mark Dead, unlike `ownFist`, which
    // searches the whole group.
    PlayerController* player = ecs.GetComponent<PlayerController>(victim);
    player->playerState = PlayerController::Dead;
    if (const std::vector<unsigned>* members = groupOf(victim); members && !members->empty())
        if (PlayerFist* fist = ecs.GetComponent<PlayerFist>(members->front()))
            fist->fistState = PlayerFist::Dead;
    // For 0.2 seconds the camera zooms to 0.8 and blends towards the dead player.
    if (CameraController* camera = firstScriptOf<CameraController>("CameraController")) {
        camera->focusTime = 0.2f;
        camera->focusBlend = 0.1f;
        camera->focusZoom = 0.8f;
        camera->focusTarget = victim;
    }
    PostProcessor* post = getRenderer().postProcessor;
    if (post) {
        post->shakeStrength = 0.2f;
        post->shakeTime = 0.5f;
        post->blurTime = 0.5f;
    }
    getWindow().requestSlowMotion(1.0f, 0.1f);
    // The inversion is set after the slow-motion request and only when a post processor exists;
    // the shake and blur above follow the same rule.
    if (post) post->invertTime = 0.15f;
    // Health is 0 here, so the texture index becomes 5, the same value `damagePlayer` has just
    // written.
    ecs.GetComponent<Texture>(victim)->index = unsigned(5 - player->health);
    player->canMove = false;
}

// Invincibility, a knock-back against the victim's own last punch, stars and
// a short jolt that grows as health runs out.
void hurtPlayer(unsigned victim, const PlayerFist& fist) {
    // The component checks in `damagePlayer` allow every pointer here to be used without a null
    // test.
    PlayerController* player = ecs.GetComponent<PlayerController>(victim);
    // A player in hitstun still loses the point taken by `damagePlayer`, but gets no
    // invincibility, knock-back or effects.
    if (player->playerState == PlayerController::Hitstun) return;
    player->invincibilityTimer = 0.5f;
    player->invincibilityLength = 0.5f;
    const float m = fist.chargeRatio();
    const Vector2D d = fist.fistDirection;
    // With the defaults (playerKnockback 5, chargedRecoil 0, chargedKnockback 2, maxCharge 0.5)
    // and chargeTime 0.25: m = 0.5, a = 5 and b = 2. A fist aimed at (1,0) then takes 7 off
    // velocity.x.
    const float a = fist.playerKnockback + fist.chargedRecoil * m;
    const float b = 1.0f + fist.chargedKnockback * m;
    RigidBody* body = ecs.GetComponent<RigidBody>(victim);
    body->velocity = {body->velocity.x - d.x * (a + b), body->velocity.y - d.y * (a + b)};
    // u grows by 0.7 for each health point lost. At 2 points down, u = 2.4, giving 96 stars, a
    // shake of 0.96, a blur of 0.12 and 0.12 as the first slow-motion argument.
    const float u = 1.0f + 0.7f * float(player->maxHealth - player->health);
    const Vector2D at = ecs.GetComponent<Transform>(victim)->position;
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(victim);
    // The stars appear 20·a units along the fist direction from the player, which is 100 units
    // with the default a of 5.
    emitter->position = {at.x + 20.0f * a * d.x, at.y + 20.0f * a * d.y};
    emitter->emitFromAsset(int(40.0f * u), "starImpact");
    if (PostProcessor* post = getRenderer().postProcessor) {
        post->shakeStrength = 0.4f * u;
        post->shakeTime = 0.1f;
        post->blurTime = 0.05f * u;
    }
    getWindow().requestSlowMotion(0.05f * u, 0.05f);
}
}  // namespace

void damagePlayer(unsigned victim, unsigned fist, unsigned source) {
    PlayerController* player = ecs.GetComponent<PlayerController>(victim);
    PlayerFist* fistState = ecs.GetComponent<PlayerFist>(fist);
    Texture* texture = ecs.GetComponent<Texture>(victim);
    // Every component that `killPlayer` and `hurtPlayer` dereference is checked up front, so those
    // helpers need no checks of their own.
    if (!player || !fistState || !texture || !ecs.GetComponent<Transform>(victim) ||
        !ecs.GetComponent<RigidBody>(victim) || !ecs.GetComponent<Audio>(victim) ||
        !ecs.GetComponent<ParticleEmitter>(victim))
        return;
    // Health only goes down by 1 from a positive value, so it ends at 0 and never goes below it.
    if (player->health <= 0 || player->invincibilityTimer > 0.0f) return;
    player->health -= 1;
    // The texture index counts lost points from a base of 5: health 4 gives index 1.
    texture->index = unsigned(5 - player->health);
    if (player->health <= 0)
        killPlayer(victim, source);
    else
        hurtPlayer(victim, *fistState);
}

void PlayerHealthTextScript::onUpdate(float) {
    const PlayerController* player = ecs.GetComponent<PlayerController>(entity);
    TextComponent* text = ecs.GetComponent<TextComponent>(entity);
    if (player && text) {
        // The number alone: it stays legible at the usual zoom without the
        // labels of players standing side by side running into each other.
        text->text = std::to_string(player->health);
        // Alpha is forced back to 1 on every update, undoing any fade applied to the label in
        // between.
        text->color.a = 1.0f;
    }
    // While the debug switch is on, 20 "invincible" particles are emitted each update at the
    // player's position.
    if (!invincible) return;
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    const Transform* transform = ecs.GetComponent<Transform>(entity);
    if (!emitter || !transform) return;
    emitter->position = transform->position;
    emitter->emitFromAsset(20, "invincible");
}

// The attacking fist becomes the damage source, so a lethal punch is credited to the player whose
// name that fist's entity carries.
void PlayerHealthTextScript::onFistHit(unsigned fist) { onDamage(fist); }

void PlayerHealthTextScript::onDamage(unsigned source) {
    if (invincible) return;
    // A player with no fist in its group takes no damage and gets no rumble, because the
    // knock-back needs the victim's own fist.
    const unsigned fist = ownFist(entity);
    if (fist == NO_ENTITY) return;
    if (PlayerController* player = ecs.GetComponent<PlayerController>(entity)) {
        // The rumble can only be raised to at least 0.5 strength for 0.1 seconds, never weakened.
        // It is applied even when `damagePlayer` then ignores the hit because of invincibility.
        player->rumbleStrength = std::max(player->rumbleStrength, 0.5f);
        player->rumbleTime = std::max(player->rumbleTime, 0.1f);
    }
    damagePlayer(entity, fist, source);
}

// The exploding entity is the source, so a kill is credited only if its name contains "PlayerN".
void PlayerHealthTextScript::onExplosion(unsigned exploder) { onDamage(exploder); }
