// Hooks of the crates, powerups, fuses, explosions and death bursts.
#include "game/pickup_scripts.h"

void BoxScript::onFistHit(unsigned) {}

void PowerupScript::onFistHit(unsigned) {}

void DestroyOnTimerScript::onCreate() {}

void DestroyOnTimerScript::onUpdate(float) {}

void DestroyOnTimerScript::onFistHit(unsigned fist) { onDamage(fist); }

void DestroyOnTimerScript::onDamage(unsigned) {}

void DestroyOnTimerScript::onExplosion(unsigned exploder) { onDamage(exploder); }

void ExplodeScript::onDestroy() {}

void DeathEffectScript::onCreate() {}

void DeathEffectScript::onFixedUpdate(float) {}
