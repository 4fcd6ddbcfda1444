// Narrow-phase tests. Every comparison is deliberate: touching circles hit
// (R^2 >= d^2), a circle touching a polygon edge exactly does not (r^2 > d^2
// strictly), and among polygon axes the first smallest overlap wins. Circles
// on one centre get the normal (0, 1) and a depth of both radii.
#include "physics/narrow_phase.h"

#include <cassert>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "ecs/transform.h"
#include "physics/collider.h"

namespace {

float dot(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }
float cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

// std::fmin and std::fmax exactly as the C library computes them for numbers
// (the first argument only when strictly smaller, or larger, so of two zeros
// the second is returned), inline; NaNs go to the library.
float minOf(float a, float b) { return (a == a && b == b) ? (a < b ? a : b) : std::fmin(a, b); }
float maxOf(float a, float b) { return (a == a && b == b) ? (a > b ? a : b) : std::fmax(a, b); }

void hitWith(Manifold& m, const Vector2D& normal, const Vector2D& point, float depth) {
    m.points.push_back(point);
    m.normal = normal;
    m.depth = depth;
    m.hit = true;
}

// Projection interval of the n vertices on axis `u`.
void project(const Vector2D* v, size_t n, const Vector2D& u, float& lo, float& hi) {
    lo = hi = dot(v[0], u);
    for (size_t i = 1; i < n; ++i) {
        const float p = dot(v[i], u);
        if (p < lo) lo = p;
        else if (p > hi) hi = p;
    }
}

#if defined(__SSE2__)
// The four vertices of a box, x and y apart, for projecting all four at once.
struct Corners {
    __m128 x, y;
};

Corners cornersOf(const Vector2D* v) {
    static_assert(sizeof(Vector2D) == 2 * sizeof(float), "vertices lie x, y, x, y");
    const __m128 first = _mm_loadu_ps(&v[0].x);
    const __m128 second = _mm_loadu_ps(&v[2].x);
    return Corners{_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)),
                   _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))};
}

// project() of four vertices: the same products and sums, and of equal
// values the earliest vertex's, as the sequential scan keeps (min and max
// below keep their second operand on a tie). False when a projection is NaN,
// which the sequential scan treats apart.
bool projectCorners(const Corners& c, const Vector2D& u, float& lo, float& hi) {
    const __m128 p = _mm_add_ps(_mm_mul_ps(c.x, _mm_set1_ps(u.x)), _mm_mul_ps(c.y, _mm_set1_ps(u.y)));
    if (_mm_movemask_ps(_mm_cmpunord_ps(p, p)) != 0) return false;
    const __m128 swapped = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 3, 0, 1));  // later vertex first
    const __m128 lows = _mm_min_ps(swapped, p);
    const __m128 highs = _mm_max_ps(swapped, p);
    lo = _mm_cvtss_f32(_mm_min_ps(_mm_movehl_ps(lows, lows), lows));
    hi = _mm_cvtss_f32(_mm_max_ps(_mm_movehl_ps(highs, highs), highs));
    return true;
}
#endif

// The vertex sets of both polygons; boxes are also kept as corner vectors.
struct Shapes {
    const Vector2D* a;
    size_t na;
    const Vector2D* b;
    size_t nb;
#if defined(__SSE2__)
    bool corners = false;  // both have four vertices
    Corners ca{}, cb{};
#endif
};

__attribute__((always_inline)) inline void projectBoth(const Shapes& s, const Vector2D& u, float& minA, float& maxA,
                                                       float& minB, float& maxB) {
#if defined(__SSE2__)
    if (s.corners && projectCorners(s.ca, u, minA, maxA) && projectCorners(s.cb, u, minB, maxB)) return;
#endif
    project(s.a, s.na, u, minA, maxA);
    project(s.b, s.nb, u, minB, maxB);
}

// False when axis u separates the polygons; else a smaller overlap than
// `best` replaces it and its axis.
__attribute__((always_inline)) inline bool overlapOnAxis(const Shapes& s, const Vector2D& u, float& best,
                                                         Vector2D& axis) {
    float minA, maxA, minB, maxB;
    projectBoth(s, u, minA, maxA, minB, maxB);
    const float overlap = minOf(maxA, maxB) - maxOf(minA, minB);
    if (overlap < 0.0f) return false;
    if (overlap < best) {
        best = overlap;
        axis = u;
    }
    return true;
}

