// Hooks of the level mechanisms. Springs, see-saws, pinwheels and loose boxes
// build their own body and box collider from the Transform when they start.
// Every per-frame correction acts once per rendered frame, not scaled by the
// frame time: the levels are tuned for that.
#include "game/level_mechanism_scripts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ecs/ecs.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/script_lookup.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "platform/angle.h"
#include "render/camera.h"
#include "render/texture_component.h"

namespace {
// About 30 degrees in radians, the most a see-saw may tilt either way.
constexpr float kSeeSawLimit = 0.52359f;
// The largest speed a movement zone leaves on a body it pushes.
constexpr float kZoneSpeedCap = 50.0f;

// A body and a box collider the size of the Transform; false (and nothing
// added) without a Transform.
bool setUpBody(unsigned entity) {
    // Callers that go on to use the Transform and RigidBody without checking rely on this
    // returning true.
    const Transform* t = ecs.GetComponent<Transform>(entity);
    if (!t) return false;
    const Vector2D size = t->size;
    ecs.AddComponent<RigidBody>(entity);
    ecs.AddComponent<PolygonCollider>(entity);
    // Half of each side is passed, so a 40 by 20 Transform gives setBox(20, 10).
    ecs.GetComponent<PolygonCollider>(entity)->setBox(size.x * 0.5f, size.y * 0.5f);
    return true;
}

// A pinned body that turns freely and ignores gravity.
void pin(unsigned entity) {
    // The lookups here are unchecked, so this may be called only after setUpBody succeeded.
    ecs.GetComponent<Transform>(entity)->rotation = 0.0f;
    RigidBody* body = ecs.GetComponent<RigidBody>(entity);
    body->isDynamic = true;
    body->fixedPosition = true;
    body->gravityScale = 0.0f;
}
}  // namespace

void LooseBoxScript::onCreate() {
    if (!setUpBody(entity)) return;
    RigidBody* body = ecs.GetComponent<RigidBody>(entity);
    body->isDynamic = true;
    body->gravityScale = 0.0f;
    // A start of (-999, -999) means none was set, so the box's current position becomes its home.
    if (startX == -999.0f && startY == -999.0f) {
        const Vector2D at = ecs.GetComponent<Transform>(entity)->position;
        startX = at.x;
        startY = at.y;
    }
}

void LooseBoxScript::onUpdate(float) {
    const Transform* t = ecs.GetComponent<Transform>(entity);
    RigidBody* body = ecs.GetComponent<RigidBody>(entity);
    if (!t || !body) return;
    const float dx = startX - t->position.x;
    const float dy = startY - t->position.y;
    const float a = std::atan2(dy, dx);
    // The pull toward home grows with the squared distance: 10 units away with selected 1 it is 10
    // per frame, and with selected 0 only the 0.9 damping is left.
    const float pull = selected * (dx * dx + dy * dy) * 0.1f;
    body->velocity = Vector2D{0.9f * body->velocity.x + pull * std::cos(a),
                              0.9f * body->velocity.y + pull * std::sin(a)};
    // Turns the box back toward rotation 0: a wrapped rotation of 1 rad gives -0.02, and the clamp
    // keeps the value within ±5.
    body->angularVelocity = std::clamp(-0.02f * wrapAngle(t->rotation), -5.0f, 5.0f);
}

void SeeSawScript::onCreate() {
    if (!setUpBody(entity)) return;
    pin(entity);
    Transform* t = ecs.GetComponent<Transform>(entity);
    if (startX == -999.0f && startY == -999.0f) {
        startX = t->position.x;
        startY = t->position.y;
    }
    // The see-saw is put back at its start on every create.
    t->position = Vector2D{startX, startY};
}

void SeeSawScript::onUpdate(float) {
    Transform* t = ecs.GetComponent<Transform>(entity);
    RigidBody* body = ecs.GetComponent<RigidBody>(entity);
    if (!t || !body) return;
    // Velocity is cleared every frame, so only the rotation changes.
    body->velocity = Vector2D{0.0f, 0.0f};
    const float tilt = wrapAngle(t->rotation);
    // Past the limit, the tilt is held at the limit and the spin is stopped.
    if (tilt > kSeeSawLimit || tilt < -kSeeSawLimit) {
        t->rotation = tilt > 0.0f ? kSeeSawLimit : -kSeeSawLimit;
        body->angularVelocity = 0.0f;
    }
}

