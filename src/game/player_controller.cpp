// The player system and the per-player step: contacts, input, powerups, the
// fist, the face, squash and stretch, the blink and the movement states.
// Components are looked up by entity id for each player, and looked up again
// after the fist's step, whose hits call scripts that may move entities
// between archetypes.
#include "game/player_controller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "game/player_parts.h"
#include "game/player_sounds.h"
#include "input/bindings.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "platform/window_record.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

const PlayerController defaultPlayerController{};
const PlayerFist defaultPlayerFist{};

// Both fields only ever rise here, so requests made in the same step combine field by field. For
// example, 1.0 for 0.1 s and 0.5 for 0.3 s leave a request of strength 1.0 for 0.3 s.
void requestRumble(PlayerController& controller, float strength, float seconds) {
    controller.rumbleStrength = std::max(controller.rumbleStrength, strength);
    controller.rumbleTime = std::max(controller.rumbleTime, seconds);
}

namespace {
constexpr int kHealthFrames = 5;  // frame 5 - health shows the health; 6..9 are the face emotes
constexpr int kEmoteKeys[4] = {90, 88, 67, 86};             // Z, X, C, V
constexpr int kFaceEmoteButtons[4] = {14, 11, 12, 13};      // d-pad left, up, right, down
constexpr int kFistEmoteButtons[4] = {0, 1, 2, 3};          // A, B, X, Y
const char* const kFistEmoteTextures[4] = {"FistEmoji", "TwoFingerEmoji", "OpenHandEmoji", "PointEmoji"};

// One player's input for one step. The emotes are 0 for none or 1..4, and before the fight starts
// moveX, jump, punch and charge keep these zero defaults.
struct PlayerInput {
    float moveX = 0.0f;
    bool jump = false;
    bool punch = false;
    bool charge = false;
    int fistEmote = 0;
    int faceEmote = 0;
    Vector2D aim{0.0f, 0.0f};
};

// A slot outside 0..maxPlayerSlots-1 maps to -1, which emoteOf reads as the keyboard.
int joystickOfSlot(int slot) { return slot >= 0 && slot < maxPlayerSlots ? playerJoystick[slot] : -1; }

// 1..4 for the first pressed key or gamepad button of the four, else 0.
int emoteOf(int slot, const int (&buttons)[4]) {
    // A negative joystick means the keyboard, so every keyboard slot reads the same Z, X, C and V
    // keys.
    const int joystick = joystickOfSlot(slot);
    if (joystick < 0) {
        // The lowest index wins, so Z and C held together give 1.
        for (int i = 0; i < 4; ++i)
            if (keyStates[kEmoteKeys[i]].pressed) return i + 1;
        return 0;
    }
    // A joystick index past joystickCount, or one that is not a gamepad, gives no emote and never
    // indexes gamepadStates.
    if (joystick >= joystickCount || !getGamepadSource().isGamepad(joystick)) return 0;
    for (int i = 0; i < 4; ++i)
        if (gamepadStates[joystick][buttons[i]].pressed) return i + 1;
    return 0;
}

// Aim and emotes always; moves, jumps, punches and charges only once the
// fight has started.
PlayerInput readInput(int slot, Vector2D origin) {
    PlayerInput in;
    // Aim and emotes are read before the fightStarted check, so a player can turn the fist and
    // emote while waiting.
    in.aim = getAxis(slot, origin, Aim);
    in.faceEmote = emoteOf(slot, kFaceEmoteButtons);
    in.fistEmote = emoteOf(slot, kFistEmoteButtons);
    if (!getWindow().fightStarted) return in;
    in.charge = isActionActive(slot, Charge);
    in.punch = isActionActive(slot, Punch);
    in.jump = isActionActive(slot, Jump);
    in.moveX = getAxis(slot, origin, Move).x;
    return in;
}

// The first member of the player's group that has a fist, or NO_ENTITY.
unsigned fistOf(const BaseInfo& info) {
    auto group = ecs.groups.find(info.group);
    if (group == ecs.groups.end()) return NO_ENTITY;
    // The group's member order decides which fist is used when a group holds more than one.
    for (unsigned member : group->second)
        if (ecs.GetComponent<PlayerFist>(member)) return member;
    return NO_ENTITY;
}

// Touching: in any contact this step. Grounded: a contact whose points lie
// mostly below the player.
void readContacts(unsigned player, PlayerController& pc, Vector2D position) {
    // Both flags are cleared every step, so losing all contacts clears them even when the world is
    // missing.
    pc.grounded = false;
    pc.touching = false;
    const PhysicsWorld* world = gamePhysicsWorld();
    if (!world) return;
    for (const Contact& contact : world->contacts) {
        if (contact.entityA != player && contact.entityB != player) continue;
        pc.touching = true;
        const std::vector<Vector2D>& points = contact.manifold.points;
        // A contact with no points still counts as touching but can never ground the player.
        if (points.empty()) continue;
        Vector2D mean{0.0f, 0.0f};
        for (const Vector2D& point : points) mean += point;
        mean = mean * (1.0f / static_cast<float>(points.size()));
        // Player at (0,0) with mean (0,-10) gives y = -1, so grounded; mean (10,-5) gives y ≈
        // -0.45, so not. The threshold accepts points within about 53 degrees of straight down.
        if (normalisedOrZero(mean - position).y < -0.6f) {
            pc.grounded = true;
            // The scan stops at the first grounding contact; touching is already set by then.
            return;
        }
    }
}

// The face timer starts at 0, which passes the >= 0 test, so the first step only counts it down.
void showFace(PlayerController& pc, Texture& texture, int emote, float dt) {
    if (emote != 0) {
        pc.faceEmoteTimer = pc.faceEmoteTime;
        // Emote 1..4 selects frame 6..9.
        texture.index = static_cast<uint32_t>(kHealthFrames + emote);
    }
    if (pc.faceEmoteTimer >= 0.0f) {
        pc.faceEmoteTimer -= dt;
        return;
    }
    // Only an emote frame is replaced, by the health frame: health 3 gives frame 2, and health
    // above 5 clamps to frame 0.
    if (texture.index > static_cast<uint32_t>(kHealthFrames))
        texture.index = static_cast<uint32_t>(std::max(0, kHealthFrames - pc.health));
}

void showFistEmote(PlayerController& pc, unsigned fist, int emote, float dt) {
    Texture* texture = ecs.GetComponent<Texture>(fist);
    if (!texture) return;
    if (emote != 0) {
        pc.fistEmoteTimer = pc.fistEmoteTime;
        texture->textureID = getRenderer().getTextureID(kFistEmoteTextures[emote - 1]);
    }
    // Once the timer is negative the plain fist texture is set again on every step, which also
    // overrides any emote texture left over.
    if (pc.fistEmoteTimer < 0.0f)
        texture->textureID = getRenderer().getTextureID("fist");
    else
        pc.fistEmoteTimer -= dt;
}

// Invincibility blinks at a quickening rate as its timer runs out.
void blink(PlayerController& pc, Texture& texture, float dt) {
    if (pc.invincibilityTimer <= 0.0f) {
        texture.alpha = 1.0f;
        return;
    }
    pc.invincibilityTimer -= dt;
    const float length = pc.invincibilityLength;
    // A zero or negative length would divide by zero below, so the player is simply drawn opaque.
    if (length <= 0.0f) {
        texture.alpha = 1.0f;
        return;
    }
    // x runs from 1 to 2 as the timer drains, so 5x³ runs from 5 to 40 and the sign of the sine
    // flips ever faster. The player is drawn half transparent on the negative half.
    const float x = 1.0f + (length - pc.invincibilityTimer) / length;
    texture.alpha = std::sin(5.0f * x * x * x) < 0.0f ? 0.5f : 1.0f;
}

// n dust puffs of k particles each, scattered around the player's feet.
void footBurst(ParticleEmitter& emitter, const Transform& t, int n, int k) {
    for (int i = 0; i < n; ++i) {
        // a spans about half a turn, so sin(a) is never negative. Each puff lands within 10 units
        // of the point half the height below the centre, and never at a smaller y.
        const float a = 3.14f * randomFraction();
        const float rho = 10.0f * randomFraction();
        emitter.position = Vector2D{t.position.x + std::cos(a) * rho, t.position.y - t.size.y / 2.0f + std::sin(a) * rho};
        emitter.emitFromAsset(k, "impactPoof");
    }
}

// The velocity and the easing rates the movement state chooses.
struct Motion {
    float vx;
    float vy;
    float rateUp;
    float rateDown;
};

// Resetting stepDistance makes the next footstep wait a full interval, and negating squash turns
// the built-up stretch into the opposite deformation.
void land(PlayerParts& p, float pitch, int particlesPerPuff) {
    PlayerController& pc = *p.controller;
    pc.stepDistance = 0.0f;
    playSlot(*p.audio, playerSound::Land, pitch);
    pc.playerState = PlayerController::Grounded;
    pc.squash = -pc.squash;
    footBurst(*p.emitter, *p.transform, 10, particlesPerPuff);
}

void jumpOff(PlayerParts& p, Motion& m) {
    // The vertical velocity is replaced, not added to.
    m.vy = p.controller->jumpHeight;
    p.controller->playerState = PlayerController::Jumping;
    playSlot(*p.audio, playerSound::Jump, 0.9f + 0.2f * randomFraction());
}

void groundedStep(PlayerParts& p, Motion& m, bool jump) {
    PlayerController& pc = *p.controller;
    pc.speedFactor = 1.0f;
    // stepDistance grows by |moveX|·dt in moveHorizontally. At full stick and dt 1/60, 6 steps
    // give exactly 0.1, which is not above 0.1, so a footstep comes every 7th step.
    if (pc.stepDistance > pc.stepInterval && std::fabs(m.vx) > 1.0f) {
        pc.stepDistance = 0.0f;
        const float volume = 0.2f + 0.3f * randomFraction();
        const float pitch = 0.6f + 0.8f * randomFraction();
        playSlot(*p.audio, playerSound::Footstep, pitch, volume);
        footBurst(*p.emitter, *p.transform, 3, 1);
    }
    if (!pc.grounded) {
        pc.playerState = PlayerController::Falling;
    } else if (jump) {
        jumpOff(p, m);
        footBurst(*p.emitter, *p.transform, 10, 1);
    }
    // Keeping airTime at 0 on the ground gives a player who walks off a ledge the full
    // jumpLeniency window in fallingStep.
    pc.airTime = 0.0f;
}

void jumpingStep(PlayerController& pc, Motion& m, bool jump) {
    pc.speedFactor = 1.0f;
    if (m.vy < 0.0f) {
        // Setting airTime to the leniency makes fallingStep's jumpLeniency > airTime test fail, so
        // a real jump gets no second jump after its peak.
        pc.airTime = pc.jumpLeniency;
        pc.playerState = PlayerController::Falling;
    }
    // Both checks can apply in one step, and then Fastfall wins. With a jumpHeight of 23, a
    // release cuts vy to 13.8.
    if (!jump) {  // an early release cuts the rise short
        m.vy *= pc.jumpVelocityCancel;
        pc.playerState = PlayerController::Fastfall;
    }
}

void fallingStep(PlayerParts& p, Motion& m, bool jump, float dt) {
    PlayerController& pc = *p.controller;
    // This undoes the bouncy 1.5 restitution that hitstunStep sets.
    p.body->restitution = 0.1f;
    // At dt 1/60, airTime is 0.067 after 4 steps, which still allows the jump, and 0.083 after 5,
    // which does not.
    if (jump && pc.jumpLeniency > pc.airTime) {  // just walked off a ledge
        pc.airTime = 0.0f;
        jumpOff(p, m);
    } else {
        pc.airTime += dt;
    }
    if (pc.grounded) land(p, 1.0f + 0.2f * randomFraction(), 1);
    m.vy -= dt * pc.normalFallSpeed;
    // Slowing in the air runs at a fifth of the ground rate.
    m.rateDown *= 0.2f;
}

void fastfallStep(PlayerParts& p, Motion& m, float dt) {
    PlayerController& pc = *p.controller;
    if (pc.grounded) land(p, 0.8f + 0.2f * randomFraction(), 1);
    m.vy -= dt * pc.fastFallSpeed;
    m.rateDown *= 0.2f;
}

void boostingStep(PlayerParts& p, Motion& m, float dt) {
    PlayerController& pc = *p.controller;
    // A fist that is pushing keeps the player boosting even on the ground.
    if (pc.grounded && p.fist->fistState != PlayerFist::Pushing) land(p, 0.8f + 0.2f * randomFraction(), 10);
    m.rateUp = pc.acceleration * 0.1f;
    // With no slowing rate, a launched player keeps any speed above the input's target. The target
    // itself is scaled by launchedSpeedBoost.
    m.rateDown = 0.0f;
    pc.speedFactor = pc.launchedSpeedBoost;
    m.vy -= dt * pc.launchedFallSpeed;
}

void hitstunStep(PlayerParts& p, Motion& m, float dt) {
    PlayerController& pc = *p.controller;
    // canMove is recomputed every step, so this clears it again on each hitstun step.
    // moveHorizontally then leaves the body's velocity to the physics.
    pc.canMove = false;
    p.emitter->emitFromAsset(1, "impactPoof");
    // Restitution above 1 makes bounces leave faster than they arrived.
    p.body->restitution = 1.5f;
    m.rateUp *= 0.3f;
    m.rateDown *= 0.3f;
    // Touching anything ends hitstun at once, before the timer runs out.
    if (pc.touching) {
        pc.playerState = PlayerController::Falling;
        return;
    }
    m.vy -= dt * pc.launchedFallSpeed;
    if (pc.hitstunTimer <= 0.0f)
        pc.playerState = PlayerController::Falling;
    else
        pc.hitstunTimer -= dt;
}

void runMovementState(PlayerParts& p, Motion& m, bool jump, float dt) {
    switch (p.controller->playerState) {
        case PlayerController::Grounded: groundedStep(p, m, jump); break;
        case PlayerController::Jumping: jumpingStep(*p.controller, m, jump); break;
        case PlayerController::Falling: fallingStep(p, m, jump, dt); break;
        case PlayerController::Fastfall: fastfallStep(p, m, dt); break;
        case PlayerController::Boosting: boostingStep(p, m, dt); break;
        case PlayerController::Hitstun: hitstunStep(p, m, dt); break;
        case PlayerController::Dead: break;  // the body keeps its velocity
    }
}

// Eases the horizontal speed toward the input's target speed; a player who
// cannot move keeps the velocity the physics and the fist gave it.
void moveHorizontally(PlayerParts& p, Motion& m, float moveX, float dt) {
    PlayerController& pc = *p.controller;
    // Inputs within the deadzone aim for a target of zero, but stepDistance still grows from the
    // raw value.
    const float input = std::fabs(moveX) > pc.moveDeadzone ? moveX : 0.0f;
    const float diff = pc.speedFactor * pc.speed * input - m.vx;
    pc.stepDistance += std::fabs(moveX) * dt;
    // The easing rate depends on the gap. From rest toward 14, the gap of 14 exceeds 0, so the
    // speeding rate is used: at rate 10 and dt 1/60, vx gains about 2.33. Releasing at 14, the gap
    // of -14 is not larger than 14, so the slowing rate is used. Reversing gives a gap of -28, so
    // the speeding rate is used.
    const float rate = std::fabs(diff) > std::fabs(m.vx) ? m.rateUp : m.rateDown;
    if (!pc.canMove) return;
    m.vx += diff * rate * dt;
    // Both components are written, so the state's gravity on vy reaches the body only here.
    p.body->velocity = Vector2D{m.vx, m.vy};
}
}  // namespace

