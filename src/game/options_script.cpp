// Hooks of the options screen.
#include "game/options_script.h"

void OptionsScript::onCreate() {}

void OptionsScript::onFixedUpdate(float) {}
