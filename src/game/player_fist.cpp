// The fist's fixed step. The component pointers are fetched by id and fetched
// again after each hit's script calls, which may move entities between
// archetypes; a step whose parts have gone missing stops there.
#include "game/player_fist.h"

#include <cmath>
#include <vector>

#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "game/player_parts.h"
#include "game/player_sounds.h"
#include "physics/collider.h"
#include "physics/contact_solver.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "platform/angle.h"
#include "platform/lerp.h"
#include "platform/random.h"
#include "render/particle_emitter.h"

namespace {
float angleOf(Vector2D v) { return std::atan2(v.y, v.x); }
float squared(float v) { return v * v; }
// Pitch lies in [0.8, 1.4).
float soundPitch() { return 0.8f + 0.6f * randomFraction(); }

// The extension limit of a punch at charge ratio m.
float reachOf(const PlayerFist& f, float m) { return f.fistRange * (1.0f + f.chargedRange * m); }

// Where an extending fist is after `progress` along `direction`: it
// accelerates out, reaching the limit R when progress does.
Vector2D extendedPoint(Vector2D rest, Vector2D direction, float progress, float reach) {
    if (reach <= 0.0f) return rest;
    // The distance is progress²/reach. With a reach of 100, progress 50 puts the fist 25 out and
    // progress 100 puts it 100 out. A non-positive reach returns the rest point, which avoids
    // dividing by zero.
    return rest + direction * (reach * squared(progress / reach));
}

void emitAtFist(PlayerParts& p, int count, const char* preset) {
    // The emitter stays at the fist afterward; the other emitters' users set their own position
    // first.
    p.emitter->position = p.fistTransform->position;
    p.emitter->emitFromAsset(count, preset);
}

void steerAim(PlayerFist& f, Vector2D aim, bool canMove) {
    // An aim no longer than the deadzone, or a player who cannot move, leaves the last direction
    // in place.
    if (!canMove || std::sqrt(aim.x * aim.x + aim.y * aim.y) <= f.fistInputDeadzone) return;
    f.fistInputDirection =
        normalisedOrZero(lerp(f.fistInputDirection, aim, f.aimSmoothing));
}

// A loose fist is pulled toward its owner once beyond the leash and trails
// pointing away from it.
void dangle(PlayerParts& p) {
    PlayerFist& f = *p.fist;
    Transform& ft = *p.fistTransform;
    const Vector2D toPlayer = p.transform->position - ft.position;
    const float d = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y);
    // Within the leash the fist is left exactly where it is.
    if (d <= f.leashDistance) return;
    const float k = 0.00075f * d;
    // The pull fraction is 0.000675·d, so at d = 200 the fist closes 13.5% of the gap.
    ft.position += toPlayer * (0.9f * k);
    // It turns nine tenths of the way to point away from its owner.
    ft.rotation = lerp(angleOf(toPlayer) + kPi, ft.rotation, 0.1f);
}

void startPunch(PlayerParts& p) {
    PlayerFist& f = *p.fist;
    // The latch stops a held punch button from starting another punch. updatePlayerFist clears it
    // once the button is up.
    f.punchLatch = true;
    // The owner keeps jumpVelocityCancel of its velocity and is nudged 5 units along the aim.
    p.body->velocity = p.body->velocity * p.controller->jumpVelocityCancel + f.fistInputDirection * 5.0f;
    playSlot(*p.audio, playerSound::Punch, soundPitch());
    // The punch keeps the aim it started with; extendingStep steers it only by the drag rate.
    f.fistDirection = f.fistInputDirection;
    f.fistState = PlayerFist::Extending;
    f.progress = 0.0f;
}

void readyStep(PlayerParts& p, Vector2D rest, bool punch, bool charge) {
    PlayerFist& f = *p.fist;
    // chargeTime is zeroed on every ready step, so a new charge always starts from nothing.
    f.chargeTime = 0.0f;
    if (!p.controller->canMove) {
        dangle(p);
        return;
    }
    p.fistTransform->position = rest;
    p.fistTransform->rotation = angleOf(f.fistInputDirection);
    // When punch and charge come together, the punch starts first and the charge then overrides
    // its state, so charging wins.
    if (punch && !f.punchLatch) startPunch(p);
    if (!charge) {
        stopSlot(*p.audio, playerSound::ChargeLoop);
        return;
    }
    f.punchLatch = true;
    f.progress = 0.0f;
    f.fistState = PlayerFist::Charging;
    // A charge let go and drained away leaves its loop going until the next
    // ready step: a new charge takes its place.
    stopSlot(*p.audio, playerSound::ChargeLoop);
    playSlot(*p.audio, playerSound::ChargeLoop, soundPitch());
    f.sparked = false;
    f.chargeTime = 0.0f;
}

