// Impulse routines that change the velocities of rigid bodies in contact.
// Neither moves a body. resolveContact applies, point by point, a normal
// impulse with restitution (the larger of the two) and a friction impulse
// (static or dynamic, the smaller coefficients) to both bodies; a body that is
// not dynamic is held at zero velocity. A point whose impulse denominator is
// zero (both bodies immovable there) gets no impulse. The world calls it for
// each contact of a substep (PhysicsWorld::resolveContacts).
#pragma once

#include "ecs/ecs_state.h"
#include "ecs/vector2d.h"
#include "physics/narrow_phase.h"

class ECS;
struct RigidBody;

// One contact between body a at position pA and body b at pB; the manifold's
// normal points from a toward b. Linked entities are looked up in `store`.
void resolveContact(RigidBody& a, const Vector2D& pA, RigidBody& b, const Vector2D& pB, const Manifold& m,
                    ECS& store = ecs);

// The angular half of the normal impulse for `body`, struck by an infinitely
// heavy, non-rotating object moving at otherVelocity. The manifold's normal
// points from the body toward the other object. The linear velocity is left
// alone. Nothing happens for a null or unsimulated body or an empty manifold.
void applySpinImpulse(RigidBody* body, Vector2D bodyPosition, Manifold contact, Vector2D otherVelocity,
                      ECS& store = ecs);
