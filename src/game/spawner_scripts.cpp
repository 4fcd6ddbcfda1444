// Hooks of the spawners.
#include "game/spawner_scripts.h"

void SpawnerScript::onCreate() {}

void SpawnerScript::onUpdate(float) {}

void SpawnedEntityScript::onDestroy() {}
