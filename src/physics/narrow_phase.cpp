// Narrow-phase tests. Every comparison is deliberate: touching circles hit
// (R^2 >= d^2), a circle touching a polygon edge exactly does not (r^2 > d^2
// strictly), and among polygon axes the first smallest overlap wins. Circles
// on one centre get the normal (0, 1) and a depth of both radii.
#include "physics/narrow_phase.h"

#include <cassert>
#include <cfloat>
#include <cmath>

#include "ecs/transform.h"
#include "physics/collider.h"

namespace {

float dot(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }
// The index after i in a ring of n (no division).
size_t nextIndex(size_t i, size_t n) { return i + 1 == n ? 0 : i + 1; }
float cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

Manifold hitWith(const Vector2D& normal, const Vector2D& point, float depth) {
    Manifold m;
    m.points.push_back(point);
    m.normal = normal;
    m.depth = depth;
    m.hit = true;
    return m;
}

// Projection interval of `vertices` on axis `u`.
void project(const std::vector<Vector2D>& vertices, const Vector2D& u, float& lo, float& hi) {
    lo = hi = dot(vertices[0], u);
    for (size_t i = 1; i < vertices.size(); ++i) {
        const float p = dot(vertices[i], u);
        if (p < lo) lo = p;
        else if (p > hi) hi = p;
    }
}

// False for a zero-length edge, which has no defined closest point.
bool closestOnSegment(const Vector2D& p, const Vector2D& q0, const Vector2D& q1, Vector2D& q) {
    const Vector2D e = q1 - q0;
    const float ee = dot(e, e);
    if (ee == 0.0f) return false;
    const float t = dot(p - q0, e) / ee;
    q = t < 0.0f ? q0 : (t > 1.0f ? q1 : q0 + e * t);
    return true;
}

// Closest edge point of `edges` to any vertex of `vertices`, improving `best`.
void closestVertexEdge(const std::vector<Vector2D>& vertices, const std::vector<Vector2D>& edges, float& best,
                       std::vector<Vector2D>& out) {
    const size_t n = edges.size();
    for (const Vector2D& p : vertices) {
        for (size_t j = 0; j < n; ++j) {
            Vector2D q;
            if (!closestOnSegment(p, edges[j], edges[nextIndex(j, n)], q)) continue;
            const Vector2D d = q - p;
            const float d2 = dot(d, d);
            if (d2 < best) {
                best = d2;
                out.assign(1, q);
            }
        }
    }
}

}  // namespace

const CollisionTest collisionTable[4] = {collideCircles, collideCirclePolygon, nullptr, collidePolygons};

Manifold collide(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    assert(a.type >= 0 && a.type <= 1 && b.type >= 0 && b.type <= 1);
    if (a.type <= b.type) {
        const CollisionTest test = collisionTable[a.type * 2 + b.type];
        return test ? test(a, ta, b, tb) : Manifold{};
    }
    const CollisionTest test = collisionTable[b.type * 2 + a.type];
    if (!test) return Manifold{};
    Manifold m = test(b, tb, a, ta);
    m.normal = Vector2D(-m.normal.x, -m.normal.y);
    return m;
}

Manifold collideCircles(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    const float ra = static_cast<CircleCollider&>(a).radius;
    const float rb = static_cast<CircleCollider&>(b).radius;
    const Vector2D d = tb.position - ta.position;
    const float r = ra + rb;
    const float d2 = dot(d, d);
    if (r * r < d2) return Manifold{};
    const float dist = std::sqrt(d2);
    // Circles on one centre have no direction between them: they are pushed
    // apart along +y by the whole of both radii.
    const Vector2D n = dist != 0.0f ? Vector2D(d.x / dist, d.y / dist) : Vector2D(0.0f, 1.0f);
    return hitWith(n, ta.position + n * ra, r - dist);
}

