// The fist entity's component: punch and charge tuning, the smoothed aim, the
// punch state machine and its progress. Plain, trivially copyable data with a
// default for every member. The charge ratio is chargeTime over maxCharge,
// clamped to 0..1. `updatePlayerFist` is the fist's step, run by the player
// update of its owner.
#pragma once

#include <algorithm>
#include <cmath>

#include "ecs/vector2d.h"

struct PlayerFist {
    // Stored as integers; 3 is not used.
    enum State : int {
        Ready = 0,
        Extending = 1,
        Pushing = 2,
        Charging = 4,
        Retracting = 5,
        Dead = 6,
    };

    float fistHitboxSize = 30.0f;          // "Fist hitbox size"
    float fistRange = 225.0f;              // "Fist range"
    float fistSpeedOut = 1700.0f;          // "Fist speed out", units per second
    float fistSpeedIn = 1000.0f;           // "Fist speed in", units per second
    float constantForce = 210.0f;          // "Constant force"
    float burstForce = 5.0f;               // "Burst force"
    float fistDragOnGround = 0.7f;         // "Fist drag on the ground"
    float enemyKnockback = 30.0f;          // "Enemy Knockback"
    float aimSmoothing = 0.8f;
    float playerKnockback = 5.0f;          // "Player knockback"
    float leashDistance = 50.0f;
    Vector2D fistInputDirection{1.0f, 0.0f};  // "DEBUG: fistInputDirection"
    float fistInputDeadzone = 0.4f;        // "DEBUG: fistInputDeadzone"
    Vector2D fistDirection{1.0f, 0.0f};    // "DEBUG: fistDirection"
    float fistWidth = 75.0f;
    float fistHeight = 75.0f;
    float fistStickOutAmount = 75.0f;      // "FistStickOutAmount"
    float progress = 0.0f;                 // "DEBUG: progress"
    float fistAdjustment = 0.075f;         // "DEBUG: fistAdjustment"
    float progressAtHit = 0.0f;
    bool punchLatch = false;
    float maxCharge = 0.5f;
    float chargeShake = 10.0f;
    float chargedKnockback = 2.0f;
    float chargedLaunch = 10.0f;
    float chargedRange = 0.4f;
    float chargedRecoil = 0.0f;
    float chargedSpeed = 0.3f;
    float chargedSteering = 0.0f;
    float extendPush = 0.0f;
    float chargePull = 20.0f;
    float chargedSize = 0.5f;
    float chargeTime = 0.0f;
    bool sparked = false;
    State fistState = Ready;               // "DEBUG: fistState"

    float chargeRatio() const {
        if (maxCharge <= 0.0f) return 0.0f;
        return std::clamp(std::min(chargeTime, maxCharge) / maxCharge, 0.0f, 1.0f);
    }
};

// The unit vector along v; a zero vector stays zero.
inline Vector2D normalisedOrZero(Vector2D v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f) return v;
    return Vector2D{v.x / length, v.y / length};
}

// One fixed step of the fist of `player`: aim, size, then the state (ready at
// the rest point, charging, extending with hits, pushing its owner off a
// surface, retracting, or dangling on its leash). `punch` is the press edge,
// `charge` the held state, `aim` the aim axis. Does nothing when the player
// lacks its controller, transform, body, polygon collider, sound list or
// emitter, or the fist its record or transform.
void updatePlayerFist(unsigned player, unsigned fist, bool punch, bool charge, Vector2D aim, float dt);
