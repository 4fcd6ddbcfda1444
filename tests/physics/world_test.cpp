// The physics step: integration numbers, the body flags, gathering, the pair
// search (keys, triggers, collision calls, one contact per pair), positional
// correction and the world switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <tuple>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "world_fixture.h"

TEST_F(WorldTest, OneStepOfFreeFall) {
    const unsigned ball = addCircle(0, 0, 1);
    steps(1);
    EXPECT_NEAR(body(ball).velocity.y, -0.24687f, 1e-5f);
    EXPECT_NEAR(transform(ball).position.y, -0.15468f, 1e-5f);
    EXPECT_EQ(body(ball).velocity.x, 0.0f);
    EXPECT_EQ(transform(ball).position.x, 0.0f);
}

TEST_F(WorldTest, SlowMotionShortensTheSubstep) {
    const unsigned ball = addCircle(0, 0, 1);
    world.update(kStep * 0.1f);
    // Four substeps of factor 0.025 with damping spread accordingly.
    EXPECT_NEAR(body(ball).velocity.y, -0.25f * 0.1f, 2e-4f);
    EXPECT_LT(body(ball).velocity.y, 0.0f);
}

TEST_F(WorldTest, BodyFlags) {
    struct Case {
        const char* name;
        bool dynamic, simulated, fixedPosition, fixedRotation;
        bool moves, turns, velocityZeroed, collides;
    };
    const Case cases[] = {
        {"plain dynamic", true, true, false, false, true, true, false, true},
        {"fixed position", true, true, true, false, false, true, true, true},
        {"fixed rotation", true, true, false, true, true, false, false, true},
        {"fixed both", true, true, true, true, false, false, true, true},
        {"static", false, true, false, false, false, false, false, true},
        {"unsimulated", true, false, false, false, false, false, false, false},
    };
    const int n = sizeof(cases) / sizeof(cases[0]);
    std::vector<unsigned> boxes, sensors;
    for (int i = 0; i < n; ++i) {
        const float x = 100.0f * i;
        const unsigned e = addBox(x, 0, 1, 1);
        RigidBody& b = body(e);
        b.isDynamic = cases[i].dynamic;
        b.isSimulated = cases[i].simulated;
        b.fixedPosition = cases[i].fixedPosition;
        b.fixedRotation = cases[i].fixedRotation;
        b.velocity = Vector2D(1, 0);
        b.angularVelocity = 0.1f;
        boxes.push_back(e);
        sensors.push_back(addCircle(x, 0, 3, true, false));  // overlapping trigger, no body
        addLogger(sensors.back());
    }
    steps(1);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Transform& t = transform(boxes[i]);
        EXPECT_EQ(t.position.x != 100.0f * i || t.position.y != 0.0f, c.moves);
        EXPECT_EQ(t.rotation != 0.0f, c.turns);
        if (c.velocityZeroed) {
            EXPECT_EQ(body(boxes[i]).velocity, Vector2D(0, 0));
        } else {
            EXPECT_NE(body(boxes[i]).velocity, Vector2D(0, 0));
        }
        if (c.fixedRotation) {
            EXPECT_EQ(body(boxes[i]).angularVelocity, 0.0f);
        }
        EXPECT_EQ(contactsBetween(boxes[i], sensors[i]), c.collides ? 1 : 0);
        EXPECT_EQ(std::count(collisionLog.begin(), collisionLog.end(), std::make_pair(sensors[i], boxes[i])),
                  c.collides ? 4 : 0);
    }
}

TEST_F(WorldTest, BodiesWithoutColliderAndInactiveEntitiesTakeNoPart) {
    const unsigned bare = store.createEntity("bare");
    store.AddComponent<Transform>(bare);
    store.AddComponent<RigidBody>(bare)->velocity = Vector2D(1, 1);
    const unsigned sleeper = addCircle(0, 0, 1);
    store.GetComponent<BaseInfo>(sleeper)->active = false;
    const unsigned sensor = addCircle(0, 0, 2, true, false);
    addLogger(sensor);
    steps(3);
    EXPECT_EQ(transform(bare).position, Vector2D(0, 0));
    EXPECT_EQ(transform(sleeper).position, Vector2D(0, 0));
    EXPECT_TRUE(world.contacts.empty());
    EXPECT_TRUE(collisionLog.empty());
}

