// Hooks of the confirmation dialogs.
#include "game/confirm_dialog_scripts.h"

void QuitButtonManager::onCreate() {}

void QuitButtonManager::onUpdate(float) {}

void MenuConfirmManager::onCreate() {}

void MenuConfirmManager::onUpdate(float) {}

void ForfeitConfirmManager::onCreate() {}

void ForfeitConfirmManager::onUpdate(float) {}
