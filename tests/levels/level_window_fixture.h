// The set-up every window test of the levels shares, as a fixture: the
// levels' window (openLevelWindow; on screen at the top left corner for a
// test that takes screenshots of the screen), the options in a temporary
// folder of the test's own, `pads` as the gamepad source, the engine's real
// start-up, and, with a seed, every level started with that spawn shuffle.
// A test without a display is skipped. The tear-down shuts the engine down
// and puts the process back.
//
//     class RoundChange : public LevelWindowTest {
//     protected:
//         RoundChange() : LevelWindowTest({"round change", false, 20261215}) { pads.plugInAtRest(2); }
//     };
#pragma once

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdint>
#include <memory>

#include "app/engine.h"
#include "support/fake_gamepads.h"
#include "support/temp_folder.h"

class SceneManager;

struct LevelWindowOptions {
    const char* title;
    bool onScreen = false;
    uint32_t seed = 0;  // 0: the level start draws its own shuffle
};

class LevelWindowTest : public ::testing::Test {
protected:
    // A derived fixture plugs in its pads in its constructor.
    explicit LevelWindowTest(LevelWindowOptions options) : options_(options) {}

    void SetUp() override;
    void TearDown() override;

    support::FakeGamepads pads;
    GLFWwindow* window = nullptr;
    std::unique_ptr<support::TempFolder> saves;
    std::unique_ptr<Engine> engine;
    SceneManager* scenes = nullptr;

private:
    LevelWindowOptions options_;
};