void ActivePowerup::update(unsigned player, PlayerController& controller, PlayerFist& fist, float dt) {
    // Expired entries return before touching any particles or values.
    if (time <= 0.0f) return;
    time -= dt;
    // The step that uses up the last of the time ends the effect, also when
    // it lands exactly on 0 (a later step would skip the entry).
    const bool ended = time <= 0.0f;
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(player);
    Transform* transform = ecs.GetComponent<Transform>(player);
    if (emitter && transform) {
        // The particle point is random within the unsquashed base box centred on the player.
        const float rx = 2.0f * randomFraction() - 1.0f;
        const float ry = 2.0f * randomFraction() - 1.0f;
        emitter->position = Vector2D{transform->position.x + rx * controller.baseWidth / 2.0f,
                                     transform->position.y + ry * controller.baseHeight / 2.0f};
        // The ending step shows 20 end particles instead of the update particle. Without an end
        // particle, it shows the update particle as usual.
        if (ended && !onendParticle.empty())
            emitter->emitFromAsset(20, onendParticle);
        else if (!onupdateParticle.empty())
            emitter->emitFromAsset(1, onupdateParticle);
    }
    switch (effect) {
        case Effect::SpeedUp:
            // The value is rewritten from the default on every step. With two SpeedUp entries, the
            // one processed last in a step decides it.
            controller.speed = defaultPlayerController.speed * (ended ? 1.0f : 2.0f);
            break;
        case Effect::JumpBoost:
            controller.jumpHeight = defaultPlayerController.jumpHeight * (ended ? 1.0f : 1.5f);
            break;
        case Effect::RangeBoost:
            fist.fistRange = defaultPlayerFist.fistRange * (ended ? 1.0f : 2.5f);
            break;
        case Effect::HPHeal:
            // A pickup taken at full health heals nothing but is still used up.
            if (controller.health < controller.maxHealth) {
                controller.health += 1;
                // The face shows the health, healed as well as hurt.
                if (Texture* face = ecs.GetComponent<Texture>(player))
                    face->index = static_cast<uint32_t>(std::max(0, kHealthFrames - controller.health));
            }
            time = 0.0f;
            break;
    }
}

