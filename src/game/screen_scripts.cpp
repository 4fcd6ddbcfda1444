// Hooks of the controls, credits and splash screens.
#include "game/screen_scripts.h"

void ControlsScript::onUpdate(float) {}

void CreditsScript::onCreate() {}

void CreditsScript::onUpdate(float) {}

void SplashScreenScript::onUpdate(float) {}
