// Bodies at rest: a world that leaves the resting items out of its tree
// (answering for them from its static index) gives, step for step, exactly
// the results of one that lists every item, in scenes changed between steps
// the ways levels are; a wall the editor drags still stops what falls where it
// went and no longer what falls where it was; a wall a script turns every
// frame still hits what it sweeps into; a prefab template lying on bodies
// touches none of them, whatever is done to it short of becoming a live
// entity; a world kept across a change of store takes the new store's bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "physics_scenes.h"
#include "resting_scenes.h"
#include "world_fixture.h"

namespace {

struct SceneRun {
    ECS store;
    PhysicsWorld world;
    std::vector<unsigned> ids;
    std::function<void(int)> beforeStep = [](int) {};
    size_t fewestLeaves = ~size_t{0};
};

using Build = std::function<void(SceneRun&)>;

// One run of `steps` steps; the hash of each step's results.
std::vector<uint64_t> stepHashes(SceneRun& run, int steps) {
    std::vector<uint64_t> out;
    for (int i = 0; i < steps; ++i) {
        run.beforeStep(i);
        run.world.update(1.0f / 60.0f);
        run.fewestLeaves = std::min(run.fewestLeaves, run.world.leafNodes.size());
        scenes::Hasher h;
        scenes::hashResults(h, run.store, run.ids, run.world);
        out.push_back(h.value());
    }
    return out;
}

void buildChangingLevel(SceneRun& run) {
    auto level = std::make_shared<scenes::ChangingLevel>(run.store, 20, 20, 24);
    run.ids = level->hashed();
    run.beforeStep = [level](int step) { level->beforeStep(step); };
}

void buildWallField(SceneRun& run) { run.ids = scenes::addShapes(run.store, scenes::wallField(900, 16)); }

// Crates dropped onto a field of walls: contacts between crates, crates and
// walls, and walls that overlap each other.
void buildCratesOnWalls(SceneRun& run) {
    std::vector<scenes::Shape> shapes = scenes::wallField(400, 0);
    for (int i = 0; i < 40; ++i) shapes.push_back({30.0f * i, 120.0f + 25.0f * (i % 3), 9, 9, 0, true});
    for (int i = 0; i < 20; ++i) shapes.push_back({400.0f * (i % 20) + 150.0f, 10, 120, 8, 0, false});
    run.ids = scenes::addShapes(run.store, shapes);
}

}  // namespace

TEST(RestingBodies, LeavingThemOutOfTheTreeChangesNoResult) {
    struct Case {
        const char* name;
        Build build;
        int steps;
    };
    const Case cases[] = {
        {"a level changed between steps", buildChangingLevel, 150},
        {"a field of 900 walls with 16 bodies", buildWallField, 100},
        {"crates dropped on walls", buildCratesOnWalls, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneRun listed, leftOut;
        for (SceneRun* run : {&listed, &leftOut}) {
            resetProcessState();
            registerPhysicsComponents(run->store);
            run->world.store = &run->store;
            c.build(*run);
        }
        listed.world.setListEveryItem(true);
        scenes::callLog().clear();
        const std::vector<uint64_t> everyItem = stepHashes(listed, c.steps);
        scenes::callLog().clear();
        const std::vector<uint64_t> nearOnes = stepHashes(leftOut, c.steps);
        ASSERT_EQ(everyItem.size(), nearOnes.size());
        for (size_t i = 0; i < everyItem.size(); ++i) ASSERT_EQ(everyItem[i], nearOnes[i]) << "step " << i;
        // The resting items were left out: leaves holding only them went.
        EXPECT_LT(leftOut.fewestLeaves, listed.fewestLeaves);
    }
    resetProcessState();
}

namespace {

// A floor of many walls at -400, each its own entity; `settle` lets the
// walls made so far rest long enough to be indexed.
class WallsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < 300; ++i) walls.push_back(addBox(-3000.0f + 20.0f * i, -400.0f, 8, 8, false));
    }
    void settle() { steps(3); }
    std::vector<unsigned> walls;
};

}  // namespace

