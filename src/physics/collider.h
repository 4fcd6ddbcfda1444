// The collider components: the abstract Collider (its type indexes the
// narrow-phase table: 0 circle, 1 polygon), CircleCollider centred on the
// entity's position, and PolygonCollider, a box kept as local vertices (relative
// to the position, before rotation, counter-clockwise) and world vertices (as
// left by the latest computeBounds). Both vertex lists always have the same
// length; they are set together by setBox. The store destroys colliders in
// place through the virtual destructor.
#pragma once

#include <vector>

#include "ecs/vector2d.h"
#include "physics/bounding_box.h"

struct RigidBody;
struct Transform;

enum ColliderType : int { COLLIDER_CIRCLE = 0, COLLIDER_POLYGON = 1 };

class Collider {
public:
    explicit Collider(int colliderType) : type(colliderType) {}
    Collider(const Collider&) = default;
    Collider(Collider&&) = default;
    Collider& operator=(const Collider&) = default;
    Collider& operator=(Collider&&) = default;
    virtual ~Collider();

    // Sets the body's inertia and inverse inertia from its mass and this shape.
    virtual void computeInertia(RigidBody& body) = 0;
    // The shape's axis-aligned box at the transform (a polygon also refreshes
    // its world vertices).
    virtual BoundingBox computeBounds(const Transform& transform) = 0;

    int type = COLLIDER_CIRCLE;
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(COLLIDER_CIRCLE) {}
    explicit CircleCollider(float r) : Collider(COLLIDER_CIRCLE), radius(r) {}

    void computeInertia(RigidBody& body) override;
    BoundingBox computeBounds(const Transform& transform) override;

    float radius = 0.0f;
};

class PolygonCollider : public Collider {
public:
    PolygonCollider() : Collider(COLLIDER_POLYGON) {}
    // A box of the given full width and height.
    explicit PolygonCollider(const Vector2D& size);

    void computeInertia(RigidBody& body) override;
    BoundingBox computeBounds(const Transform& transform) override;

    // scale = (2 hw, 2 hh); both vertex lists = the four corners
    // (-hw,-hh), (hw,-hh), (hw,hh), (-hw,hh).
    void setBox(float halfWidth, float halfHeight);

    Vector2D scale{0.0f, 0.0f};  // full width and height of the box
    std::vector<Vector2D> worldVertices;
    std::vector<Vector2D> localVertices;
    bool autoInertia = true;     // stored only; the inertia is always computed
};
