// Shared fixture definitions of the physics-world tests.
#include "world_fixture.h"

#include "ecs/base_info.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"

// Every collision call lands here as (receiving entity, other entity), appended by
// CollisionLogger; SetUp clears it so each test starts with an empty log.
std::vector<std::pair<unsigned, unsigned>> collisionLog;

// Registers the component types and the CollisionLogger script under the names addLogger and the
// tests later pass to the store.
void registerPhysicsComponents(ECS& store) {
    store.RegisterComponent<Transform>("Transform");
    store.RegisterComponent<BaseInfo>("BaseInfo");
    store.RegisterComponent<RigidBody>("RigidBody");
    store.RegisterComponent<CircleCollider>("CircleCollider");
    store.RegisterComponent<PolygonCollider>("PolygonCollider");
    store.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
    store.RegisterScript<CollisionLogger>("CollisionLogger");
}

// The order matters: process state is reset and the log cleared before the store's types are
// registered, and the world is bound to the store before any test adds entities or steps.
void WorldTest::SetUp() {
    resetProcessState();
    collisionLog.clear();
    registerPhysicsComponents(store);
    world.store = &store;
}

namespace {

// With withBody false the entity keeps only a Transform, so its collider has no RigidBody; the
// tests use such entities as triggers.
void placeBody(ECS& store, unsigned e, float x, float y, float rotation, bool dynamic, bool withBody) {
    Transform* t = store.AddComponent<Transform>(e);
    t->position = Vector2D(x, y);
    t->rotation = rotation;
    if (!withBody) return;
    store.AddComponent<RigidBody>(e)->isDynamic = dynamic;
}

}  // namespace

unsigned WorldTest::addBox(float x, float y, float hw, float hh, bool dynamic, bool withBody, float rotation) {
    const unsigned e = store.createEntity("box");
    placeBody(store, e, x, y, rotation, dynamic, withBody);
    // setBox takes half extents, so a box of (hw, hh) spans 2*hw by 2*hh around the placed
    // position.
    store.AddComponent<PolygonCollider>(e)->setBox(hw, hh);
    return e;
}

unsigned WorldTest::addCircle(float x, float y, float r, bool dynamic, bool withBody) {
    const unsigned e = store.createEntity("ball");
    placeBody(store, e, x, y, 0.0f, dynamic, withBody);
    store.AddComponent<CircleCollider>(e)->radius = r;
    return e;
}

void WorldTest::addLogger(unsigned entity) { store.addScript(entity, "CollisionLogger"); }

void WorldTest::steps(int n) {
    for (int i = 0; i < n; ++i) world.update(kStep);
}

// Counts the entries of world.contacts for the pair in either order, so a pair listed as (b, a)
// still counts once.
int WorldTest::contactsBetween(unsigned a, unsigned b) const {
    int n = 0;
    for (const Contact& c : world.contacts)
        if ((c.entityA == a && c.entityB == b) || (c.entityA == b && c.entityB == a)) ++n;
    return n;
}
