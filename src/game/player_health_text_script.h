// The player's damage script: turns fist hits, explosions and eliminations
// into damage and shows the health on the player. Fist hits and explosions
// pass their argument straight on to `onDamage`. While `invincible` (a debug
// switch, not saved) is set, damage is ignored.
#pragma once

#include "ecs/scriptable_entity.h"

class PlayerHealthTextScript : public ScriptableEntity {
public:
    bool invincible = false;

    void onUpdate(float dt) override;
    void onFistHit(unsigned fist) override;
    void onDamage(unsigned source) override;
    void onExplosion(unsigned exploder) override;
};
