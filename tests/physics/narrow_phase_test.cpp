// Narrow phase: the circle, circle-polygon and polygon tests with their
// touching, separated and contained cases, the dispatch's normal reversal,
// segment intersection and the merging of contact points; collider bounds and
// inertia.
#include <gtest/gtest.h>

#include <cmath>

#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/narrow_phase.h"
#include "physics/rigid_body.h"
#include "platform/angle.h"

namespace {

// The transform's other fields stay as its default constructor leaves them; only position and
// rotation are set here.
Transform at(float x, float y, float rotation = 0.0f) {
    Transform t;
    t.position = Vector2D(x, y);
    t.rotation = rotation;
    return t;
}

// Bounds are computed with the same transform the test later hands to collide, so the polygon's
// world vertices already sit where the shape is being tested.
PolygonCollider boxAt(float halfW, float halfH, const Transform& t) {
    PolygonCollider p;
    p.setBox(halfW, halfH);
    p.computeBounds(t);
    return p;
}

void expectVec(const Vector2D& v, float x, float y, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
}

struct Expected {
    bool hit;
    float nx, ny, depth;
    std::vector<Vector2D> points;
};

// Hit and point count are asserted first, so a wrong count stops the case before points are
// indexed. A miss is expected to leave a zero normal, zero depth and no points.
void expectManifold(const Manifold& m, const Expected& e, const char* name) {
    ASSERT_EQ(m.hit, e.hit) << name;
    EXPECT_FLOAT_EQ(m.normal.x, e.nx) << name;
    EXPECT_FLOAT_EQ(m.normal.y, e.ny) << name;
    EXPECT_NEAR(m.depth, e.depth, 1e-6f) << name;
    ASSERT_EQ(m.points.size(), e.points.size()) << name;
    for (size_t i = 0; i < e.points.size(); ++i) expectVec(m.points[i], e.points[i].x, e.points[i].y, name);
}

}  // namespace

TEST(NarrowPhase, CircleAgainstCircle) {
    struct Case {
        const char* name;
        float ra, xa, ya, rb, xb, yb;
        Expected e;
    };
    // The normal points from a to b, and the point is a's centre moved by a's radius along it. For
    // "overlapping", the centres are 2 apart against radii summing to 3, giving depth 1 and the
    // point (0, 1). Touching at exactly the sum of the radii still counts as a hit with depth 0.
    const Case cases[] = {
        {"touching", 1, 0, 0, 1, 2, 0, {true, 1, 0, 0, {Vector2D(1, 0)}}},
        {"overlapping", 1, 0, 0, 2, 0, 2, {true, 0, 1, 1, {Vector2D(0, 1)}}},
        {"separated", 1, 0, 0, 1, 2.01f, 0, {false, 0, 0, 0, {}}},
        // No direction between them: pushed apart along +y by both radii.
        {"same centre", 1, 3, 4, 2, 3, 4, {true, 0, 1, 3, {Vector2D(3, 5)}}},
        {"contained", 5, 0, 0, 1, -1, 0, {true, -1, 0, 5, {Vector2D(-5, 0)}}},
    };
    for (const Case& c : cases) {
        CircleCollider a(c.ra), b(c.rb);
        expectManifold(collide(a, at(c.xa, c.ya), b, at(c.xb, c.yb)), c.e, c.name);
    }
}

TEST(NarrowPhase, CircleAgainstPolygon) {
    const Transform origin = at(0, 0);
    struct Case {
        const char* name;
        float r, x, y;
        Expected e;  // circle first
    };
    // Unlike two circles, a circle whose distance to an edge equals its radius is a miss, and so
    // is one whose centre lies inside the box. At the corner, depth is the radius minus the corner
    // distance, sqrt(0.5).
    const Case cases[] = {
        {"through the top edge", 1, 0, 1.5f, {true, 0, -1, 0.5f, {Vector2D(0, 1)}}},
        {"through the right edge", 1, 1.75f, 0.5f, {true, -1, 0, 0.25f, {Vector2D(1, 0.5f)}}},
        {"exactly touching an edge", 1, 0, 2, {false, 0, 0, 0, {}}},
        {"at a corner", 1, 1.5f, 1.5f,
         {true, -std::sqrt(0.5f), -std::sqrt(0.5f), 1 - std::sqrt(0.5f), {Vector2D(1, 1)}}},
        {"separated", 1, 3, 3, {false, 0, 0, 0, {}}},
        {"centre deep inside", 0.5f, 0, 0, {false, 0, 0, 0, {}}},
    };
    for (const Case& c : cases) {
        CircleCollider circle(c.r);
        PolygonCollider poly = boxAt(1, 1, origin);
        expectManifold(collide(circle, at(c.x, c.y), poly, origin), c.e, c.name);
        // Polygon first: the same contact with the normal reversed.
        Expected reversed = c.e;
        // Only a hit's normal is flipped. A miss expects the zero normal in both orders, and depth
        // and points are the same either way.
        reversed.nx = c.e.hit ? -c.e.nx : 0.0f;
        reversed.ny = c.e.hit ? -c.e.ny : 0.0f;
        expectManifold(collide(poly, origin, circle, at(c.x, c.y)), reversed, c.name);
    }
}

