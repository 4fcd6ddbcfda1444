// The reset before every test (tests/support/process_state_reset.h): what one
// plain TEST() leaves in the process-wide state of several folders, the next
// test does not find. The suite runs as one process of its own in its declared
// order (TB_TOGETHER_TESTS), so the second test always follows the first.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/ecs_state.h"
#include "game/game_state.h"
#include "input/key_presses.h"
#include "reflection/reflection_state.h"

namespace {

TEST(ProcessStateReset, ATestLeavesStateBehind) {
    ecs.RegisterComponent<BaseInfo>("BaseInfo");
    ecs.createEntity("left behind");
    ecs.groupEntities(ecs.createEntity("grouped"), ecs.createEntity("with it"));
    editorVisible = true;
    keyStates[GLFW_KEY_A].down = true;
    game_state::folderOverride = "/nowhere";
    mouseX = 640.0f;
    EXPECT_EQ(ecs.getAllEntities().size(), 3u);
}

TEST(ProcessStateReset, TheNextTestStartsFromTheStateTheProgramStartsWith) {
    EXPECT_TRUE(ecs.getAllEntities().empty());
    // The store starts over: ids from 1 and no archetype, so the order in
    // which systems walk entities does not hang on the tests before it.
    EXPECT_EQ(ecs.nextEntityId, 1u);
    EXPECT_EQ(ecs.nextGroupId, 1);
    EXPECT_TRUE(ecs.archetypes.empty());
    EXPECT_FALSE(editorVisible);
    EXPECT_FALSE(keyStates[GLFW_KEY_A].down);
    EXPECT_TRUE(game_state::folderOverride.empty());
    EXPECT_EQ(mouseX, 0.0f);
}

}  // namespace
