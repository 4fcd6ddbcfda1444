// Hooks of the player's damage script.
#include "game/player_health_text_script.h"

void PlayerHealthTextScript::onUpdate(float) {}

void PlayerHealthTextScript::onFistHit(unsigned fist) { onDamage(fist); }

void PlayerHealthTextScript::onDamage(unsigned) {}

void PlayerHealthTextScript::onExplosion(unsigned exploder) { onDamage(exploder); }
