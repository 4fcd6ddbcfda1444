// Hooks of the level select.
#include "game/level_select_script.h"

void LevelSelectScript::onCreate() {}

void LevelSelectScript::onFixedUpdate(float) {}
