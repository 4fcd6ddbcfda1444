// Hooks of the main menu's scripts.
#include "game/menu_scripts.h"

void MenuButtonManager::onCreate() {}

void MenuButtonManager::onFixedUpdate(float) {}

void TitleSlamScript::onCreate() {}

void TitleSlamScript::onFixedUpdate(float) {}

void ButtonScript::onUpdate(float) {}
