// The player character's component: tuning, movement state, health, emote and
// invincibility timers, a pending rumble request and the list of timed
// powerups. Plain data with a default for every member; the list of powerups
// is the only member that owns memory (a move takes it over). The globals
// `defaultPlayerController` and `defaultPlayerFist` hold the untouched tuning
// that powerups scale from, so a boosted value never compounds.
//
// `updatePlayers` is the fixed-step player system: it gives each active player
// that has a fist a player slot (in the order the players are processed),
// reads its input and contacts and runs `updatePlayerController`, which
// updates the powerups, the fist, the face, the size and the movement states.
#pragma once

#include <string>
#include <vector>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "ecs/vector2d.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"

struct PlayerController;

// One timed effect in a player's list. An entry whose time is at or below 0 is
// expired, does nothing, and may be reused by the next pickup.
struct ActivePowerup {
    Effect effect = Effect::SpeedUp;
    std::string onupdateParticle;
    std::string onendParticle;
    float time = 0.0f;  // seconds left

    // One step of the effect on `player` (whose controller and fist record
    // are given): counts the time down, shows its particles from a random
    // point of the player, and sets the boosted value from the default tuning
    // while time is left, the default once it has run out.
    void update(unsigned player, PlayerController& controller, PlayerFist& fist, float dt);
};

struct PlayerController {
    enum State : int {
        Grounded = 0,
        Jumping = 1,
        Falling = 2,
        Fastfall = 3,
        Boosting = 4,
        Hitstun = 5,
        Dead = 6,
    };

    std::vector<ActivePowerup> powerups;
    float acceleration = 10.0f;          // "Accelleration"
    float deceleration = 10.0f;          // "Deceleration"
    float launchedSpeedBoost = 2.0f;     // "Launched speed boost"
    float speed = 14.0f;                 // "Speed"
    float jumpHeight = 23.0f;            // "Jump Height"
    float normalFallSpeed = 10.0f;       // "Normal fall speed"
    float fastFallSpeed = 25.0f;         // "Fast fall speed"
    float launchedFallSpeed = 20.0f;     // "Launched Fall speed"
    float jumpLeniency = 0.08f;          // "Jump leniency"
    float moveDeadzone = 0.3f;
    float jumpVelocityCancel = 0.6f;     // "Jump velocity cancel"
    float launchVelocityCancel = 0.0f;   // "Launch velocity cancel"
    float airTime = 0.0f;
    float stepInterval = 0.1f;
    bool pausePressed = false;           // set for the player who paused
    float squash = 0.0f;
    float squashDivisor = 760.0f;
    float squashDecay = 0.9f;
    float hitstunTimer = 0.0f;
    float stepDistance = 0.0f;
    float speedFactor = 1.0f;
    float fistEmoteTime = 2.5f;
    float fistEmoteTimer = 0.05f;
    float faceEmoteTime = 2.5f;
    float faceEmoteTimer = 0.0f;
    float invincibilityTimer = 2.0f;     // a fresh player starts invincible
    float invincibilityLength = 2.0f;
    float baseWidth = 140.0f;
    float baseHeight = 140.0f;
    bool isDead = false;                 // "isDead": saved, read by nothing
    bool canMove = true;
    bool grounded = false;
    bool touching = false;
    int maxHealth = 5;
    int health = 5;
    State playerState = Falling;
    float rumbleStrength = 0.0f;         // pending rumble request, 0..1
    float rumbleTime = 0.0f;             // pending rumble request, seconds
};

extern const PlayerController defaultPlayerController;
extern const PlayerFist defaultPlayerFist;

// Asks for the player's pad to rumble: both request fields are raised with
// max(); the next player step sends one rumble call and clears them.
void requestRumble(PlayerController& controller, float strength, float seconds);

// The fixed-step player system over the archetype's rows; `dt` is the fixed
// step. Visits at most requiredInputDevices + 1 rows.
void updatePlayers(float dt, const std::vector<unsigned>& entities, BaseInfo* infos, Transform* transforms,
                   PlayerController* controllers);

// One player's step. `moveX` is the raw horizontal move input, `punch` a press
// edge, `jump` and `charge` held states, the emotes 0 (none) or 1..4.
void updatePlayerController(int slot, unsigned player, unsigned fist, float moveX, bool jump, bool punch,
                            bool charge, int fistEmote, int faceEmote, Vector2D aim, float dt);
