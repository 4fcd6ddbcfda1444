// Field checks of a body before a step. Masses and sizes are checked against
// what the step derives from them: the inverse mass, and the inertia and its
// inverse. When the inertia is not usable, the shape is tried with the
// default mass first: if that fails too the size is to blame, else the mass.
#include "physics/body_check.h"

#include <cmath>
#include <cstdio>

#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace {

// Non-negative and finite.
bool usableFactor(float v) { return std::isfinite(v) && v >= 0.0f; }

// A size: non-negative and within the range the step can carry.
bool usableExtent(float v) { return v >= 0.0f && v <= kPhysicsRange; }

void report(const std::string& name, const char* field, const char* value, const char* replacement) {
    std::fprintf(stderr, "Physics: entity \"%s\": %s %s is not usable; using %s\n", name.c_str(), field, value,
                 replacement);
}

void report(const std::string& name, const char* field, float value, const char* replacement) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    report(name, field, text, replacement);
}

void report(const std::string& name, const char* field, const Vector2D& value, const char* replacement) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(value.x), static_cast<double>(value.y));
    report(name, field, text, replacement);
}

template <typename T>
void mend(const std::string& name, const char* field, T& value, const T& fallback, const char* shown, bool usable) {
    if (usable) return;
    report(name, field, value, shown);
    value = fallback;
}

void resetSize(Collider& collider) {
    if (collider.type == COLLIDER_POLYGON) static_cast<PolygonCollider&>(collider).setBox(0.0f, 0.0f);
    else static_cast<CircleCollider&>(collider).radius = 0.0f;
}

void checkSize(const std::string& name, Collider& collider) {
    if (collider.type == COLLIDER_POLYGON) {
        PolygonCollider& polygon = static_cast<PolygonCollider&>(collider);
        if (usableExtent(polygon.scale.x) && usableExtent(polygon.scale.y)) return;
        report(name, "scale", polygon.scale, "(0, 0)");
        resetSize(collider);
        return;
    }
    CircleCollider& circle = static_cast<CircleCollider&>(collider);
    if (usableExtent(circle.radius)) return;
    report(name, "radius", circle.radius, "0");
    resetSize(collider);
}

bool usableInertia(const RigidBody& body) {
    return std::isfinite(body.inertia) && std::isfinite(body.inverseInertia);
}

bool usableMass(float mass) { return std::isfinite(mass) && mass > 0.0f && std::isfinite(1.0f / mass); }

// The inertia of a dynamic body, mending the mass or the size when it is not
// usable.
void checkInertia(const std::string& name, Collider& collider, RigidBody& body) {
    if (usableInertia(body)) return;
    RigidBody probe;
    collider.computeInertia(probe);
    if (!usableInertia(probe)) {
        if (collider.type == COLLIDER_POLYGON)
            report(name, "scale", static_cast<PolygonCollider&>(collider).scale, "(0, 0)");
        else report(name, "radius", static_cast<CircleCollider&>(collider).radius, "0");
        resetSize(collider);
    } else {
        report(name, "mass", body.mass, "1");
        body.mass = RigidBody().mass;
    }
    collider.computeInertia(body);
}

void checkBody(const std::string& name, RigidBody& body) {
    const RigidBody defaults;
    mend(name, "restitution", body.restitution, defaults.restitution, "0.3", usableFactor(body.restitution));
    mend(name, "static friction", body.staticFriction, defaults.staticFriction, "0.45",
         usableFactor(body.staticFriction));
    mend(name, "dynamic friction", body.dynamicFriction, defaults.dynamicFriction, "0.18",
         usableFactor(body.dynamicFriction));
    if (!body.isDynamic) return;  // a static body's mass and motion are never used
    mend(name, "mass", body.mass, defaults.mass, "1", usableMass(body.mass));
    mend(name, "gravityScale", body.gravityScale, defaults.gravityScale, "1", std::isfinite(body.gravityScale));
    mend(name, "velocity", body.velocity, defaults.velocity, "(0, 0)", withinPhysicsRange(body.velocity));
    mend(name, "angular velocity", body.angularVelocity, defaults.angularVelocity, "0",
         std::isfinite(body.angularVelocity));
}

}  // namespace

void prepareBody(const std::string& name, Transform& transform, Collider& collider, RigidBody* body) {
    mend(name, "position", transform.position, Vector2D(0.0f, 0.0f), "(0, 0)", withinPhysicsRange(transform.position));
    mend(name, "rotation", transform.rotation, 0.0f, "0", std::isfinite(transform.rotation));
    checkSize(name, collider);
    if (!body) return;
    checkBody(name, *body);
    collider.computeInertia(*body);
    if (body->isDynamic) checkInertia(name, collider, *body);
}
