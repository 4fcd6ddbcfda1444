// The physics folder's process-wide state, all of it: the world the game's
// scripts reach through gamePhysicsWorld(). resetPhysicsState clears it, as
// before the start-up sets one.
#pragma once

class PhysicsWorld;

namespace physics_state {
// Set by setGamePhysicsWorld; not owned.
extern PhysicsWorld* gameWorld;
}  // namespace physics_state

void resetPhysicsState();