TEST_F(WorldTest, TriggersReportContactsAndCallBothScripts) {
    const unsigned a = addCircle(0, 0, 1, true, false);
    const unsigned b = addBox(1.5f, 0, 1, 1, true, false);
    addLogger(a);
    addLogger(b);
    store.addScript(b, "CollisionLogger");  // a second script on b
    steps(1);
    ASSERT_EQ(world.contacts.size(), 1u);
    const Contact& c = world.contacts[0];
    EXPECT_TRUE(c.manifold.hit);
    // The normal points from A toward B whichever entity found the pair.
    const Vector2D toB = transform(c.entityB).position - transform(c.entityA).position;
    EXPECT_GT(c.manifold.normal.x * toB.x + c.manifold.normal.y * toB.y, 0.0f);
    EXPECT_EQ(std::count(collisionLog.begin(), collisionLog.end(), std::make_pair(a, b)), 4);
    EXPECT_EQ(std::count(collisionLog.begin(), collisionLog.end(), std::make_pair(b, a)), 8);
    // Triggers are never pushed.
    EXPECT_EQ(transform(a).position, Vector2D(0, 0));
    EXPECT_EQ(transform(b).position, Vector2D(1.5f, 0));
}

TEST_F(WorldTest, CollisionCallsNeedBothEntitiesActive) {
    // A script that deactivates the other entity: the pair's contact stays in
    // the substep that found it, later substeps drop the entity.
    struct Deactivator : ScriptableEntity {
        ECS* store = nullptr;
        int calls = 0;
        void onCollision(unsigned other) override {
            ++calls;
            store->GetComponent<BaseInfo>(other)->active = false;
        }
    };
    store.RegisterScript<Deactivator>("Deactivator");
    const unsigned a = addCircle(0, 0, 1, true, false);
    const unsigned b = addCircle(1, 0, 1, true, false);
    store.addScript(a, "Deactivator");
    addLogger(b);
    auto* script = static_cast<Deactivator*>(store.GetComponent<NativeScriptComponent>(a)->getScript("Deactivator"));
    script->store = &store;
    world.update(kStep);
    // First substep: both active when the pair was checked, so both got a call.
    EXPECT_EQ(script->calls, 1);
    EXPECT_EQ(collisionLog.size(), 1u);
    // Later substeps still find the pair (b was gathered at the start of the
    // update) but make no calls.
    EXPECT_EQ(contactsBetween(a, b), 1);
}

TEST_F(WorldTest, ABodyMovedOntoBodiesAlreadySearchedStillMeetsThem) {
    // A collision script moves `moved` onto two bodies whose searches are
    // done and did not see it there. Its own search (it comes last: the one
    // leaf lists the newest item first) then finds both, and both pairs are
    // tested: they were never tested from the other side.
    struct Mover : ScriptableEntity {
        Transform* target = nullptr;
        void onCollision(unsigned) override { target->position = Vector2D(50, 0.5f); }
    };
    store.RegisterScript<Mover>("Mover");
    const unsigned moved = addCircle(200, 0, 1, true, false);
    const unsigned resting = addCircle(50, 0, 1, true, false);
    const unsigned mover = addCircle(51, 0, 1, true, false);
    store.addScript(mover, "Mover");
    static_cast<Mover*>(store.GetComponent<NativeScriptComponent>(mover)->getScript("Mover"))->target = &transform(moved);
    world.gatherBodies();
    world.detectCollisions(-300, -300, 300, 300);
    EXPECT_EQ(contactsBetween(mover, resting), 1);
    EXPECT_EQ(contactsBetween(moved, resting), 1);
    EXPECT_EQ(contactsBetween(moved, mover), 1);
    EXPECT_EQ(world.contacts.size(), 3u);
    EXPECT_EQ(world.pairKeys.size(), 3u);
}

