// The rigid body's reset on a fresh clone.
#include "physics/rigid_body.h"

#include "ecs/ecs.h"

void registerRigidBodyCloneReset(ECS& store) {
    ECS* target = &store;
    store.cloneHooks["RigidBody"] = [target](const unsigned& clone) {
        if (RigidBody* body = target->GetComponent<RigidBody>(clone)) {
            body->isSimulated = true;
            body->velocity = Vector2D(0.0f, 0.0f);
        }
    };
}
