// The levels' window tests' set-up and tear-down.
#include "levels/level_window_fixture.h"

#include "app/app_state.h"
#include "game/level_start.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "input/gamepad_source.h"
#include "levels/level_frames.h"

void LevelWindowTest::SetUp() {
    window = openLevelWindow(options_.title, options_.onScreen);
    // GTEST_SKIP ends SetUp here and skips the test body.
    if (!window) GTEST_SKIP() << "no display for a GL window";
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    ASSERT_EQ(w, kLevelWidth);
    // A window of another size would not match readWindow's fixed 1280x720 read-back.
    ASSERT_EQ(h, kLevelHeight);
    // Settings of the test's own, not the player's options file.
    saves = std::make_unique<support::TempFolder>("tb_level_window_");
    ASSERT_FALSE(saves->path.empty());
    // The save folder override is set before start-up, so the engine reads and writes options only
    // in the temporary folder.
    setSaveFolderOverride(saves->path.string());
    setGamepadSource(&pads);

    engine = std::make_unique<Engine>(realStartup());
    ASSERT_FALSE(engine->startFailed);
    scenes = getSceneManager();
    ASSERT_NE(scenes, nullptr);
    if (options_.seed != 0) {
        SceneManager* started = scenes;
        const uint32_t seed = options_.seed;
        // The manager pointer and the seed are captured by value. A seed of 0 leaves the level
        // start's own shuffle in place.
        scenes->hooks.startLevel = [started, seed] { return startLevel(*started, seed); };
    }
}

void LevelWindowTest::TearDown() {
    // The engine is null when SetUp stopped before creating it.
    if (engine) engine->shutdown();
    setGamepadSource(nullptr);
    setSaveFolderOverride("");
    resetProcessState();
}