void releaseCharge(PlayerParts& p, float m) {
    PlayerFist& f = *p.fist;
    // The launch grows with the charge ratio m along the aim.
    p.body->velocity = p.body->velocity * p.controller->jumpVelocityCancel +
                       f.fistInputDirection * (m * f.chargedLaunch);
    stopSlot(*p.audio, playerSound::ChargeLoop);
    playSlot(*p.audio, playerSound::Punch, soundPitch());
    // Only a full charge adds the release sound and a rumble.
    if (f.sparked) {
        playSlot(*p.audio, playerSound::ChargedRelease, soundPitch());
        requestRumble(*p.controller, 0.5f, 0.1f);
    }
    p.controller->playerState = PlayerController::Boosting;
    f.fistDirection = f.fistInputDirection;
    f.fistState = PlayerFist::Extending;
    f.progress = 0.0f;
}

// The fist draws back behind the player as the charge grows, and shakes.
void chargingStep(PlayerParts& p, float theta, float m, bool punch, bool charge, float dt) {
    PlayerFist& f = *p.fist;
    const float t = f.chargeTime;
    // The factor 1 - 2m puts the fist at its rest offset for m = 0, at the player's centre for m =
    // 0.5, and on the far side for m = 1.
    const Vector2D out = Vector2D{std::cos(theta), std::sin(theta)} * f.fistStickOutAmount;
    const Vector2D at = p.transform->position;
    // randomFraction goes into each shake term without a sign change, so the shake grows with the
    // charge.
    const float shakeX = randomFraction() * m * f.chargeShake;
    const float shakeY = randomFraction() * m * f.chargeShake;
    p.fistTransform->position = Vector2D{at.x + out.x * (1.0f - 2.0f * m) + 15.0f * std::cos(10.0f * t) + shakeX,
                                         at.y + out.y * (1.0f - 2.0f * m) + 15.0f * std::sin(15.0f * t) + shakeY};
    p.body->velocity.y -= m * f.chargePull * dt;
    p.fistTransform->rotation = angleOf(f.fistInputDirection);
    // sparked makes the full-charge effects fire once per charge.
    if (f.chargeTime >= f.maxCharge && !f.sparked) {
        emitAtFist(p, 1, "spark");
        stopSlot(*p.audio, playerSound::ChargeLoop);
        playSlot(*p.audio, playerSound::FullCharge, soundPitch());
        requestRumble(*p.controller, 0.4f, 0.1f);
        f.sparked = true;
    }
    // A punch releases at any charge; letting go releases only a full charge.
    if (punch || (!charge && f.chargeTime >= f.maxCharge)) releaseCharge(p, m);
    if (charge) {
        if (f.chargeTime < f.maxCharge) f.chargeTime += dt;
        return;
    }
    // A charge let go early drains twice as fast: 0.6 s of charge takes 0.3 s to fall back to
    // Ready.
    f.chargeTime -= 2.0f * dt;
    if (f.chargeTime < 0.0f) f.fistState = PlayerFist::Ready;
}

// The hit sound of a struck player, chosen by the health it has left.
void playHealthSound(Audio& audio, int health) {
    static const float volumes[5] = {0.4f, 0.35f, 0.28f, 0.25f, 0.2f};  // health 1..5
    if (health < 1 || health > 5) return;
    // Health 5 plays HitOnFiveHealth at volume 0.2, and health 1 plays HitOnFiveHealth + 4 at
    // volume 0.4. The sound comes from the attacker's audio.
    playSlot(audio, playerSound::HitOnFiveHealth + 5 - health, 1.0f, volumes[health - 1]);
}

