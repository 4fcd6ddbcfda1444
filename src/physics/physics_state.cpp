// Definitions of the physics folder's process-wide state; see physics_state.h.
#include "physics/physics_state.h"

namespace physics_state {
PhysicsWorld* gameWorld = nullptr;
}  // namespace physics_state

void resetPhysicsState() { physics_state::gameWorld = nullptr; }