TEST(NarrowPhase, PolygonAgainstPolygon) {
    struct Case {
        const char* name;
        float hwA, hhA, xA, yA, hwB, hhB, xB, yB;
        Expected e;
    };
    // For "overlapping corner", the x overlap is 0.5 against 1.5 in y, so the normal is +x with
    // depth 0.5. The points are where A's right edge meets B's bottom edge, (1, -0.5), and where
    // A's top edge meets B's left edge, (0.5, 1).
    const Case cases[] = {
        {"overlapping corner", 1, 1, 0, 0, 1, 1, 1.5f, 0.5f,
         {true, 1, 0, 0.5f, {Vector2D(1, -0.5f), Vector2D(0.5f, 1)}}},
        {"contained", 2, 2, 0, 0, 0.5f, 0.5f, 0.2f, 0.1f, {true, 0, 1, 1, {Vector2D(2, -0.4f)}}},
        {"separated", 1, 1, 0, 0, 1, 1, 2.5f, 0, {false, 0, 0, 0, {}}},
        {"touching side by side", 1, 1, 0, 0, 1, 1, 2, 0,
         {true, 1, 0, 0, {Vector2D(1, -1), Vector2D(1, 1)}}},
    };
    for (const Case& c : cases) {
        const Transform ta = at(c.xA, c.yA), tb = at(c.xB, c.yB);
        PolygonCollider a = boxAt(c.hwA, c.hhA, ta), b = boxAt(c.hwB, c.hhB, tb);
        expectManifold(collide(a, ta, b, tb), c.e, c.name);
    }
}

TEST(NarrowPhase, SegmentIntersection) {
    struct Case {
        const char* name;
        Vector2D p1, p2, q1, q2;
        bool hit;
        Vector2D point;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, {1, 0}},
        {"ends meeting", {0, 0}, {2, 0}, {2, 0}, {2, 3}, true, {2, 0}},
        {"short of each other", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
        {"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, {1, 0}},
        {"collinear q covering p's start", {1, 0}, {3, 0}, {0, 0}, {2, 0}, true, {1, 0}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, {}},
        {"collinear end to end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // Starting from (-9, -9) proves a hit writes the point. On a miss only the return value is
        // checked.
        Vector2D p(-9, -9);
        ASSERT_EQ(segmentIntersection(c.p1, c.p2, c.q1, c.q2, p), c.hit) << c.name;
        // For collinear overlaps the expected point is the start of the shared stretch along p: q1
        // in the first such case, p1 in the second.
        if (c.hit) expectVec(p, c.point.x, c.point.y, c.name);
    }
}

TEST(NarrowPhase, CrossingsCloserThanATenthCountOnce) {
    // Two edges of b cross the top edge of a 0.05 apart: one point survives.
    const std::vector<Vector2D> a = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    const std::vector<Vector2D> b = {{2, 1}, {2.05f, 3}, {1.9f, 3}};
    // Two edges of b cross y = 2, at x = 2.025 and x = 1.95, under a tenth apart. b's top edge
    // lies above a.
    const std::vector<Vector2D> points = polygonContactPoints(a, b);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].y, 2.0f, 1e-6f);
    // 0.2 apart: both kept.
    const std::vector<Vector2D> wide = {{2, 1}, {2.2f, 3}, {1.8f, 3}};
    // Here the crossings fall at x = 2.1 and x = 1.9.
    EXPECT_EQ(polygonContactPoints(a, wide).size(), 2u);
}