// The edge normals of `edges` as separating-axis candidates for both
// polygons: false when one separates them, else the first smallest overlap so
// far is kept in best and axis.
bool overlapOnEdgeNormals(const Vector2D* edges, size_t ne, const Shapes& s, float& best, Vector2D& axis) {
#if defined(__SSE2__)
    if (ne == 4) {
        // The four edge normals at once: the same operations as below.
        const Corners c = cornersOf(edges);
        const __m128 ex = _mm_sub_ps(_mm_shuffle_ps(c.x, c.x, _MM_SHUFFLE(0, 3, 2, 1)), c.x);
        const __m128 ey = _mm_sub_ps(_mm_shuffle_ps(c.y, c.y, _MM_SHUFFLE(0, 3, 2, 1)), c.y);
        const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
        const __m128 defined = _mm_cmpneq_ps(len, _mm_setzero_ps());
        alignas(16) float ux[4], uy[4];
        _mm_store_ps(ux, _mm_and_ps(defined, _mm_div_ps(_mm_xor_ps(ey, _mm_set1_ps(-0.0f)), len)));
        _mm_store_ps(uy, _mm_and_ps(defined, _mm_div_ps(ex, len)));
        for (size_t j = 0; j < 4; ++j)
            if (!overlapOnAxis(s, Vector2D(ux[j], uy[j]), best, axis)) return false;
        return true;
    }
#endif
    for (size_t j = 0; j < ne; ++j) {
        const Vector2D e = edges[j + 1 == ne ? 0 : j + 1] - edges[j];
        const float len = std::sqrt(dot(e, e));
        const Vector2D u = len != 0.0f ? Vector2D(-e.y / len, e.x / len) : Vector2D(0.0f, 0.0f);
        if (!overlapOnAxis(s, u, best, axis)) return false;
    }
    return true;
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
void closestVertexEdge(const Vector2D* vertices, size_t nv, const Vector2D* edges, size_t n, float& best,
                       std::vector<Vector2D>& out) {
    for (size_t i = 0; i < nv; ++i) {
        const Vector2D& p = vertices[i];
        for (size_t j = 0; j < n; ++j) {
            Vector2D q;
            if (!closestOnSegment(p, edges[j], edges[j + 1 == n ? 0 : j + 1], q)) continue;
            const Vector2D d = q - p;
            const float d2 = dot(d, d);
            if (d2 < best) {
                best = d2;
                out.assign(1, q);
            }
        }
    }
}

// Segment intersection with the segments' direction vectors r = p2 - p1 and
// s = q2 - q1 already computed.
bool crossing(const Vector2D& p1, const Vector2D& r, const Vector2D& q1, const Vector2D& s, Vector2D& point) {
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
        t = maxOf(t, 0.0f);
        point = p1 + r * t;
        return true;
    }
    const float t = cross(w, s) / denom;
    if (t < 0.0f || t > 1.0f) return false;
    const float u = num / denom;
    if (u < 0.0f || u > 1.0f) return false;
    point = p1 + r * t;
    return true;
}

// Adds p unless a point already listed lies closer than 0.1.
void addDistinct(const Vector2D& p, std::vector<Vector2D>& points) {
    for (const Vector2D& q : points) {
        const Vector2D d = q - p;
        if (dot(d, d) < 0.01f) return;
    }
    points.push_back(p);
}

#if defined(__SSE2__)
// The edges of a box (start and direction, x and y apart) for crossing one
// edge with all four at once.
struct Edges {
    __m128 x, y, dx, dy;
};