void updatePlayerController(int slot, unsigned player, unsigned fist, float moveX, bool jump, bool punch,
                            bool charge, int fistEmote, int faceEmote, Vector2D aim, float dt) {
    PlayerParts p = fetchPlayerParts(player, fist);
    if (!p.hasPlayerParts()) return;
    for (ActivePowerup& powerup : p.controller->powerups) powerup.update(player, *p.controller, *p.fist, dt);
    // This reference is used only before the fist's step, whose scripts may move the components.
    PlayerController& before = *p.controller;
    if (before.rumbleStrength > 0.0f) {
        // The same strength is passed for both strength arguments, and the request is cleared so
        // it is sent only once.
        rumble(slot, before.rumbleStrength, before.rumbleStrength, before.rumbleTime);
        before.rumbleStrength = 0.0f;
        before.rumbleTime = 0.0f;
    }
    updatePlayerFist(player, fist, punch, charge, aim, dt);
    // The fist's hits call scripts, so the pointers are fetched again and the step ends if any
    // part is gone.
    p = fetchPlayerParts(player, fist);
    if (!p.hasPlayerParts()) return;
    PlayerController& pc = *p.controller;
    // At a steady vy of -20, squash settles at 20/(1-0.9) = 200, giving s ≈ 0.26: about 103 wide
    // and 177 tall. Rising makes squash negative, so the player grows wider and shorter.
    pc.squash = pc.squash * pc.squashDecay - p.body->velocity.y;
    showFace(pc, *p.texture, faceEmote, dt);
    showFistEmote(pc, fist, fistEmote, dt);
    const float s = pc.squashDivisor != 0.0f ? pc.squash / pc.squashDivisor : 0.0f;
    p.transform->size = Vector2D{(1.0f - s) * pc.baseWidth, (1.0f + s) * pc.baseHeight};
    // Only death blocks movement at this point; hitstunStep may clear canMove again afterward.
    pc.canMove = pc.playerState != PlayerController::Dead;
    blink(pc, *p.texture, dt);
    // The motion starts from the body's velocity as the fist's step left it.
    Motion motion{p.body->velocity.x, p.body->velocity.y, pc.acceleration, pc.deceleration};
    runMovementState(p, motion, jump, dt);
    moveHorizontally(p, motion, moveX, dt);
}