// One hit of an extending fist. False when the fist's parts went missing.
bool applyHit(unsigned player, unsigned fist, unsigned hit, const Manifold& manifold, float m) {
    PlayerParts p = fetchPlayerParts(player, fist);
    if (!p.hasFistParts()) return false;
    PlayerFist& f = *p.fist;
    PlayerController* victim = ecs.GetComponent<PlayerController>(hit);
    // Only a player target that is not invincible rumbles both pads and plays the health sound.
    // The sound uses the health it has before the scripts run.
    if (victim && victim->invincibilityTimer <= 0.0f) {
        requestRumble(*p.controller, 0.5f, 0.1f);
        requestRumble(*victim, 1.0f, 0.2f);
        playHealthSound(*p.audio, victim->health);
    }
    // The fist starts pushing whatever it hit, player or not.
    f.fistState = PlayerFist::Pushing;
    playSlot(*p.audio, playerSound::FistHit, 0.7f + 0.6f * randomFraction());
    emitAtFist(p, 10, "impactPoof");
    RigidBody* body = ecs.GetComponent<RigidBody>(hit);
    Transform* where = ecs.GetComponent<Transform>(hit);
    // progressAtHit is saved on each hit, so with several hits in one step the last one keeps its
    // value.
    f.progressAtHit = f.progress;
    if (body && where && body->isDynamic) {
        const Vector2D v = f.fistDirection * ((1.0f + f.chargedKnockback * m) * f.enemyKnockback);
        applySpinImpulse(body, where->position, manifold, v);
        body->velocity += v;
    } else {
        // Something that does not move launches the owner the other way.
        p.body->velocity = p.body->velocity * p.controller->launchVelocityCancel -
                           f.fistDirection * (f.chargedRecoil * m);
        p.controller->playerState = PlayerController::Boosting;
    }
    // The scripts run last, after every component change, because they may move entities.
    ecs.callScripts(hit, [fist](ScriptableEntity& script) { script.onFistHit(fist); });
    return true;
}

// p is a copy, so the re-fetch below touches only this step.
void extendingStep(PlayerParts p, unsigned player, unsigned fist, Vector2D rest, float m, float dt) {
    PlayerFist& f = *p.fist;
    const float reach = reachOf(f, m);
    // The position uses progress from before this step's increase.
    p.fistTransform->position = extendedPoint(rest, f.fistDirection, f.progress, reach);
    const float a = f.fistDragOnGround + f.chargedSteering * m;
    f.fistDirection = normalisedOrZero(lerp(f.fistDirection, f.fistInputDirection, a));
    p.body->velocity += f.fistDirection * (f.extendPush * m * dt);
    p.fistTransform->rotation = angleOf(f.fistDirection);
    if (PhysicsWorld* world = gamePhysicsWorld()) {
        const FistHits hits = world->queryFistHits(fist, player, ecs.GetEntitiesWith<Transform, RigidBody>(),
                                                   p.fistTransform->position, f.fistHitboxSize);
        for (std::size_t i = 0; i < hits.entities.size(); ++i)
            if (!applyHit(player, fist, hits.entities[i], hits.manifolds[i], m)) return;
    }
    // A hit's scripts may have moved the components, so they are fetched again.
    p = fetchPlayerParts(player, fist);
    if (!p.hasFistParts()) return;
    if (p.fist->progress > reach) {
        p.fist->fistState = PlayerFist::Retracting;
        stopSlot(*p.audio, playerSound::ChargeLoop);
    } else {
        // Progress may pass the reach by one increment before the Retracting switch on the next
        // step.
        p.fist->progress += (1.0f + p.fist->chargedSpeed * m) * p.fist->fistSpeedOut * dt;
    }
}

bool touchesSurface(PhysicsWorld* world, unsigned player, unsigned fist, const std::vector<unsigned>& surfaces,
                    Vector2D at, float radius) {
    // A missing world counts as touching nothing.
    return world && !world->queryFistHits(fist, player, surfaces, at, radius).entities.empty();
}

// After a push the fist sweeps out from the rest point until it meets a
// surface again, so it retracts from where the surface is.
void sweepToSurface(PlayerParts& p, unsigned player, unsigned fist, Vector2D rest, float dt) {
    PlayerFist& f = *p.fist;
    PhysicsWorld* world = gamePhysicsWorld();
    // Only entities with a PolygonCollider count as surfaces.
    const std::vector<unsigned> surfaces = ecs.GetEntitiesWith<Transform, PolygonCollider>();
    const float stepOut = f.fistSpeedOut * dt;
    f.progress = 0.0f;
    p.fistTransform->position = rest;
    bool hit = touchesSurface(world, player, fist, surfaces, rest, f.fistHitboxSize);
    // The loop stops at a surface, at fistRange, or at once when stepOut is not positive, which
    // would never advance. Progress ends one step past the last point tested.
    while (!hit && f.progress < f.fistRange && stepOut > 0.0f) {
        p.fistTransform->position = rest + f.fistDirection * f.progress;
        f.progress += stepOut;
        hit = touchesSurface(world, player, fist, surfaces, p.fistTransform->position, f.fistHitboxSize);
    }
}