TEST(Colliders, PolygonBoundsFollowRotationAndScale) {
    PolygonCollider p;
    p.setBox(2, 1);  // 4 wide, 2 high
    // A quarter turn swaps the sides. The 4-by-2 box becomes 2 wide and 4 high around (10, 20), so
    // minX = 10 - 1 and maxY = 20 + 2.
    BoundingBox b = p.computeBounds(at(10, 20, kPi / 2));
    EXPECT_NEAR(b.width, 2.0f, 1e-5f);
    EXPECT_NEAR(b.height, 4.0f, 1e-5f);
    EXPECT_NEAR(b.minX, 9.0f, 1e-5f);
    EXPECT_NEAR(b.maxY, 22.0f, 1e-5f);
    ASSERT_EQ(p.worldVertices.size(), 4u);
    EXPECT_NEAR(p.worldVertices[0].x, 11.0f, 1e-5f);  // (-2,-1) turned a quarter
    EXPECT_NEAR(p.worldVertices[0].y, 18.0f, 1e-5f);

    PolygonCollider square;
    square.setBox(1, 1);
    // An eighth turn of a 2-by-2 square spans its diagonal, 2·sqrt(2), in both directions.
    b = square.computeBounds(at(0, 0, 0.7853982f));
    EXPECT_NEAR(b.width, 2.828427f, 1e-5f);
    EXPECT_NEAR(b.height, 2.828427f, 1e-5f);

    // Changing scale alone keeps the vertices but moves the bounds.
    square.scale = Vector2D(6, 4);
    b = square.computeBounds(at(0, 0));
    // The width equals scale.x itself, not the 2-wide box multiplied by 6.
    EXPECT_EQ(b.width, 6.0f);
    EXPECT_EQ(b.height, 4.0f);
    expectVec(square.worldVertices[2], 1, 1, "unchanged corner");
}

TEST(Colliders, EmptyPolygonBuildsItsBoxFromScale) {
    PolygonCollider p;
    p.scale = Vector2D(4, 2);
    p.computeBounds(at(1, 1));
    ASSERT_EQ(p.localVertices.size(), 4u);
    // The vertices run (-,-), (+,-), (+,+), (-,+), so world vertex 2 is the high corner (2, 1)
    // moved by the position (1, 1).
    expectVec(p.localVertices[0], -2, -1, "local 0");
    expectVec(p.worldVertices[2], 3, 2, "world 2");
}

TEST(Colliders, SetBoxAndSizeConstructor) {
    PolygonCollider p(Vector2D(3, 5));
    EXPECT_EQ(p.type, 1);
    expectVec(p.scale, 3, 5, "scale");
    const Vector2D corners[4] = {{-1.5f, -2.5f}, {1.5f, -2.5f}, {1.5f, 2.5f}, {-1.5f, 2.5f}};
    for (int i = 0; i < 4; ++i) {
        expectVec(p.localVertices[i], corners[i].x, corners[i].y, "local");
        // Before any computeBounds, the world vertices equal the local ones.
        expectVec(p.worldVertices[i], corners[i].x, corners[i].y, "world");
    }
    EXPECT_EQ(CircleCollider().type, 0);
    EXPECT_EQ(CircleCollider().radius, 0.0f);
}

TEST(Colliders, CircleBounds) {
    CircleCollider c(2);
    const BoundingBox b = c.computeBounds(at(1, -1));
    EXPECT_EQ(b.minX, -1.0f);
    EXPECT_EQ(b.maxX, 3.0f);
    EXPECT_EQ(b.minY, -3.0f);
    EXPECT_EQ(b.maxY, 1.0f);
    EXPECT_EQ(b.width, 4.0f);
}

TEST(Colliders, Inertia) {
    RigidBody body;
    body.mass = 2;
    CircleCollider(3).computeInertia(body);
    // For mass 2 and radius 3: 0.5 · 2 · 3² = 9.
    EXPECT_EQ(body.inertia, 9.0f);
    EXPECT_EQ(body.inverseInertia, 1.0f / 9.0f);

    PolygonCollider box(Vector2D(2, 4));
    box.computeInertia(body);
    // (2² + 4²) · mass · 0.0833.
    EXPECT_FLOAT_EQ(body.inertia, 20.0f * 2.0f * 0.0833f);

    body.mass = 0;
    CircleCollider(3).computeInertia(body);
    EXPECT_EQ(body.inertia, 0.0f);
    // With zero mass, both inertia and its inverse are zero rather than the inverse being a
    // division by zero.
    EXPECT_EQ(body.inverseInertia, 0.0f);
}
