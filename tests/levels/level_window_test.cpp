// The three levels in a real window with the real renderer, as a player with
// four gamepads sees them: the engine's own start-up and frame, the level
// started through the scene manager. The first frame of a level is black;
// a second later the level shows, in
// colour and without the "missing" picture in the middle. The pictures are kept in the build folder
// (level_shots/) for review.
// Screenshots are taken with ImageMagick's `import`, as a tester would.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine.h"
#include "game/scene_manager.h"
#include "app/window.h"
#include "input/player_slots.h"
#include "levels/level_frames.h"
#include "levels/level_window_fixture.h"

namespace {

// A screenshot of the X screen, as a player sees it; the window sits at the
// top left corner. `at` reads the window's pixel (x, y), top row 0.
struct Screenshot {
    std::vector<unsigned char> rgb;
    int width = 0;
    const unsigned char* at(int x, int y) const { return &rgb[3 * (y * width + x)]; }
};

Screenshot screenshot(const std::filesystem::path& file) {
    Screenshot p;
    const std::string command = "import -window root '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) return p;
    int w = 0, h = 0, channels = 0;
    // The texture loader turns pictures upside down for GL; a screenshot is
    // read top row first.
    stbi_set_flip_vertically_on_load(0);
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
    if (!pixels || w < kLevelWidth || h < kLevelHeight) {
        stbi_image_free(pixels);
        return p;
    }
    p.width = w;
    p.rgb.assign(pixels, pixels + 3 * w * h);
    stbi_image_free(pixels);
    return p;
}

// Four gamepads, every button up and every axis at 0; the shots are taken
// from the screen, so the window is on it.
class LevelWindow : public LevelWindowTest {
protected:
    LevelWindow() : LevelWindowTest({"Tarrow Brimble levels", true}) {
        for (int j = 0; j < 4; ++j) pads.plugIn(j);
    }
};

TEST_F(LevelWindow, EachLevelFadesInFromBlackAndShowsItsArt) {
    for (const char* level : {"ZeroHourTower", "PinwheelPyramid", "MistyMountains"}) {
        SCOPED_TRACE(level);
        scenes->requestLevel(level);
        engine->runFrame();  // the switch happens at the end of this frame
        ASSERT_EQ(scenes->currentScene, "Game");
        engine->runFrame();  // the level's first frame
        const Screenshot firstFrame = screenshot(reviewFolder("level_shots") / (std::string(level) + "_first.png"));
        ASSERT_GT(firstFrame.width, 0) << "no screenshot (ImageMagick's import)";
        const unsigned char* centre = firstFrame.at(kLevelWidth / 2, kLevelHeight / 2 + 150);
        EXPECT_LT(centre[0] + centre[1] + centre[2], 12) << "the first frame is black below the centre";

        double played = 0.0;
        for (int frame = 0; frame < 400 && played < 1.0; ++frame) {
            engine->runFrame();
            played += getWindow().deltaTime;
        }
        EXPECT_GE(played, 1.0);
        const Screenshot after = screenshot(reviewFolder("level_shots") / (std::string(level) + ".png"));
        ASSERT_GT(after.width, 0);
        // The middle half of the screen. The round's centre text (outlined
        // in black) is drawn over its very centre, so no single pixel there
        // tells black from art: most of the half must be lit.
        int magenta = 0, differing = 0, lit = 0;
        const unsigned char* first = after.at(0, 0);
        for (int y = kLevelHeight / 4; y < 3 * kLevelHeight / 4; ++y) {
            for (int x = kLevelWidth / 4; x < 3 * kLevelWidth / 4; ++x) {
                const unsigned char* c = after.at(x, y);
                magenta += c[0] > 230 && c[1] < 40 && c[2] > 230 ? 1 : 0;
                differing += (c[0] != first[0] || c[1] != first[1] || c[2] != first[2]) ? 1 : 0;
                lit += c[0] + c[1] + c[2] > 12 ? 1 : 0;
            }
        }
        EXPECT_EQ(magenta, 0) << "the \"missing\" picture shows in the middle";
        EXPECT_GT(differing, kLevelWidth * kLevelHeight / 40) << "the level is one flat colour";
        EXPECT_GT(lit, kLevelWidth * kLevelHeight / 8) << "still mostly black a second later";
    }
    EXPECT_EQ(requiredInputDevices, 4) << "four pads make four players";
}

}  // namespace
