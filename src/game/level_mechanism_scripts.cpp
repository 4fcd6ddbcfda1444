// Hooks of the level mechanisms.
#include "game/level_mechanism_scripts.h"

void LooseBoxScript::onCreate() {}

void LooseBoxScript::onUpdate(float) {}

void SeeSawScript::onCreate() {}

void SeeSawScript::onUpdate(float) {}

void PinwheelScript::onCreate() {}

void RotatingBoxScript::onUpdate(float) {}

void MovementZoneScript::onCreate() {}

void MovementZoneScript::onUpdate(float) {}

void SpringScript::onCreate() {}

void SpringScript::onUpdate(float) {}

void SpringScript::onCollision(unsigned) {}

void ParallaxScript::onUpdate(float) {}
