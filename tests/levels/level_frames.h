// What the window tests of the levels share: a 1280x720 window with four
// samples (hidden, or on screen) in which the engine's real start-up runs,
// frames of the engine's own steps on a clock of one fixed step each (drawn
// by the engine's frame drawing, without the swap), and the window read back.
// The fixture that opens the window and starts the engine is
// level_window_fixture.h.
//
//     LevelFrames frames(*engine);
//     frames.run(true);
//     const Picture picture = readWindow();
#pragma once

#include <GLFW/glfw3.h>

#include <filesystem>
#include <vector>

#include "app/frame_clock.h"

class Engine;

constexpr int kLevelWidth = 1280, kLevelHeight = 720;

// An RGB picture, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[3 * (size_t(y) * size_t(width) + size_t(x))]; }
};

// Resets the process's state as the game's start-up does and opens the
// window, set as the game's window with its letterbox; null when there is no
// display. `onScreen` shows it at the screen's top left corner, for
// screenshots of the screen. The caller checks that the window got its size.
GLFWwindow* openLevelWindow(const char* title, bool onScreen = false);

// The window's back buffer as the swap would show it.
Picture readWindow();
bool savePicture(const std::filesystem::path& file, const Picture& p);

// The folder `name` under the build folder the test runs for (TB_BUILD_DIR;
// the working folder without one), made when missing: where a test keeps the
// pictures it drew for review.
std::filesystem::path reviewFolder(const char* name);

class LevelFrames {
public:
    explicit LevelFrames(Engine& engine) : engine_(engine) {}

    // One frame, drawn when `draw`. True when it ended with a scene switch.
    bool run(bool draw);

private:
    Engine& engine_;
    FrameClock clock_;
    double now_ = 0.0;
};
