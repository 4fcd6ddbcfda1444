// The entity folder's process-wide state, all of it: the global store `ecs`,
// the counter that hands out component type ids and the one that hands out
// the stores' structure versions. resetEcsState empties
// the store as between two scenes: every entity is destroyed through the
// destroy queue (so scripts see their onDestroy), the named groups and the
// prefab table are cleared, the archetypes are forgotten, and entity and
// group ids start again at 1, as in a new process. Registered component
// types, scripts and systems stay, and so does the type counter: they are the
// process's type table, made once at start-up. The version counter only ever
// grows.
#pragma once

#include <cstdint>

class ECS;

// Hands out component type ids, dense from 0 in first-request order.
extern unsigned componentTypeCounter;

// Hands out the stores' structure versions (ECS::structureVersion): no two
// stores of the process, nor two states of one, ever share a number.
extern std::uint64_t structureVersionCounter;

extern ECS ecs;

void resetEcsState();
