// A level's fade-in as a player sees it: each level started for two pads in
// the levels' window (level_frames.h), drawn by the engine's own frame. The
// level comes up from black under a see-through black cover in front of
// everything, so nothing of the picture (the rules line, the score cards,
// the health numbers, the crates' spawn puffs) is brighter than the cover
// lets through, and the brightest of it, the white text, shows just that
// bright. The frames are kept in <build folder>/fade_frames/ for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine.h"
#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/scene_manager.h"
#include "levels/level_frames.h"
#include "levels/level_window_fixture.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace fs = std::filesystem;

namespace {

int brightest(const Picture& p) { return *std::max_element(p.rgb.begin(), p.rgb.end()); }

// The alpha of the game camera's cover, as the last frame drew it; -1
// without one.
float coverAlpha() {
    for (unsigned id : ecs.GetEntitiesWithScript<CameraController>())
        if (const Texture* t = ecs.GetComponent<Texture>(id)) return t->tint.w;
    return -1.0f;
}

class FadeFrame : public LevelWindowTest {
protected:
    FadeFrame() : LevelWindowTest({"Tarrow Brimble fade", false, 20261215}) { pads.plugInAtRest(2); }
};

TEST_F(FadeFrame, NothingOfALevelShowsBrighterThanItsFadeLetsThrough) {
    getRenderer().postProcessingEnabled = true;  // the frame that draws text
    LevelFrames frames(*engine);
    for (const char* level : {"ZeroHourTower", "PinwheelPyramid", "MistyMountains"}) {
        SCOPED_TRACE(level);
        scenes->requestLevel(level);
        ASSERT_TRUE(frames.run(false));
        ASSERT_EQ(scenes->currentScene, "Game");
        // A quarter, a half and three quarters of the half-second fade.
        for (int frame = 1, shown = 0; frame <= 23; ++frame) {
            const bool draw = frame % 8 == 7;
            frames.run(draw);
            if (!draw) continue;
            const float alpha = coverAlpha();
            ASSERT_GT(alpha, 0.0f) << "the fade is over after " << frame << " frames";
            const Picture picture = readWindow();
            savePicture(reviewFolder("fade_frames") / (std::string(level) + "_" + std::to_string(++shown) + ".png"), picture);
            glfwSwapBuffers(window);
            const float through = 255.0f * (1.0f - alpha);
            EXPECT_LE(brightest(picture), through + 6.0f) << "frame " << frame << ", cover alpha " << alpha;
            EXPECT_GE(brightest(picture), through - 20.0f) << "frame " << frame << ", cover alpha " << alpha;
        }
    }
}

}  // namespace