Edges edgesOf(const Vector2D* b) {
    const Corners c = cornersOf(b);
    const __m128 nextX = _mm_shuffle_ps(c.x, c.x, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 nextY = _mm_shuffle_ps(c.y, c.y, _MM_SHUFFLE(0, 3, 2, 1));
    return Edges{c.x, c.y, _mm_sub_ps(nextX, c.x), _mm_sub_ps(nextY, c.y)};
}

// crossing() of edge p1 + r against the four edges, in edge order: the same
// float operations lane by lane. A nearly parallel pair goes to crossing()
// itself.
void crossFour(const Vector2D& p1, const Vector2D& r, const Vector2D* b, const Edges& e,
               std::vector<Vector2D>& points) {
    const __m128 rx = _mm_set1_ps(r.x), ry = _mm_set1_ps(r.y);
    const __m128 wx = _mm_sub_ps(e.x, _mm_set1_ps(p1.x));
    const __m128 wy = _mm_sub_ps(e.y, _mm_set1_ps(p1.y));
    const __m128 denom = _mm_sub_ps(_mm_mul_ps(rx, e.dy), _mm_mul_ps(ry, e.dx));
    const __m128 num = _mm_sub_ps(_mm_mul_ps(wx, ry), _mm_mul_ps(wy, rx));
    const __m128 t = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(wx, e.dy), _mm_mul_ps(wy, e.dx)), denom);
    const __m128 u = _mm_div_ps(num, denom);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 absDenom = _mm_andnot_ps(_mm_set1_ps(-0.0f), denom);
    const int parallel = _mm_movemask_ps(_mm_cmplt_ps(absDenom, _mm_set1_ps(1e-5f)));
    // Outside [0, 1] as the scalar test sees it: a NaN is not outside.
    const __m128 outside = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(t, zero), _mm_cmpgt_ps(t, one)),
                                     _mm_or_ps(_mm_cmplt_ps(u, zero), _mm_cmpgt_ps(u, one)));
    const int hits = ~_mm_movemask_ps(outside) & 0xF & ~parallel;
    if (hits == 0 && parallel == 0) return;
    alignas(16) float px[4], py[4];
    _mm_store_ps(px, _mm_add_ps(_mm_set1_ps(p1.x), _mm_mul_ps(rx, t)));
    _mm_store_ps(py, _mm_add_ps(_mm_set1_ps(p1.y), _mm_mul_ps(ry, t)));
    for (int j = 0; j < 4; ++j) {
        if (parallel >> j & 1) {
            Vector2D p;
            const Vector2D s = b[j == 3 ? 0 : j + 1] - b[j];
            if (crossing(p1, r, b[j], s, p)) addDistinct(p, points);
        } else if (hits >> j & 1) {
            addDistinct(Vector2D(px[j], py[j]), points);
        }
    }
}
#endif

// polygonContactPoints into `points` (emptied first; its storage is reused).
void contactPoints(const Vector2D* a, size_t na, const Vector2D* b, size_t nb, std::vector<Vector2D>& points) {
    points.clear();
#if defined(__SSE2__)
    if (nb == 4) {
        const Edges edges = edgesOf(b);
        for (size_t i = 0; i < na; ++i) crossFour(a[i], a[i + 1 == na ? 0 : i + 1] - a[i], b, edges, points);
        if (!points.empty()) return;
        float best = FLT_MAX;
        closestVertexEdge(a, na, b, nb, best, points);
        closestVertexEdge(b, nb, a, na, best, points);
        return;
    }
#endif
    constexpr size_t kKept = 8;
    Vector2D sides[kKept];  // b's edge vectors, for the usual small polygons
    const bool keep = nb <= kKept;
    if (keep)
        for (size_t j = 0; j < nb; ++j) sides[j] = b[j + 1 == nb ? 0 : j + 1] - b[j];
    for (size_t i = 0; i < na; ++i) {
        const Vector2D& p1 = a[i];
        const Vector2D r = a[i + 1 == na ? 0 : i + 1] - p1;
        for (size_t j = 0; j < nb; ++j) {
            const Vector2D s = keep ? sides[j] : b[j + 1 == nb ? 0 : j + 1] - b[j];
            Vector2D p;
            if (crossing(p1, r, b[j], s, p)) addDistinct(p, points);
        }
    }
    if (!points.empty()) return;
    float best = FLT_MAX;
    closestVertexEdge(a, na, b, nb, best, points);
    closestVertexEdge(b, nb, a, na, best, points);
}

void circlesInto(Collider& a, const Transform& ta, Collider& b, const Transform& tb, Manifold& m) {
    const float ra = static_cast<CircleCollider&>(a).radius;
    const float rb = static_cast<CircleCollider&>(b).radius;
    const Vector2D d = tb.position - ta.position;
    const float r = ra + rb;
    const float d2 = dot(d, d);
    if (r * r < d2) return;
    const float dist = std::sqrt(d2);
    // Circles on one centre have no direction between them: they are pushed
    // apart along +y by the whole of both radii.
    const Vector2D n = dist != 0.0f ? Vector2D(d.x / dist, d.y / dist) : Vector2D(0.0f, 1.0f);
    hitWith(m, n, ta.position + n * ra, r - dist);
}

