// Hooks of the round flow and the crown.
#include "game/round_manager.h"

void RoundManager::startRound() {}

void RoundManager::onDestroy() {}

void RoundManager::onUpdate(float) {}

void CrownScript::onFixedUpdate(float) {}
