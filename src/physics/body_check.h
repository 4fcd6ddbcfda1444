// The content check of a body the physics world is about to use. Numbers read
// from scenes and prefabs (or typed into the inspector) can be ones the step
// cannot work with: a mass whose inverse or inertia overflows, a negative or
// non-finite size, restitution or friction, a position or speed that is not
// finite or lies beyond the range the step can carry.
// Each such field is reported on standard error with the entity's name and
// replaced by the field's default, so it is reported once and the body then
// behaves as a sound one. Sound content passes through untouched, so results
// for it are exactly those of the unchecked step.
#pragma once

#include <cmath>
#include <string>

#include "ecs/vector2d.h"

class Collider;
struct RigidBody;
struct Transform;

// Beyond this distance from the origin, or this speed per step, a float
// position is coarser than the shapes it carries and the world box loses the
// bodies near its edges. No level comes near it.
constexpr float kPhysicsRange = 1e8f;

// Both parts finite and within kPhysicsRange.
inline bool withinPhysicsRange(const Vector2D& v) {
    return std::fabs(v.x) <= kPhysicsRange && std::fabs(v.y) <= kPhysicsRange;
}

// Checks and mends the entity's transform, collider and body (null for a
// collider without one), then sets the body's inertia from its collider.
void prepareBody(const std::string& name, Transform& transform, Collider& collider, RigidBody* body);
