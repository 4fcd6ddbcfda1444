// Breakable and explosive level objects and the death burst: crates that drop
// powerups, powerups granted on their last punch, a one-second fuse armed by
// the first hit, the explosion of a destroyed entity, and the star burst where
// a player dies. None of them has saved fields.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"

struct ActivePowerup;

// Merges a granted effect into a player's list: an entry of the same effect
// only takes the new time; otherwise the last expired entry met takes the new
// effect and time (keeping its particle names); otherwise the record is added.
void grantPowerup(std::vector<ActivePowerup>& list, const ActivePowerup& grant);

class BoxScript : public ScriptableEntity {
public:
    int hitsLeft = 2;
    float dropChance = 1.0f;

    void onFistHit(unsigned fist) override;
};

class PowerupScript : public ScriptableEntity {
public:
    bool granted = false;  // set by the last punch; the entity waits in the destroy queue

    void onFistHit(unsigned fist) override;
};

// Fist hits and explosions pass their argument on to `onDamage`, which arms
// the fuse once.
class DestroyOnTimerScript : public ScriptableEntity {
public:
    float fuseTime = 0.0f;        // set to fuseDuration on create
    float fuseDuration = 1.0f;
    Vector2D baseSize{0.0f, 0.0f};
    bool armed = false;

    void onCreate() override;
    void onUpdate(float dt) override;
    void onFistHit(unsigned fist) override;
    void onDamage(unsigned source) override;
    void onExplosion(unsigned exploder) override;
};

class ExplodeScript : public ScriptableEntity {
public:
    float blastRadius = 500.0f;

    void onDestroy() override;

private:
    void knockBack(const Vector2D& centre);
    void smokeBurst(unsigned player, const Vector2D& centre);
};

class DeathEffectScript : public ScriptableEntity {
public:
    static constexpr int kEmitterCount = 25;

    bool finished = false;
    std::vector<unsigned> emitters;
    float spin = 0.0f;
    float elapsed = 0.0f;

    void onCreate() override;
    void onFixedUpdate(float step) override;

private:
    static void emitAndMove(unsigned emitterEntity, const char* preset, float distance, float angle);
};