TEST_F(WallsTest, AWallTheEditorDragsStopsWhatFallsWhereItWent) {
    settle();
    const unsigned dragged = walls[150];  // at x = 0
    const unsigned ball = addCircle(500, 200, 5);
    steps(1);
    transform(dragged).position = Vector2D(500, 100);  // the gizmo writes the transform between frames
    const unsigned late = addCircle(0, 200, 5);        // falls where the wall was, a floor below
    int touched = 0;
    for (int i = 0; i < 120; ++i) {
        steps(1);
        touched += contactsBetween(ball, dragged);
        EXPECT_EQ(contactsBetween(late, dragged), 0);
    }
    EXPECT_GT(touched, 0);
    EXPECT_NEAR(transform(ball).position.y, 100.0f + 8.0f + 5.0f, 1.0f);  // resting on the moved wall
    EXPECT_EQ(transform(dragged).position, Vector2D(500, 100));
    EXPECT_LT(transform(late).position.y, -400.0f);  // fell through the gap it left
}

TEST_F(WallsTest, AnEditOfARestingWallCountsFromTheNextStep) {
    // Walls rest (they are in the index), then one edit each decides whether
    // a wall stops a ball dropped 400 above the floor of walls: an edit that
    // puts a wall under the ball makes it stop there, one that takes a wall
    // out from under it lets it fall to the floor. Each wall and its ball are
    // 700 apart from the next.
    struct Edit {
        const char* name;
        Vector2D start;  // from the ball's spot on the floor
        bool round;      // a round wall of radius 20, else a box 40 wide and 400 high
        bool holds;      // whether the wall stops the ball after the edit
        std::function<void(unsigned)> apply;
    };
    const Edit edits[] = {
        {"moved across", {-150, 150}, false, true, [&](unsigned e) { transform(e).position.x += 150.0f; }},
        {"moved up", {0, -500}, false, true, [&](unsigned e) { transform(e).position.y += 600.0f; }},
        {"turned flat", {-150, 150}, false, true, [&](unsigned e) { transform(e).rotation = 1.5707964f; }},
        {"made wider", {-150, 150}, false, true, [&](unsigned e) { store.GetComponent<PolygonCollider>(e)->setBox(200, 200); }},
        {"made wide and flat", {-150, 150}, false, true, [&](unsigned e) { store.GetComponent<PolygonCollider>(e)->setBox(200, 20); }},
        {"a round one made larger", {-50, 100}, true, true, [&](unsigned e) { store.GetComponent<CircleCollider>(e)->radius = 300.0f; }},
        {"switched off", {0, 150}, false, false, [&](unsigned e) { body(e).isSimulated = false; }},
        {"made inactive", {0, 150}, false, false, [&](unsigned e) { store.GetComponent<BaseInfo>(e)->active = false; }},
        {"renamed as a template", {0, 150}, false, false, [&](unsigned e) { store.GetComponent<BaseInfo>(e)->name = "wallPREFAB"; }},
    };
    std::vector<unsigned> edited;
    for (size_t k = 0; k < std::size(edits); ++k) {
        const Vector2D at(-2800.0f + 700.0f * k + edits[k].start.x, -400.0f + edits[k].start.y);
        edited.push_back(edits[k].round ? addCircle(at.x, at.y, 20, false) : addBox(at.x, at.y, 20, 200, false));
    }
    settle();
    for (size_t k = 0; k < std::size(edits); ++k) {
        SCOPED_TRACE(edits[k].name);
        edits[k].apply(edited[k]);
        const unsigned ball = addCircle(-2800.0f + 700.0f * k, 0, 5);
        addLogger(ball);
        collisionLog.clear();
        steps(60);
        const auto touches = std::count(collisionLog.begin(), collisionLog.end(), std::make_pair(ball, edited[k]));
        EXPECT_EQ(touches > 0, edits[k].holds);
        EXPECT_EQ(transform(ball).position.y > -300.0f, edits[k].holds);  // held up by the wall
    }
}