void pushingStep(PlayerParts& p, unsigned player, unsigned fist, Vector2D rest, float m, Vector2D size, float dt) {
    PlayerFist& f = *p.fist;
    const float reach = reachOf(f, m);
    const float a = f.fistAdjustment;
    // Pushing never changes progress, so the target is the point of the hit and the fist eases
    // toward it by fistAdjustment.
    const Vector2D target = extendedPoint(rest, f.fistDirection, f.progress, reach);
    Transform& ft = *p.fistTransform;
    ft.position = lerp(ft.position, target, a);
    // q grows as progressAtHit grows, so the fist squashes further the longer it pushes.
    const float q = reach > 0.0f ? f.progressAtHit / (2.0f * reach) : 0.0f;
    ft.size = Vector2D{(1.0f - q) * size.x, (1.0f + q) * size.y};
    // Upward and downward steering takes four fifths of the input.
    f.fistDirection = normalisedOrZero(Vector2D{lerp(f.fistDirection.x, f.fistInputDirection.x, a),
                                                lerp(f.fistInputDirection.y, f.fistDirection.y, 0.2f)});
    // The owner is pushed opposite the fist, away from what it is pressing on.
    p.body->velocity -= f.fistDirection * (f.constantForce * dt);
    p.controller->playerState = PlayerController::Boosting;
    // The limit is fistRange·(1 + chargedRange·m)², which exceeds the reach whenever the charge
    // adds range.
    if (f.progressAtHit > f.fistRange * squared(1.0f + f.chargedRange * m)) {
        p.body->velocity -= f.fistDirection * f.burstForce;
        sweepToSurface(p, player, fist, rest, dt);
        f.fistState = PlayerFist::Retracting;
    } else {
        f.progressAtHit += 1.0f + f.chargedSpeed * m + f.fistSpeedOut * dt;
    }
}

void retractingStep(PlayerParts& p, Vector2D rest, float dt) {
    PlayerFist& f = *p.fist;
    stopSlot(*p.audio, playerSound::ChargeLoop);
    // The position is taken before progress drops, so the fist is drawn one step farther out.
    p.fistTransform->position = rest + f.fistDirection * f.progress;
    if (f.progress < 0.0f) {
        f.progress = 0.0f;
        f.fistState = PlayerFist::Ready;
        // progress is zeroed so the next punch starts at the rest point.
        p.body->velocity -= f.fistInputDirection * 2.0f;  // the snap home kicks the owner
        return;
    }
    // Draining chargeTime while retracting lowers chargeRatio for later steps; readyStep zeroes it
    // anyway.
    if (f.chargeTime > 0.0f) f.chargeTime -= dt;
    f.progress -= f.fistSpeedIn * dt;
}
}  // namespace

void updatePlayerFist(unsigned player, unsigned fist, bool punch, bool charge, Vector2D aim, float dt) {
    PlayerParts p = fetchPlayerParts(player, fist);
    if (!p.hasFistParts()) return;
    PlayerFist& f = *p.fist;
    const float theta = p.fistTransform->rotation;
    // The rest point lies along the fist's rotation from the previous step, fistStickOutAmount
    // from the player's centre.
    const Vector2D rest = p.transform->position + Vector2D{std::cos(theta), std::sin(theta)} * f.fistStickOutAmount;
    // The Dead check runs once per death, because the fist's state then stays Dead and it dangles
    // from then on.
    if (p.controller->playerState == PlayerController::Dead && f.fistState != PlayerFist::Dead) {
        f.fistState = PlayerFist::Dead;
        stopSlot(*p.audio, playerSound::ChargeLoop);  // a charge cut short by death falls silent
    }
    // m is read before this step's state change, so every state handler sees the same charge
    // ratio.
    const float m = f.chargeRatio();
    steerAim(f, aim, p.controller->canMove);
    if (!punch) f.punchLatch = false;
    const float grow = 1.0f + f.chargedSize * m;
    const float flip = f.fistInputDirection.x > 0.0f ? 1.0f : -1.0f;  // the sprite mirrors when aiming left
    // A negative height mirrors the sprite; pushingStep reuses this signed size for its squash.
    const Vector2D size{grow * f.fistWidth, flip * grow * f.fistHeight};
    p.fistTransform->size = size;
    switch (f.fistState) {
        case PlayerFist::Ready: readyStep(p, rest, punch, charge); break;
        case PlayerFist::Charging: chargingStep(p, theta, m, punch, charge, dt); break;
        case PlayerFist::Extending: extendingStep(p, player, fist, rest, m, dt); break;
        case PlayerFist::Pushing: pushingStep(p, player, fist, rest, m, size, dt); break;
        case PlayerFist::Retracting: retractingStep(p, rest, dt); break;
        case PlayerFist::Dead: dangle(p); break;
        default: break;  // the unused value 3 does nothing
    }
}
