// Sequential impulses, one pass per substep. Each point sees the velocities
// left by the points before it; the friction direction uses the relative
// velocity taken before the point's normal impulse. After a friction impulse a
// body's angular velocity is copied to its linked entity's body, if any.
#include "physics/contact_solver.h"

#include <algorithm>
#include <cmath>

#include "ecs/ecs.h"
#include "physics/rigid_body.h"

namespace {

float dot(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }
float cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

// Velocity of the point at offset r of a body moving at v and turning at w.
Vector2D pointVelocity(const Vector2D& v, float w, const Vector2D& r) {
    return v + Vector2D(-w * r.y, w * r.x);
}

void copySpinToLinked(const RigidBody& body, ECS& store) {
    if (body.linkedEntity == -1) return;
    if (RigidBody* linked = store.GetComponent<RigidBody>(static_cast<unsigned>(body.linkedEntity)))
        linked->angularVelocity = body.angularVelocity;
}

void holdIfStatic(RigidBody& body) {
    if (body.isDynamic) return;
    body.velocity = Vector2D(0.0f, 0.0f);
    body.angularVelocity = 0.0f;
}

struct PairTerms {
    float mA, mB, iA, iB;
    ECS& store;
};

float effectiveMass(const PairTerms& k, const Vector2D& rA, const Vector2D& rB, const Vector2D& dir) {
    const float ra = cross(rA, dir);
    const float rb = cross(rB, dir);
    return ra * ra * k.iA + (k.mA + k.mB) + rb * rb * k.iB;
}

// Applies impulse `impulse` at offsets rA, rB: subtracted from a, added to b.
void applyImpulse(RigidBody& a, RigidBody& b, const PairTerms& k, const Vector2D& rA, const Vector2D& rB,
                  const Vector2D& impulse, bool copySpin) {
    a.velocity -= impulse * k.mA;
    if (!a.fixedRotation) {
        a.angularVelocity -= k.iA * cross(rA, impulse);
        if (copySpin) copySpinToLinked(a, k.store);
    }
    b.velocity += impulse * k.mB;
    if (!b.fixedRotation) {
        b.angularVelocity += k.iB * cross(rB, impulse);
        if (copySpin) copySpinToLinked(b, k.store);
    }
}

}  // namespace

void resolveContact(RigidBody& a, const Vector2D& pA, RigidBody& b, const Vector2D& pB, const Manifold& m,
                    ECS& store) {
    const Vector2D n = m.normal;
    const float count = static_cast<float>(m.points.size());
    const PairTerms k{a.inverseMass, b.inverseMass, a.isDynamic ? a.inverseInertia : 0.0f,
                      b.isDynamic ? b.inverseInertia : 0.0f, store};
    const float e = std::max(a.restitution, b.restitution);
    const float muS = std::min(a.staticFriction, b.staticFriction);
    const float muD = std::min(a.dynamicFriction, b.dynamicFriction);
    holdIfStatic(a);
    holdIfStatic(b);
    for (const Vector2D& p : m.points) {
        const Vector2D rA = p - pA;
        const Vector2D rB = p - pB;
        const Vector2D vr = pointVelocity(b.velocity, b.angularVelocity, rB) -
                            pointVelocity(a.velocity, a.angularVelocity, rA);
        const float vn = dot(vr, n);
        if (vn >= 0.0f) continue;  // separating
        const float normalMass = effectiveMass(k, rA, rB, n);
        if (normalMass == 0.0f) continue;  // both immovable here: no impulse defined
        const float j = -(1.0f + e) * vn / normalMass / count;
        applyImpulse(a, b, k, rA, rB, n * j, false);

        Vector2D t = vr - n * vn;
        const float len = std::sqrt(dot(t, t));
        if (len < 0.001f) continue;
        t = Vector2D(t.x / len, t.y / len);
        const float tangentMass = effectiveMass(k, rA, rB, t);
        if (tangentMass == 0.0f) continue;
        const float jt = -dot(vr, t) / tangentMass / count;
        const Vector2D friction = j * muS >= std::fabs(jt) ? t * jt : t * (-j * muD);
        applyImpulse(a, b, k, rA, rB, friction, true);
    }
    holdIfStatic(a);
    holdIfStatic(b);
}

void applySpinImpulse(RigidBody* body, Vector2D bodyPosition, Manifold contact, Vector2D otherVelocity,
                      ECS& store) {
    if (!body || !body->isSimulated || contact.points.empty()) return;
    const float e = body->restitution;
    const float m = body->inverseMass;
    const float i = body->inverseInertia;
    const Vector2D n = contact.normal;
    const float count = static_cast<float>(contact.points.size());
    for (const Vector2D& p : contact.points) {
        const Vector2D r = p - bodyPosition;
        const Vector2D vr = otherVelocity - pointVelocity(body->velocity, body->angularVelocity, r);
        const float vn = dot(vr, n);
        const float rn = cross(r, n);
        const float denom = rn * rn * i + m;
        if (denom == 0.0f) continue;  // an immovable body: no impulse defined
        const float j = -(1.0f + e) * vn / denom / count;
        if (body->fixedRotation) continue;
        body->angularVelocity -= i * cross(r, n * j);
        copySpinToLinked(*body, store);
    }
}
