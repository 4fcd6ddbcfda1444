// RestRecord: the fields are copied bit for bit, NaN included.
#include "physics/rest_record.h"

#include <cstring>

#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace {

uint32_t bitsOf(float v) {
    uint32_t bits;
    // memcpy gives the float's exact bits: NaN payloads are kept, and 0.0 and -0.0 give different
    // words, so they never match each other.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

void RestRecord::read(const Transform& transform, const Collider& collider, const RigidBody* body, uint32_t* w) {
    w[0] = bitsOf(transform.position.x);
    w[1] = bitsOf(transform.position.y);
    w[2] = bitsOf(transform.rotation);
    // Any type other than COLLIDER_POLYGON is read as a CircleCollider, whose radius fills word 3
    // and leaves word 4 at 0.
    if (collider.type == COLLIDER_POLYGON) {
        const PolygonCollider& polygon = static_cast<const PolygonCollider&>(collider);
        w[3] = bitsOf(polygon.scale.x);
        w[4] = bitsOf(polygon.scale.y);
    } else {
        w[3] = bitsOf(static_cast<const CircleCollider&>(collider).radius);
        w[4] = 0;
    }
    if (!body) {
        // Without a body, words 5 to 12 are zero, so bodyless colliders with equal place, turn and
        // size give equal records.
        for (int i = 5; i < kWords; ++i) w[i] = 0;
        return;
    }
    // Bit 0 marks that a body exists, so a body with both flags false gives 1, not the 0 of no
    // body; a dynamic, simulated body gives 7.
    w[5] = 1u | (body->isDynamic ? 2u : 0u) | (body->isSimulated ? 4u : 0u);
    w[6] = bitsOf(body->mass);
    w[7] = bitsOf(body->inverseMass);
    w[8] = bitsOf(body->inertia);
    w[9] = bitsOf(body->inverseInertia);
    w[10] = bitsOf(body->restitution);
    w[11] = bitsOf(body->staticFriction);
    w[12] = bitsOf(body->dynamicFriction);
}

RestRecord RestRecord::of(const Transform& transform, const Collider& collider, const RigidBody* body) {
    RestRecord r;
    read(transform, collider, body, r.words_);
    return r;
}

bool RestRecord::matches(const Transform& transform, const Collider& collider, const RigidBody* body) const {
    uint32_t now[kWords];
    read(transform, collider, body, now);
    uint32_t differ = 0;
    // Every word is XORed in, with no early exit; any differing bit leaves differ nonzero.
    for (int i = 0; i < kWords; ++i) differ |= now[i] ^ words_[i];
    return differ == 0;
}