TEST_F(WallsTest, ABadNumberTypedIntoARestingWallIsMendedAtTheNextStep) {
    settle();
    const unsigned wall = walls[50];
    body(wall).restitution = -1.0f;  // as the inspector can type it
    steps(1);
    EXPECT_EQ(body(wall).restitution, RigidBody().restitution);
    // And a sound one is used as typed: a ball bounces off the wall as high
    // as its restitution says.
    body(wall).restitution = 1.0f;
    const unsigned ball = addCircle(transform(wall).position.x, -300, 2);
    float highest = -1e9f;
    bool bounced = false;
    for (int i = 0; i < 240; ++i) {
        steps(1);
        bounced = bounced || body(ball).velocity.y > 0.0f;
        if (bounced) highest = std::max(highest, transform(ball).position.y);
    }
    ASSERT_TRUE(bounced);
    // Back up more than half the 100 it fell (the air slows it both ways); at
    // the wall's former 0.3 it would not come back above -380.
    EXPECT_GT(highest, -360.0f);
}

TEST_F(WallsTest, AWallTurnedEveryFrameHitsWhatItSweepsInto) {
    // A static bar turned by a script, as the rotating box is: it must meet
    // the ball that floats beside its pivot once it has turned far enough.
    const unsigned bar = addBox(0, 0, 60, 4, false);
    settle();
    const unsigned ball = addCircle(0, 40, 5);
    body(ball).gravityScale = 0.0f;
    int first = -1;
    for (int frame = 0; frame < 600 && first < 0; ++frame) {
        transform(bar).rotation += 0.01f;
        steps(1);
        if (contactsBetween(bar, ball) != 0) first = frame;
    }
    ASSERT_GE(first, 0);
    // The bar's top side reaches the ball's centre, 40 up, within the ball's
    // radius once 40 cos(turn) < 4 + 5.
    EXPECT_NEAR(0.01f * (first + 1), std::acos(9.0f / 40.0f), 0.03f);
}

TEST_F(WallsTest, ATemplateTouchesNothingUntilItIsALiveEntity) {
    settle();
    const unsigned ball = addCircle(40, -380, 5);
    addLogger(ball);
    const unsigned prefab = addBox(40, -380, 30, 30, true);
    addLogger(prefab);
    BaseInfo& info = *store.GetComponent<BaseInfo>(prefab);
    info.name = "CratePREFAB";
    info.active = false;
    body(prefab).isSimulated = false;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"as loaded", [] {}},
        {"made active", [&] { info.active = true; }},
        {"simulated as well", [&] { body(prefab).isSimulated = true; }},
        {"moved onto the walls", [&] { transform(prefab).position = Vector2D(0, -400); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        collisionLog.clear();
        steps(2);
        for (const Contact& c : world.contacts) EXPECT_TRUE(c.entityA != prefab && c.entityB != prefab);
        for (const auto& call : collisionLog) EXPECT_TRUE(call.first != prefab && call.second != prefab);
        EXPECT_EQ(transform(prefab).position, change.name == changes[3].name ? Vector2D(0, -400) : Vector2D(40, -380));
    }
    // Named as a live entity, the same body collides at once.
    info.name = "Crate";
    collisionLog.clear();
    steps(1);
    EXPECT_GT(std::count_if(collisionLog.begin(), collisionLog.end(), [&](const auto& call) { return call.first == prefab; }),
              0);
}

// A world kept while its store is replaced by another one built the same way
// (a new store where the old one was, as a test or a tool may do) moves the
// new store's bodies, never what the old one held.
TEST(RestingBodies, AWorldPointedAtANewStoreTakesItsBodies) {
    PhysicsWorld world;
    std::optional<ECS> store;
    for (float startX : {0.0f, 300.0f}) {
        SCOPED_TRACE(startX);
        store.emplace();
        registerPhysicsComponents(*store);
        const std::vector<unsigned> ids = scenes::addShapes(
            *store, {{startX, -10, 100, 10, 0, false}, {startX, 40, 10, 10, 0, true}});
        world.store = &*store;
        for (int i = 0; i < 30; ++i) world.update(1.0f / 60.0f);
        const Transform& box = *store->GetComponent<Transform>(ids[1]);
        EXPECT_NEAR(box.position.x, startX, 5.0f);
        EXPECT_LT(box.position.y, 20.0f);  // it fell onto the floor
        EXPECT_GT(box.position.y, 0.0f);
        ASSERT_FALSE(world.contacts.empty());
    }
}
