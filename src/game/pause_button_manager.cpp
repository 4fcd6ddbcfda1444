// Hooks of the pause menu.
#include "game/pause_button_manager.h"

void PauseButtonManager::onCreate() {}

void PauseButtonManager::onUpdate(float) {}
