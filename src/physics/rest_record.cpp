// RestRecord: the fields are copied bit for bit, NaN included.
#include "physics/rest_record.h"

#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace {

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

RestRecord RestRecord::of(const Transform& transform, const Collider& collider, const RigidBody* body) {
    RestRecord r;
    r.words_[0] = bitsOf(transform.position.x);
    r.words_[1] = bitsOf(transform.position.y);
    r.words_[2] = bitsOf(transform.rotation);
    if (collider.type == COLLIDER_POLYGON) {
        const PolygonCollider& polygon = static_cast<const PolygonCollider&>(collider);
        r.words_[3] = bitsOf(polygon.scale.x);
        r.words_[4] = bitsOf(polygon.scale.y);
    } else {
        r.words_[3] = bitsOf(static_cast<const CircleCollider&>(collider).radius);
    }
    if (!body) return r;
    r.words_[5] = 1u | (body->isDynamic ? 2u : 0u) | (body->isSimulated ? 4u : 0u);
    const float numbers[] = {body->mass,        body->inverseMass,    body->inertia,         body->inverseInertia,
                             body->restitution, body->staticFriction, body->dynamicFriction, body->gravityScale};
    for (int i = 0; i < 8; ++i) r.words_[6 + i] = bitsOf(numbers[i]);
    return r;
}