TEST_F(WorldTest, EntityWithBothCollidersCollidesAsItsPolygon) {
    const unsigned both = addCircle(0, 0, 0.5f, false);
    store.AddComponent<PolygonCollider>(both)->setBox(5, 5);
    const unsigned probe = addCircle(5.4f, 0, 0.5f, true, false);
    steps(1);
    EXPECT_EQ(contactsBetween(both, probe), 1);
    // The polygon's inertia is the one left in the body.
    EXPECT_FLOAT_EQ(body(both).inertia, (100.0f + 100.0f) * 0.0833f);
}

TEST_F(WorldTest, PairsOfLargeIdsAreKeptApart) {
    // With a key of min * 1000000 + max, (1, 2000000) and (2, 1000000) would
    // share a key and the second pair would be lost.
    const unsigned a = addCircle(0, 0, 1, true, false);      // id 1
    const unsigned c = addCircle(100, 0, 1, true, false);    // id 2
    store.nextEntityId = 1000000;
    const unsigned d = addCircle(101, 0, 1, true, false);
    store.nextEntityId = 2000000;
    const unsigned b = addCircle(1, 0, 1, true, false);
    ASSERT_EQ(a * 1000000ull + b, c * 1000000ull + d);
    steps(1);
    EXPECT_EQ(contactsBetween(a, b), 1);
    EXPECT_EQ(contactsBetween(c, d), 1);
    EXPECT_EQ(world.pairKeys.count((uint64_t{a} << 32) | b), 1u);
}

TEST_F(WorldTest, StaticPairIsReportedButNotCorrected) {
    const unsigned a = addBox(0, 0, 1, 1, false);
    const unsigned b = addBox(1, 0, 1, 1, false);
    addLogger(a);
    addCircle(0.5f, 0, 3, true, false);  // static bodies do not widen the world box; a trigger does
    steps(1);
    EXPECT_EQ(contactsBetween(a, b), 1);
    EXPECT_EQ(std::count(collisionLog.begin(), collisionLog.end(), std::make_pair(a, b)), 4);
    EXPECT_EQ(transform(a).position, Vector2D(0, 0));
    EXPECT_EQ(transform(b).position, Vector2D(1, 0));
}

TEST_F(WorldTest, OnlyStaticBodiesGiveAnInvertedWorldAndNoPairs) {
    addBox(0, 0, 1, 1, false);
    addBox(1, 0, 1, 1, false);
    const unsigned asleep = addBox(2, 0, 1, 1, true);
    body(asleep).isSimulated = false;
    steps(1);
    EXPECT_TRUE(world.contacts.empty());
}

