// Hooks of the end-of-match screen.
#include "game/endgame_manager.h"

void EndgameManager::onCreate() {}

void EndgameManager::onFixedUpdate(float) {}

void EndgameManager::onSave() {}