void PinwheelScript::onCreate() {
    if (!setUpBody(entity)) return;
    pin(entity);
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    // The partner is the entity named like this one plus "Rot"; partner is -1 when there is no
    // BaseInfo or the lookup gives -1.
    partner = info ? ecs.findEntityByName(info->name + "Rot") : -1;
    if (partner == -1) return;
    RigidBody* other = ecs.GetComponent<RigidBody>(static_cast<unsigned>(partner));
    if (!other) return;
    // Each body's linkedEntity names the other, and the quarter-turn start is set only once both
    // are linked.
    other->linkedEntity = static_cast<int>(entity);
    ecs.GetComponent<RigidBody>(entity)->linkedEntity = partner;
    ecs.GetComponent<Transform>(entity)->rotation = kPi / 2.0f;
}

void RotatingBoxScript::onUpdate(float) {
    // A fixed amount per rendered frame, not scaled by dt.
    if (Transform* t = ecs.GetComponent<Transform>(entity)) t->rotation += speed * 0.0025f;
}

void MovementZoneScript::onCreate() {
    const Transform* t = ecs.GetComponent<Transform>(entity);
    if (!t) return;
    const Vector2D size = t->size;
    // The zone gets a collider the size of its Transform but no RigidBody.
    ecs.AddComponent<PolygonCollider>(entity, size);
}

void MovementZoneScript::onUpdate(float) {
    const MovementZoneComponent* zone = ecs.GetComponent<MovementZoneComponent>(entity);
    PolygonCollider* collider = ecs.GetComponent<PolygonCollider>(entity);
    PhysicsWorld* world = gamePhysicsWorld();
    if (!ecs.GetComponent<Transform>(entity) || !zone || !collider || !world) return;
    // The box is resized from the component every frame, so changes to xSize and ySize apply at
    // once.
    collider->setBox(zone->xSize, zone->ySize);
    // Rotation 0 with magnitude 2 gives a push of (2, 0) on each frame.
    const Vector2D push{zone->magnitude * std::cos(zone->rotation), -zone->magnitude * std::sin(zone->rotation)};
    // Iterates a copy of the world's contacts as they stand at this call.
    const std::vector<Contact> contacts = world->contacts;
    for (const Contact& contact : contacts) {
        if (contact.entityA != entity && contact.entityB != entity) continue;
        const unsigned other = contact.entityA == entity ? contact.entityB : contact.entityA;
        RigidBody* body = ecs.GetComponent<RigidBody>(other);
        if (!body) continue;
        body->velocity.x += push.x;
        body->velocity.y += push.y;
        const float speed = std::sqrt(body->velocity.x * body->velocity.x + body->velocity.y * body->velocity.y);
        // A velocity of (40, 40) has a speed of about 56.6 and is scaled to about (35.4, 35.4).
        if (speed > kZoneSpeedCap) {
            body->velocity.x *= kZoneSpeedCap / speed;
            body->velocity.y *= kZoneSpeedCap / speed;
        }
    }
}

void SpringScript::onCreate() {
    if (!setUpBody(entity)) return;
    // Springs are static bodies.
    ecs.GetComponent<RigidBody>(entity)->isDynamic = false;
}

void SpringScript::onUpdate(float dt) {
    Texture* texture = ecs.GetComponent<Texture>(entity);
    if (!texture) return;
    // Unlike the other corrections, the cooldown counts down by dt, and the pressed frame shows
    // while it runs.
    if (cooldown > 0.0f) {
        cooldown -= dt;
        texture->index = kPressedFrame;
    } else {
        texture->index = kRestFrame;
    }
}

void SpringScript::onCollision(unsigned other) {
    const Transform* t = ecs.GetComponent<Transform>(entity);
    if (!t || !ecs.GetComponent<RigidBody>(other)) return;
    // The launch direction is a quarter turn from the rotation: rotation 0 sends the body along +y
    // at speed force.
    const float angle = t->rotation + kPi / 2.0f;
    if (PlayerController* player = ecs.GetComponent<PlayerController>(other);
        player && player->playerState != PlayerController::Dead) {
        player->playerState = PlayerController::Hitstun;
        player->hitstunTimer = 0.5f;
    }
    RigidBody* body = ecs.GetComponent<RigidBody>(other);
    // Only a dynamic body starts the pressed-frame cooldown.
    if (body->isDynamic) cooldown = 0.2f;
    // The velocity is replaced, not added to.
    body->velocity = Vector2D{force * std::cos(angle), force * std::sin(angle)};
}

