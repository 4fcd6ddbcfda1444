// The narrow phase: exact tests between two colliders at two transforms.
// Every test returns a Manifold whose normal points from the first collider
// toward the second. `collide` dispatches through `collisionTable`, indexed by
// (lower type) * 2 + (higher type), swapping the pair into type order and
// negating the normal back when it had to swap. A polygon's world vertices must
// be those of its current transform (computeBounds called since it moved).
#pragma once

#include <vector>

#include "ecs/vector2d.h"

class Collider;
struct Transform;

struct Manifold {
    std::vector<Vector2D> points;  // world coordinates; at least one on a hit
    Vector2D normal{0.0f, 0.0f};   // unit, from the first collider to the second
    float depth = 0.0f;            // 0 for colliders that just touch
    bool hit = false;
};

using CollisionTest = Manifold (*)(Collider& a, const Transform& ta, Collider& b, const Transform& tb);

// Entries: 0 circle-circle, 1 circle-polygon, 2 none, 3 polygon-polygon.
extern const CollisionTest collisionTable[4];

Manifold collide(Collider& a, const Transform& ta, Collider& b, const Transform& tb);
// collide into `m`, whose point list is emptied and refilled (its storage is
// kept, so a caller can reuse one manifold's allocation).
void collideInto(Collider& a, const Transform& ta, Collider& b, const Transform& tb, Manifold& m);
Manifold collideCircles(Collider& a, const Transform& ta, Collider& b, const Transform& tb);
// a is a circle, b a polygon (read through its world vertices; tb unused).
Manifold collideCirclePolygon(Collider& a, const Transform& ta, Collider& b, const Transform& tb);
Manifold collidePolygons(Collider& a, const Transform& ta, Collider& b, const Transform& tb);

// Intersection of segments p1-p2 and q1-q2, ends included; collinear
// overlapping segments give the start of the overlap on p.
bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& q1, const Vector2D& q2,
                         Vector2D& point);
// The edge crossings of two polygons (crossings closer than 0.1 count once),
// or, when no edges cross, the single closest point of an edge to a vertex.
std::vector<Vector2D> polygonContactPoints(const std::vector<Vector2D>& a, const std::vector<Vector2D>& b);