void circlePolygonInto(Collider& a, const Transform& ta, Collider& b, const Transform&, Manifold& m) {
    const float r = static_cast<CircleCollider&>(a).radius;
    const std::vector<Vector2D>& v = static_cast<PolygonCollider&>(b).worldVertices;
    const Vector2D ctr = ta.position;
    const float r2 = r * r;
    const size_t k = v.size();
    for (size_t j = 0; j < k; ++j) {
        const Vector2D e = v[j + 1 == k ? 0 : j + 1] - v[j];
        const float ee = dot(e, e);
        if (ee == 0.0f) continue;  // a zero-length edge never hits
        const float t = dot(ctr - v[j], e) / ee;
        if (t < 0.0f || t > 1.0f) continue;
        const Vector2D q = v[j] + e * t;
        const Vector2D dq = ctr - q;
        const float d2 = dot(dq, dq);
        if (r2 > d2 && d2 < FLT_MAX) {
            const float len = std::sqrt(ee);
            hitWith(m, Vector2D(-e.y / len, e.x / len), q, r - std::sqrt(d2));
            return;
        }
    }
    for (size_t i = 0; i < k; ++i) {
        const Vector2D dv = ctr - v[i];
        const float d2 = dot(dv, dv);
        if (r2 > d2 && d2 < FLT_MAX) {
            const float dist = std::sqrt(d2);
            const Vector2D toVertex = v[i] - ctr;
            const Vector2D n = dist != 0.0f ? Vector2D(toVertex.x / dist, toVertex.y / dist) : Vector2D();
            hitWith(m, n, v[i], r - dist);
            return;
        }
    }
}

void polygonsInto(Collider& a, const Transform& ta, Collider& b, const Transform& tb, Manifold& m) {
    const std::vector<Vector2D>& va = static_cast<PolygonCollider&>(a).worldVertices;
    const std::vector<Vector2D>& vb = static_cast<PolygonCollider&>(b).worldVertices;
    if (va.empty() || vb.empty()) return;
    const Vector2D* pa = va.data();
    const Vector2D* pb = vb.data();
    const size_t na = va.size(), nb = vb.size();
    float best = FLT_MAX;
    Vector2D axis(0.0f, 0.0f);
    Shapes shapes{pa, na, pb, nb};
#if defined(__SSE2__)
    shapes.corners = na == 4 && nb == 4;
    if (shapes.corners) {
        shapes.ca = cornersOf(pa);
        shapes.cb = cornersOf(pb);
    }
#endif
    if (!overlapOnEdgeNormals(pa, na, shapes, best, axis)) return;
    if (!overlapOnEdgeNormals(pb, nb, shapes, best, axis)) return;
    if (dot(tb.position - ta.position, axis) < 0.0f) axis = Vector2D(-axis.x, -axis.y);
    contactPoints(pa, na, pb, nb, m.points);
    m.normal = axis;
    m.depth = best;
    m.hit = true;
}

using TestInto = void (*)(Collider& a, const Transform& ta, Collider& b, const Transform& tb, Manifold& m);
const TestInto testsInto[4] = {circlesInto, circlePolygonInto, nullptr, polygonsInto};

template <TestInto test>
Manifold returned(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    Manifold m;
    test(a, ta, b, tb, m);
    return m;
}

}  // namespace

const CollisionTest collisionTable[4] = {returned<circlesInto>, returned<circlePolygonInto>, nullptr,
                                         returned<polygonsInto>};

void collideInto(Collider& a, const Transform& ta, Collider& b, const Transform& tb, Manifold& m) {
    assert(a.type >= 0 && a.type <= 1 && b.type >= 0 && b.type <= 1);
    m.points.clear();
    m.normal = Vector2D(0.0f, 0.0f);
    m.depth = 0.0f;
    m.hit = false;
    if (a.type <= b.type) {
        if (const TestInto test = testsInto[a.type * 2 + b.type]) test(a, ta, b, tb, m);
        return;
    }
    const TestInto test = testsInto[b.type * 2 + a.type];
    if (!test) return;
    test(b, tb, a, ta, m);
    m.normal = Vector2D(-m.normal.x, -m.normal.y);
}

Manifold collide(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    Manifold m;
    collideInto(a, ta, b, tb, m);
    return m;
}

Manifold collideCircles(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    return returned<circlesInto>(a, ta, b, tb);
}

Manifold collideCirclePolygon(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    return returned<circlePolygonInto>(a, ta, b, tb);
}

Manifold collidePolygons(Collider& a, const Transform& ta, Collider& b, const Transform& tb) {
    return returned<polygonsInto>(a, ta, b, tb);
}

bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& q1, const Vector2D& q2,
                         Vector2D& point) {
    return crossing(p1, p2 - p1, q1, q2 - q1, point);
}

std::vector<Vector2D> polygonContactPoints(const std::vector<Vector2D>& a, const std::vector<Vector2D>& b) {
    std::vector<Vector2D> points;
    points.reserve(4);
    contactPoints(a.data(), a.size(), b.data(), b.size(), points);
    return points;
}
