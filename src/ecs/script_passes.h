// The two system actions that drive scripts. startScripts (layer 255) calls
// onCreate once on each pending script of an active entity, re-creating
// entries that lost their object; updateScripts (layer 0) calls onUpdate on
// every script of an active entity. Both walk the rows present when the
// archetype's turn began, fetch every row again after each hook (hooks may
// add components or clone entities into this archetype), and skip entities
// that left the archetype meanwhile. The passed arrays are not read.
#pragma once

#include <vector>

#include "ecs/ecs.h"

void startScripts(ECS& store, float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                  NativeScriptComponent* scripts);
void updateScripts(ECS& store, float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                   NativeScriptComponent* scripts);

// Starts the pending scripts of one entity, rebinding entries without object.
void startEntityScripts(ECS& store, unsigned entity);
