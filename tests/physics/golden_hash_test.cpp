// Golden hashes of whole scenes: after every step, every body's position,
// rotation, velocities, inverse mass and inertia and every contact (ids,
// normal, depth, points) go into one hash per scene, compared with the value
// recorded when the scene was written. Any change of any physics number, in
// any step, changes the hash. The scenes: the benchmark's pyramid and pile,
// the determinism pit, and a scene whose collision scripts kick, teleport and
// deactivate bodies; then scenes full of resting bodies, recorded before the
// step learnt to skip them: a level whose walls are changed between steps
// (with and without prefab templates lying over it, which change nothing), a
// field of walls with a few bodies, and a pile of crates with scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ecs/base_info.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "physics_scenes.h"
#include "resting_scenes.h"
#include "world_fixture.h"

namespace {

using scenes::Hasher;

void hashStep(Hasher& h, ECS& store, const std::vector<unsigned>& ids, const PhysicsWorld& world) {
    for (unsigned e : ids) {
        const Transform& t = *store.GetComponent<Transform>(e);
        const RigidBody& b = *store.GetComponent<RigidBody>(e);
        h.add(t.position);
        h.add(t.rotation);
        h.add(b.velocity);
        h.add(b.angularVelocity);
        h.add(b.inverseMass);
        h.add(b.inertia);
    }
    h.add(static_cast<uint32_t>(world.contacts.size()));
    for (const Contact& c : world.contacts) {
        h.add(c.entityA);
        h.add(c.entityB);
        h.add(c.manifold.normal);
        h.add(c.manifold.depth);
        h.add(static_cast<uint32_t>(c.manifold.points.size()));
        for (const Vector2D& p : c.manifold.points) h.add(p);
    }
}

uint64_t runScene(ECS& store, const std::vector<unsigned>& ids, int steps) {
    PhysicsWorld world;
    world.store = &store;
    Hasher h;
    for (int i = 0; i < steps; ++i) {
        world.update(1.0f / 60.0f);
        hashStep(h, store, ids, world);
    }
    return h.value();
}

uint64_t runShapes(const std::vector<scenes::Shape>& shapes, int steps) {
    ECS store;
    registerPhysicsComponents(store);
    return runScene(store, scenes::addShapes(store, shapes), steps);
}

// 100 boxes and balls, turned at random, dropped into a walled pit.
uint64_t runPit(int steps) {
    ECS store;
    registerPhysicsComponents(store);
    const std::vector<unsigned> ids = scenes::addPit(store);
    return runScene(store, ids, steps);
}

// Scripts that act from inside the collision call, as game scripts do.
ECS* scriptStore = nullptr;

struct KickScript : ScriptableEntity {
    void onCollision(unsigned other) override {
        if (RigidBody* b = scriptStore->GetComponent<RigidBody>(other); b && b->isDynamic) b->velocity.y += 3.0f;
    }
};

// Each body teleports to a spot of its own: bodies on one spot are a
// degenerate case whose results the broad phase is allowed to change.
struct TeleportScript : ScriptableEntity {
    int hits = 0;
    void onCollision(unsigned) override {
        if (++hits % 7 == 0)
            scriptStore->GetComponent<Transform>(entity)->position = Vector2D(-300.0f + 17.0f * entity, 300.0f);
    }
};

struct VanishScript : ScriptableEntity {
    int hits = 0;
    void onCollision(unsigned) override {
        if (++hits == 12) scriptStore->GetComponent<BaseInfo>(entity)->active = false;
    }
};

uint64_t runScripted(int steps) {
    ECS store;
    registerPhysicsComponents(store);
    store.RegisterScript<KickScript>("KickScript");
    store.RegisterScript<TeleportScript>("TeleportScript");
    store.RegisterScript<VanishScript>("VanishScript");
    scriptStore = &store;
    std::vector<scenes::Shape> shapes = scenes::tenCircles(false);
    for (int i = 0; i < 30; ++i) shapes.push_back({-290.0f + 20.0f * i, 150.0f + 25.0f * (i % 4), 6, 6, 0, true});
    const std::vector<unsigned> ids = scenes::addShapes(store, shapes);
    store.addScript(ids[0], "KickScript");  // the floor kicks what lands on it
    for (size_t i = 1; i < ids.size(); i += 3) store.addScript(ids[i], "TeleportScript");
    for (size_t i = 2; i < ids.size(); i += 3) store.addScript(ids[i], "VanishScript");
    const uint64_t hash = runScene(store, ids, steps);
    scriptStore = nullptr;
    return hash;
}

struct Golden {
    const char* scene;
    std::function<uint64_t()> run;
    uint64_t expected;
};

TEST(PhysicsGoldenHash, EveryResultOfEveryStepIsUnchanged) {
    const Golden cases[] = {
        {"pyramid, 150 steps", [] { return runShapes(scenes::pyramid(), 150); }, 0xeb306a94eb4170faull},
        {"pile, 60 steps", [] { return runShapes(scenes::pile(), 60); }, 0x4c874b3852f58920ull},
        {"pit, 200 steps", [] { return runPit(200); }, 0xa6b6dcc75f5213ceull},
        {"scripts kick, teleport and deactivate, 300 steps", [] { return runScripted(300); }, 0xd7d9f68a699bd072ull},
    };
    for (const Golden& c : cases) {
        const uint64_t got = c.run();
        EXPECT_EQ(got, c.expected) << c.scene << ": 0x" << std::hex << got;
    }
}

// A changing level (resting_scenes.h), with `templates` prefab templates
// laid over it after it is built.
uint64_t runChangingLevel(int steps, int templates) {
    ECS store;
    registerPhysicsComponents(store);
    scenes::ChangingLevel level(store, 20, 20, 24);
    scenes::addTemplates(store, templates);
    PhysicsWorld world;
    world.store = &store;
    scenes::Hasher h;
    scenes::callLog().clear();
    const std::vector<unsigned> ids = level.hashed();
    for (int i = 0; i < steps; ++i) {
        level.beforeStep(i);
        world.update(1.0f / 60.0f);
        scenes::hashResults(h, store, ids, world);
    }
    return h.value();
}

// Shapes with a call-logging script on every dynamic body, hashed with the
// calls.
uint64_t runLoggedShapes(const std::vector<scenes::Shape>& shapes, int steps) {
    ECS store;
    registerPhysicsComponents(store);
    store.RegisterScript<scenes::CallLogScript>("CallLogScript");
    const std::vector<unsigned> ids = scenes::addShapes(store, shapes);
    for (unsigned e : ids)
        if (store.GetComponent<RigidBody>(e)->isDynamic) store.addScript(e, "CallLogScript");
    PhysicsWorld world;
    world.store = &store;
    scenes::Hasher h;
    scenes::callLog().clear();
    for (int i = 0; i < steps; ++i) {
        world.update(1.0f / 60.0f);
        scenes::hashResults(h, store, ids, world);
    }
    return h.value();
}

}  // namespace

TEST(PhysicsGoldenHash, ScenesFullOfRestingBodiesGiveWhatTheyGaveBefore) {
    const Golden cases[] = {
        {"a level changed between steps, 150 steps", [] { return runChangingLevel(150, 0); }, 0xf0601c1f5146b9beull},
        {"the same with 300 templates over it", [] { return runChangingLevel(150, 300); }, 0xf0601c1f5146b9beull},
        {"600 walls with 12 bodies, 120 steps", [] { return runLoggedShapes(scenes::wallField(600, 12), 120); }, 0xf40d8ce16236641aull},
        {"200 crates in a pit, 60 steps", [] { return runLoggedShapes(scenes::cratePile(200, 20), 60); }, 0xf3f8f7bfbaba8c7cull},
    };
    for (const Golden& c : cases) {
        const uint64_t got = c.run();
        EXPECT_EQ(got, c.expected) << c.scene << ": 0x" << std::hex << got;
    }
}