TEST_F(WorldTest, PositionalCorrectionBeyondTheSlop) {
    struct Case {
        const char* name;
        float overlap;
        float massB;
        float expectedShiftA, expectedShiftB;
    };
    const Case cases[] = {
        {"within the slop", 0.01f, 1, 0, 0},
        {"equal masses", 0.21f, 1, 0.09f, 0.09f},
        {"heavier b", 0.21f, 3, 0.135f, 0.045f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float y = 100.0f * (&c - cases);
        const unsigned a = addBox(0, y, 1, 1);
        const unsigned b = addBox(2 - c.overlap, y, 1, 1);
        body(b).mass = c.massB;
        body(b).inverseMass = 1.0f / c.massB;
        const float ax = transform(a).position.x, bx = transform(b).position.x;
        world.gatherBodies();
        world.detectCollisions(-10, -10, 10, 300);
        ASSERT_EQ(contactsBetween(a, b), 1);
        EXPECT_NEAR(ax - transform(a).position.x, c.expectedShiftA, 1e-5f);
        EXPECT_NEAR(transform(b).position.x - bx, c.expectedShiftB, 1e-5f);
    }
}

TEST_F(WorldTest, DisabledWorldDoesNothing) {
    const unsigned ball = addCircle(0, 0, 1);
    world.enabled = false;
    steps(5);
    EXPECT_EQ(transform(ball).position, Vector2D(0, 0));
    world.enabled = true;
    steps(1);
    EXPECT_LT(transform(ball).position.y, 0.0f);
}

TEST_F(WorldTest, ALargeFloorAcrossManyLeavesGivesOneContactPerPair) {
    const unsigned floor = addBox(0, 0, 500, 10, false);
    std::vector<unsigned> crates;
    for (int i = 0; i < 40; ++i) crates.push_back(addBox(-480.0f + 25.0f * i, 14.0f, 5, 5));
    // Unrelated bodies higher up make the tree split well below the floor's size.
    for (int i = 0; i < 40; ++i) addCircle(-480.0f + 25.0f * i, 300.0f + (i % 4) * 30.0f, 4);
    world.gatherBodies();
    world.detectCollisions(-520, -20, 520, 450);
    EXPECT_GT(world.leafNodes.size(), 16u);
    for (unsigned crate : crates) EXPECT_EQ(contactsBetween(floor, crate), 1) << crate;
    EXPECT_EQ(world.contacts.size(), crates.size());
}

TEST_F(WorldTest, QueryFistHitsUsesCurrentVertices) {
    const unsigned fist = addCircle(0, 0, 1);
    const unsigned owner = addBox(0, 0, 2, 2);
    const unsigned crate = addBox(100, 0, 2, 2);
    const unsigned ball = addCircle(9, 0, 1);
    store.GetComponent<PolygonCollider>(crate)->computeBounds(transform(crate));
    transform(crate).position = Vector2D(10, 0);  // moved since its vertices were computed
    const FistHits hits = world.queryFistHits(fist, owner, {fist, owner, crate, ball}, Vector2D(10, 3), 1.5f);
    ASSERT_EQ(hits.entities, (std::vector<uint32_t>{crate}));
    ASSERT_EQ(hits.manifolds.size(), 1u);
    EXPECT_FLOAT_EQ(hits.manifolds[0].normal.y, -1.0f);  // from the fist down into the crate
    EXPECT_FLOAT_EQ(hits.manifolds[0].depth, 0.5f);

    const FistHits both = world.queryFistHits(fist, owner, {crate, ball}, Vector2D(9.5f, 1.5f), 1.0f);
    EXPECT_EQ(both.entities, (std::vector<uint32_t>{crate, ball}));
}

TEST_F(WorldTest, KeptNodeBoxesAreTheLastSubstepsTreeInOrder) {
    // Seven triggers (no body: they never move) make the root split once.
    std::vector<unsigned> boxes;
    for (int i = 0; i < 7; ++i) boxes.push_back(addBox(-300.0f + 100.0f * i, 40.0f * (i % 3), 10, 10, true, false));
    steps(1);
    EXPECT_TRUE(world.nodeBoxes.empty());  // not kept while the switch is off

    world.keepNodeBoxes = true;
    steps(1);
    const BoundingBox root{-310.0f, 310.0f, -10.0f, 90.0f, 620.0f, 100.0f};
    Quadtree expected(root);
    for (unsigned e : boxes) {
        BoundingBox box = store.GetComponent<PolygonCollider>(e)->computeBounds(transform(e));
        expected.insert(QuadItem{e, box}, 0, root, Quadtree::kMaxDepth);
    }
    const std::vector<BoundingBox> want = expected.allNodeBoxes();
    ASSERT_EQ(world.nodeBoxes.size(), 8u);  // four leaves, each listed by the root and by itself
    ASSERT_EQ(want.size(), 8u);
    for (size_t k = 0; k < want.size(); ++k) {
        const BoundingBox& got = world.nodeBoxes[k];
        EXPECT_EQ(std::make_tuple(got.minX, got.maxX, got.minY, got.maxY),
                  std::make_tuple(want[k].minX, want[k].maxX, want[k].minY, want[k].maxY)) << k;
    }

    world.keepNodeBoxes = false;
    steps(1);
    EXPECT_TRUE(world.nodeBoxes.empty());
}
