// The shipped player prefab on a static floor: it lands, and its jump and run
// match the figures the levels are laid out to.
#include <cstdio>

#include "editor/editor.h"
#include "game/player_fixture.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"

namespace {

class PlayerPrefabTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Rebuilds the texture name-to-index map from the batch order. The i-th name gets index i,
        // so an order of {"a", "b"} maps a to 0 and b to 1.
        auto& names = getRenderer().textureIDs;
        names.clear();
        const auto order = batchOrder("./bin/content/textures/texturebatch.json");
        for (std::size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
        editor = std::make_unique<Editor>(nullptr, &getRenderer());
        // If the prefabs fail to load, setup stops and so does the test.
        ASSERT_TRUE(loadPrefabs(editor.get()));
        floor = makeWall(Vector2D{0.0f, -100.0f}, Vector2D{20000.0f, 100.0f});  // top at -50
    }
    // A clone of "Player1" and its fist, grouped, standing `height` above the floor.
    PlayerIds spawn(float height) {
        PlayerIds ids;
        ids.player = ecs.cloneEntity(editor->findPrefab("Player1"));
        ids.fist = ecs.cloneEntity(editor->findPrefab("Player1 fist"));
        ecs.groupEntities(ids.player, ids.fist);
        // The player stands at the floor top (-50) plus half its height (70) plus `height`. For
        // example, a height of 200 gives y = 220.
        transform(ids.player).position = Vector2D{0.0f, -50.0f + 70.0f + height};
        transform(ids.fist).position = transform(ids.player).position;
        return ids;
    }
    // Returns the 1-based count of full steps taken to first reach Grounded, or -1 if the player
    // is not grounded within `limit` steps.
    int stepsUntilGrounded(const PlayerIds& p, int limit) {
        for (int i = 1; i <= limit; ++i) {
            fullStep();
            if (controller(p.player).playerState == PlayerController::Grounded) return i;
        }
        return -1;
    }
    std::unique_ptr<Editor> editor;
    unsigned floor = 0;
};

TEST_F(PlayerPrefabTest, AClonedPlayerLandsOnAStaticFloor) {
    const PlayerIds p = spawn(200.0f);
    ASSERT_NE(p.player, 0u);
    const int steps = stepsUntilGrounded(p, 120);
    EXPECT_GT(steps, 0);
    EXPECT_TRUE(controller(p.player).grounded);
    EXPECT_NEAR(transform(p.player).position.y, -50.0f + 70.0f, 2.0f);
}

TEST_F(PlayerPrefabTest, AHeldJumpAndAFullRunMatchTheLevelLayoutFigures) {
    const PlayerIds p = spawn(0.0f);
    ASSERT_GT(stepsUntilGrounded(p, 120), 0);
    // Thirty steps let the player settle on the floor before groundY is read.
    for (int i = 0; i < 30; ++i) fullStep();
    const float groundY = transform(p.player).position.y;
    keyStates[87].down = true;  // W held: a full jump
    float top = groundY;
    // The peak is tracked as a running maximum over 150 steps, since the jump rises and falls
    // within that window.
    for (int i = 0; i < 150; ++i) {
        fullStep();
        top = std::max(top, transform(p.player).position.y);
    }
    keyStates[87].down = false;
    ASSERT_GT(stepsUntilGrounded(p, 300), 0);
    const float rise = top - groundY;

    for (int i = 0; i < 30; ++i) fullStep();
    keyStates[68].down = true;  // D held: run right
    // After 120 steps to reach full speed, the next 60 steps at dt = 1/60 make one second, so the
    // x change is in units per second.
    for (int i = 0; i < 120; ++i) fullStep();  // up to speed
    const float from = transform(p.player).position.x;
    for (int i = 0; i < 60; ++i) fullStep();
    const float runPerSecond = transform(p.player).position.x - from;
    keyStates[68].down = false;

    std::printf("held jump rise %.1f units, full run %.1f units per second\n", rise, runPerSecond);
    // Both figures allow a 10% tolerance.
    EXPECT_NEAR(rise, 490.0f, 49.0f);
    EXPECT_NEAR(runPerSecond, 763.0f, 76.3f);
}

}  // namespace
