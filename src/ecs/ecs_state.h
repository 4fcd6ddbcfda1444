// The entity folder's process-wide state, all of it: the global store `ecs`
// and the counter that hands out component type ids. resetEcsState empties
// the store as between two scenes: every entity is destroyed through the
// destroy queue (so scripts see their onDestroy), the named groups and the
// prefab table are cleared, the archetypes are forgotten, and entity and
// group ids start again at 1, as in a new process. Registered component
// types, scripts and systems stay, and so does the type counter: they are the
// process's type table, made once at start-up.
#pragma once

class ECS;

// Hands out component type ids, dense from 0 in first-request order.
extern unsigned componentTypeCounter;

extern ECS ecs;

void resetEcsState();
