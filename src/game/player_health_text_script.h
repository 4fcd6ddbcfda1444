// The player's damage script: turns fist hits, explosions and eliminations
// into damage and shows the health on the player. Fist hits and explosions
// pass their argument straight on to `onDamage`. While `invincible` (a debug
// switch, not saved) is set, damage is ignored and the player sparkles.
//
// `damagePlayer` takes one point of health. A lethal hit credits the player
// named in the source's name, spawns the "deathEffect" prefab, lets the body
// tumble, marks player and fist Dead, and starts the camera focus, the screen
// effects and slow motion; a non-lethal one gives half a second of
// invincibility, a knock-back against the victim's own last punch and stars.
// Nothing happens to a player already dead, still invincible or missing one
// of the components it touches.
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

// `source` is what caused the damage: an attacking fist, an exploding entity,
// or the victim itself (an elimination).
void damagePlayer(unsigned victim, unsigned fist, unsigned source);
