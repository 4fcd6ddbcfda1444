// Collider shapes: inertia, bounds and the box vertices of PolygonCollider.
// A polygon's world vertices are refreshed by computeBounds; its local
// vertices are built from `scale` only when empty (resizing goes through
// setBox). A polygon's box comes from `scale` and the rotation, not from the
// vertices.
#include "physics/collider.h"

#include <cmath>

#include "ecs/transform.h"
#include "physics/rigid_body.h"

namespace {

void setInertia(RigidBody& body, float inertia) {
    body.inertia = inertia;
    body.inverseInertia = inertia != 0.0f ? 1.0f / inertia : 0.0f;
}

}  // namespace

Collider::~Collider() = default;

void CircleCollider::computeInertia(RigidBody& body) {
    setInertia(body, body.mass * 0.5f * radius * radius);
}

BoundingBox CircleCollider::computeBounds(const Transform& transform) {
    BoundingBox box;
    box.minX = transform.position.x - radius;
    box.maxX = box.minX + 2.0f * radius;
    box.minY = transform.position.y - radius;
    box.maxY = box.minY + 2.0f * radius;
    box.width = 2.0f * radius;
    box.height = 2.0f * radius;
    return box;
}

PolygonCollider::PolygonCollider(const Vector2D& size) : Collider(COLLIDER_POLYGON), scale(size) {
    setBox(size.x / 2.0f, size.y / 2.0f);
}

void PolygonCollider::computeInertia(RigidBody& body) {
    // The factor is 0.0833, a little below 1/12, on purpose.
    setInertia(body, (scale.x * scale.x + scale.y * scale.y) * (body.mass * 0.0833f));
}

BoundingBox PolygonCollider::computeBounds(const Transform& transform) {
    const float cs = std::cos(transform.rotation);
    const float sn = std::sin(transform.rotation);
    const float x = transform.position.x;
    const float y = transform.position.y;
    if (localVertices.empty()) setBox(scale.x * 0.5f, scale.y * 0.5f);
    worldVertices.resize(localVertices.size());
    for (size_t i = 0; i < localVertices.size(); ++i) {
        const Vector2D& l = localVertices[i];
        worldVertices[i] = Vector2D(cs * l.x - sn * l.y + x, cs * l.y + sn * l.x + y);
    }
    BoundingBox box;
    box.width = std::fabs(cs * scale.x) + std::fabs(sn * scale.y);
    box.height = std::fabs(sn * scale.x) + std::fabs(cs * scale.y);
    box.minX = x - box.width * 0.5f;
    box.minY = y - box.height * 0.5f;
    box.maxX = box.minX + box.width;
    box.maxY = box.minY + box.height;
    return box;
}

void PolygonCollider::setBox(float halfWidth, float halfHeight) {
    scale = Vector2D(2.0f * halfWidth, 2.0f * halfHeight);
    localVertices = {Vector2D(-halfWidth, -halfHeight), Vector2D(halfWidth, -halfHeight),
                     Vector2D(halfWidth, halfHeight), Vector2D(-halfWidth, halfHeight)};
    worldVertices = localVertices;
}
