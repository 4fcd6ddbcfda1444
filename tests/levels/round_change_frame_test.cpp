// A round change as a player sees it: a match of two players in Zero Hour
// Tower, player 1 eliminated as the debug key does it, the round ended and
// the level loaded again, in the levels' window (level_frames.h) and read
// back before the swap. The level's first frame (the reload frame) is wholly
// black: the new round's score cards and health numbers are queued in it, but
// nothing of the level shows, so neither do they. Half a second later the
// level and its text show. The two frames are kept in
// <build folder>/round_change_frames/ for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine.h"
#include "ecs/ecs.h"
#include "game/scene_manager.h"
#include "levels/level_frames.h"
#include "levels/level_window_fixture.h"
#include "render/opengl_renderer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMatchSeed = 20261215;

// Pixels with a channel above `level`.
int litPixels(const Picture& p, int level) {
    int lit = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        lit += std::max({p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]}) > level ? 1 : 0;
    return lit;
}

// White pixels (the text's fill) in the top band, where the score cards are.
int whiteOnTop(const Picture& p) {
    int white = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < p.width; ++x) white += std::min({p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]}) > 230 ? 1 : 0;
    return white;
}

class RoundChangeFrame : public LevelWindowTest {
protected:
    RoundChangeFrame() : LevelWindowTest({"Tarrow Brimble round change", false, kMatchSeed}) { pads.plugInAtRest(2); }
};

TEST_F(RoundChangeFrame, TheReloadFrameIsWhollyBlackAndTheTextComesUpWithTheLevel) {
    getRenderer().postProcessingEnabled = true;  // the frame that draws text
    LevelFrames frames(*engine);
    scenes->requestLevel("ZeroHourTower");
    ASSERT_TRUE(frames.run(false));
    for (int i = 0; i < 60; ++i) frames.run(false);
    const int player1 = ecs.findEntityByName("Player1");
    ASSERT_NE(player1, -1);
    scenes->eliminatePlayer(player1);
    // The round ends a second after the last but one player fell; its last
    // frame asks for "Game" again.
    bool switched = false;
    for (int i = 0; i < 600 && !switched; ++i) switched = frames.run(false);
    ASSERT_TRUE(switched) << "the round did not end";
    ASSERT_EQ(scenes->currentScene, "Game");
    ASSERT_NE(ecs.findEntityByName("Player1"), player1) << "the level was not loaded again";

    frames.run(true);
    const Picture reload = readWindow();
    savePicture(reviewFolder("round_change_frames") / "reload.png", reload);
    glfwSwapBuffers(window);
    EXPECT_EQ(litPixels(reload, 8), 0) << "the reload frame shows something on black (its text?)";
    EXPECT_EQ(whiteOnTop(reload), 0) << "the score cards' text is drawn over a black screen";

    for (int i = 0; i < 30; ++i) frames.run(false);  // the fade takes half a second
    frames.run(true);
    const Picture shown = readWindow();
    savePicture(reviewFolder("round_change_frames") / "half_a_second_later.png", shown);
    glfwSwapBuffers(window);
    EXPECT_GT(litPixels(shown, 24), kLevelWidth * kLevelHeight / 2) << "the level does not show";
    EXPECT_GT(whiteOnTop(shown), 50) << "the score cards' text does not show";
}

}  // namespace
