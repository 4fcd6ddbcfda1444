// RigidBody: the motion state of one entity, a plain component record.
// Velocities are world units per fixed step of 1/60 s, angular velocity is
// radians per fixed step. The physics world rewrites inverseMass, inertia and
// inverseInertia every update; the record is trivially copyable, so the entity
// store moves it member by member.
#pragma once

#include "ecs/vector2d.h"

struct RigidBody {
    bool isDynamic = true;        // moved by gravity and impulses; false = static
    bool isSimulated = true;      // false takes the body out of physics entirely
    bool fixedRotation = false;   // angular velocity held at 0
    bool fixedPosition = false;   // position held, velocity zeroed every substep
    Vector2D velocity{0.0f, 0.0f};
    Vector2D force{0.0f, 0.0f};   // stored and saved, never read by the simulation
    float gravityScale = 1.0f;
    float mass = 1.0f;
    float inverseMass = 1.0f;     // 1 / mass, 0 when static or massless
    float staticFriction = 0.45f; // a contact uses the smaller of the two
    float dynamicFriction = 0.18f;// a contact uses the smaller of the two
    float restitution = 0.3f;     // a contact uses the larger of the two
    float inertia = 0.0f;         // set by the collider every update
    float inverseInertia = 0.0f;  // 1 / inertia, 0 when inertia is 0
    float angularVelocity = 0.0f;
    int linkedEntity = -1;        // body whose spin follows this one's after friction; -1 none
    float torque = 0.0f;          // stored only; the simulation does not read it
    bool autoInertia = true;      // stored only; the collider always sets the inertia
};

class ECS;

// Makes every clone made by `store` start simulated and at rest, whatever its
// source's body was doing (prefab templates are loaded unsimulated).
void registerRigidBodyCloneReset(ECS& store);