void updatePlayers(float dt, const std::vector<unsigned>& entities, BaseInfo* /*infos*/,
                   Transform* /*transforms*/, PlayerController* /*controllers*/) {
    // The rows are copied first: a hit's script may move entities out of this
    // archetype, so every row is looked up by id as it comes.
    const std::size_t bound =
        std::min(static_cast<std::size_t>(std::max(requiredInputDevices + 1, 0)), entities.size());
    const std::vector<unsigned> rows(entities.begin(), entities.begin() + static_cast<std::ptrdiff_t>(bound));
    int slot = 0;
    for (unsigned player : rows) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(player);
        if (!info || !info->active) continue;
        const unsigned fist = fistOf(*info);
        if (fist == NO_ENTITY) continue;
        PlayerController* pc = ecs.GetComponent<PlayerController>(player);
        const Transform* transform = ecs.GetComponent<Transform>(player);
        if (pc && transform) {
            const Vector2D position = transform->position;
            // Contacts come from the world's current list, read before input and the step.
            readContacts(player, *pc, position);
            const PlayerInput in = readInput(slot, position);
            updatePlayerController(slot, player, fist, in.moveX, in.jump, in.punch, in.charge, in.fistEmote,
                                   in.faceEmote, in.aim, dt);
        }
        // Only players that are active and have a fist advance the slot, so an inactive first row
        // lets the next player take slot 0. This holds even when the controller or transform
        // lookup fails.
        ++slot;
    }
}