Manifold collideCirclePolygon(Collider& a, const Transform& ta, Collider& b, const Transform&) {
    const float r = static_cast<CircleCollider&>(a).radius;
    const std::vector<Vector2D>& v = static_cast<PolygonCollider&>(b).worldVertices;
    const Vector2D ctr = ta.position;
    const float r2 = r * r;
    const size_t k = v.size();
    for (size_t j = 0; j < k; ++j) {
        const Vector2D e = v[nextIndex(j, k)] - v[j];
        const float ee = dot(e, e);
        if (ee == 0.0f) continue;  // a zero-length edge never hits
        const float t = dot(ctr - v[j], e) / ee;
        if (t < 0.0f || t > 1.0f) continue;
        const Vector2D q = v[j] + e * t;
        const Vector2D dq = ctr - q;
        const float d2 = dot(dq, dq);
        if (r2 > d2 && d2 < FLT_MAX) {
            const float len = std::sqrt(ee);
            return hitWith(Vector2D(-e.y / len, e.x / len), q, r - std::sqrt(d2));
        }
    }
    for (size_t i = 0; i < k; ++i) {
        const Vector2D dv = ctr - v[i];
        const float d2 = dot(dv, dv);
        if (r2 > d2 && d2 < FLT_MAX) {
            const float dist = std::sqrt(d2);
            const Vector2D toVertex = v[i] - ctr;
            const Vector2D n = dist != 0.0f ? Vector2D(toVertex.x / dist, toVertex.y / dist) : Vector2D();
            return hitWith(n, v[i], r - dist);
        }
    }
    return Manifold{};
}

Manifold collidePolygons(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    const std::vector<Vector2D>& va = static_cast<PolygonCollider&>(a).worldVertices;
    const std::vector<Vector2D>& vb = static_cast<PolygonCollider&>(b).worldVertices;
    if (va.empty() || vb.empty()) return Manifold{};
    float best = FLT_MAX;
    Vector2D axis(0.0f, 0.0f);
    for (const std::vector<Vector2D>* poly : {&va, &vb}) {
        const size_t n = poly->size();
        for (size_t j = 0; j < n; ++j) {
            const Vector2D e = (*poly)[nextIndex(j, n)] - (*poly)[j];
            const float len = std::sqrt(dot(e, e));
            const Vector2D u = len != 0.0f ? Vector2D(-e.y / len, e.x / len) : Vector2D(0.0f, 0.0f);
            float minA, maxA, minB, maxB;
            project(va, u, minA, maxA);
            project(vb, u, minB, maxB);
            const float overlap = std::fmin(maxA, maxB) - std::fmax(minA, minB);
            if (overlap < 0.0f) return Manifold{};
            if (overlap < best) {
                best = overlap;
                axis = u;
            }
        }
    }
    if (dot(tb.position - ta.position, axis) < 0.0f) axis = Vector2D(-axis.x, -axis.y);
    Manifold m;
    m.points = polygonContactPoints(va, vb);
    m.normal = axis;
    m.depth = best;
    m.hit = true;
    return m;
}

bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& q1, const Vector2D& q2,
                         Vector2D& point) {
    const Vector2D r = p2 - p1;
    const Vector2D s = q2 - q1;
    const Vector2D w = q1 - p1;
    const float denom = cross(r, s);
    const float num = cross(w, r);
    if (std::fabs(denom) < 1e-5f) {
        if (std::fabs(num) >= 1e-5f) return false;
        const float rr = dot(r, r);
        if (rr == 0.0f) return false;  // a point, not a segment
        const float t0 = dot(w, r) / rr;
        const float t1 = t0 + dot(s, r) / rr;
        if (!((t0 < 1.0f && t1 > 0.0f) || (t1 < 1.0f && t0 > 0.0f))) return false;
        float t = t0 < 1.0f ? t0 : 1.0f;
        t = std::fmax(t, 0.0f);
        point = p1 + r * t;
        return true;
    }
    const float t = cross(w, s) / denom;
    const float u = num / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    point = p1 + r * t;
    return true;
}

std::vector<Vector2D> polygonContactPoints(const std::vector<Vector2D>& a, const std::vector<Vector2D>& b) {
    std::vector<Vector2D> points;
    points.reserve(4);
    const size_t na = a.size();
    const size_t nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        for (size_t j = 0; j < nb; ++j) {
            Vector2D p;
            if (!segmentIntersection(a[i], a[nextIndex(i, na)], b[j], b[nextIndex(j, nb)], p)) continue;
            bool near = false;
            for (const Vector2D& q : points) {
                const Vector2D d = q - p;
                if (dot(d, d) < 0.01f) {
                    near = true;
                    break;
                }
            }
            if (!near) points.push_back(p);
        }
    }
    if (!points.empty()) return points;
    float best = FLT_MAX;
    closestVertexEdge(a, b, best, points);
    closestVertexEdge(b, a, best, points);
    return points;
}
