// Each shipped level's picture, compared with the pictures kept beside this
// test (tests/levels/pictures/): a change meant to make drawing cheaper must
// leave what a player sees as it was. The game starts as it does for a
// player (the engine's real start-up in a hidden 1280x720 window with four
// samples, four gamepads at rest) and each level is started through the scene
// manager with a fixed spawn shuffle and a fixed std::rand seed (which drives
// every particle and pickup), then run for a fixed number of frames of one
// fixed step each, on a clock of the test's own: the game's state at the
// captured frame is the same on every run and machine load. The captured
// frame is drawn by the engine's own frame drawing (the sprite pass into the
// 4-sample scene buffer, the text, the resolve, the post-processing pass into
// the window) and read back before the swap. The effects' clock is set to a
// fixed time before each captured frame.
//
// Pictures: every level without effects, one level with the shake alone
// (the post pass's copy path with the shake offset) and one with shake, blur
// and invert together (the full effect program), five in all.
//
// Tolerance: every colour channel of every pixel within 2 of 255 of the kept
// picture. Two levels is under 1 % of the range, below the smallest step of
// brightness a player can tell apart on a monitor (about 1-2 % at the game's
// mid tones); it leaves room for the rounding of equivalent ways to draw the
// same texels (an opaque texel written with or without blending, the scene
// copied by a shader or by a blit), while a sprite moved, missing or added, a
// colour or a blend changed, or an effect drawn differently differs by far
// more. On the software renderer the drawing itself is exact: every run, any
// LP_NUM_THREADS and the Release and sanitizer builds give the same pixels.
// Pictures are sampled nearest, so a change that moves a quad's corners even
// while every texel keeps its place (a picture cut to its visible part) can
// move a texel edge that lies on a pixel's sample to the other side of it: a
// line of pixels beyond the tolerance. Such a change needs a look at the
// difference picture, and new kept pictures when that is all it shows.
//
// A failure writes the picture drawn and a difference picture (red where a
// pixel is beyond the tolerance, yellow where it differs within it, the kept
// picture dimmed elsewhere) into <build folder>/level_pictures/ and names them.
//
// Regenerating the kept pictures (only after a change that is meant to change
// what a player sees): run this test with TB_WRITE_LEVEL_PICTURES=1 in the
// environment, e.g.
//   TB_WRITE_LEVEL_PICTURES=1 xvfb-run -a -s "-screen 0 1920x1080x24"
//     build/asan/test_levels --gtest_filter='LevelPicture.*'
// (one command line)
// from the repository root, then look at every picture before committing it.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/engine.h"
#include "app/frame_clock.h"
#include "app/frame_steps.h"
#include "app/window.h"
#include "game/scene_manager.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "levels/level_frames.h"
#include "levels/level_window_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = kLevelWidth, kHeight = kLevelHeight;
constexpr int kTolerance = 2;           // per colour channel, of 255
constexpr uint32_t kSeed = 20261215;    // spawn shuffle and std::rand
constexpr int kFramesBeforeShot = 480;  // the countdown is over, the camera frames every player
constexpr float kEffectClock = 2.5f;    // the effects' clock at a captured frame

// Effects switched on for a captured frame.
struct Effects {
    bool shake = false, blur = false, invert = false;
};

struct Shot {
    const char* name;  // the picture's file name without ".png"
    Effects effects;
};

struct LevelShots {
    const char* level;
    std::vector<Shot> shots;  // captured on consecutive frames, in this order
};

const LevelShots kLevels[] = {
    {"ZeroHourTower", {{"ZeroHourTower", {}}, {"ZeroHourTower_shake", {true, false, false}}}},
    {"PinwheelPyramid", {{"PinwheelPyramid", {}}}},
    {"MistyMountains", {{"MistyMountains", {}}, {"MistyMountains_shake_blur_invert", {true, true, true}}}},
};

fs::path keptFolder() { return fs::path(TB_SOURCE_DIR) / "tests/levels/pictures"; }

bool writingKeptPictures() {
    const char* write = std::getenv("TB_WRITE_LEVEL_PICTURES");
    return write && *write && std::string(write) != "0";
}

Picture loadPicture(const fs::path& file) {
    Picture p;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);  // the texture loader sets it again for itself
    unsigned char* pixels = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (!pixels) return Picture{};
    p.rgb.assign(pixels, pixels + size_t(p.width) * size_t(p.height) * 3);
    stbi_image_free(pixels);
    return p;
}

struct Comparison {
    int beyond = 0;     // pixels with a channel beyond the tolerance
    int differing = 0;  // pixels that differ at all
    int largest = 0;    // the largest channel difference
    Picture difference;
};

Comparison compare(const Picture& kept, const Picture& drawn) {
    Comparison c;
    c.difference = kept;
    for (size_t i = 0; i < kept.rgb.size(); i += 3) {
        int largest = 0;
        for (size_t k = 0; k < 3; ++k) largest = std::max(largest, std::abs(int(kept.rgb[i + k]) - int(drawn.rgb[i + k])));
        unsigned char* out = &c.difference.rgb[i];
        c.largest = std::max(c.largest, largest);
        if (largest > kTolerance) {
            ++c.beyond;
            out[0] = 255, out[1] = 0, out[2] = 0;
        } else if (largest > 0) {
            ++c.differing;
            out[0] = 255, out[1] = 255, out[2] = 0;
        } else {
            for (size_t k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(out[k] / 4);
        }
    }
    c.differing += c.beyond;
    return c;
}

// Compares a drawn picture with the kept one of that name, or keeps it
// when the kept pictures are being written.
void check(const std::string& name, const Picture& drawn) {
    const fs::path kept = keptFolder() / (name + ".png");
    if (writingKeptPictures()) {
        fs::create_directories(keptFolder());
        ASSERT_TRUE(savePicture(kept, drawn)) << "cannot write " << kept;
        return;
    }
    const Picture reference = loadPicture(kept);
    ASSERT_EQ(reference.width, kWidth) << "no kept picture " << kept
                                       << " (write them with TB_WRITE_LEVEL_PICTURES=1)";
    ASSERT_EQ(reference.height, kHeight) << kept;
    const Comparison c = compare(reference, drawn);
    if (c.differing > 0)
        std::cout << name << ": " << c.differing << " pixels differ from the kept picture, by at most " << c.largest
                  << std::endl;
    if (c.beyond == 0) return;
    const fs::path actual = reviewFolder("level_pictures") / (name + "_actual.png");
    const fs::path difference = reviewFolder("level_pictures") / (name + "_difference.png");
    savePicture(actual, drawn);
    savePicture(difference, c.difference);
    ADD_FAILURE() << name << ": " << c.beyond << " pixels differ by more than " << kTolerance
                  << " (largest difference " << c.largest << ", " << c.differing
                  << " differ at all) from " << kept << "; drawn: " << actual << ", difference: " << difference;
}

void setEffects(PostProcessor& post, const Effects& e) {
    post.shakeTime = post.blurTime = post.invertTime = post.greyscaleTime = 0.0f;
    post.confuse = post.chaos = post.greyscale = post.disco = false;
    post.shake = e.shake;
    post.blur = e.blur;
    post.invert = e.invert;
    post.shakeStrength = 0.05f;
    post.blurStrength = 0.25f;
    post.time = kEffectClock;
}

class LevelPicture : public LevelWindowTest {
protected:
    LevelPicture() : LevelWindowTest({"Tarrow Brimble level pictures", false, kSeed}) { pads.plugInAtRest(4); }
};

TEST_F(LevelPicture, EachLevelLooksAsTheKeptPictures) {
    OpenGLRenderer& renderer = getRenderer();
    renderer.postProcessingEnabled = true;
    renderer.useDyslexicFont = false;
    ASSERT_NE(renderer.postProcessor, nullptr);
    PostProcessor& post = *renderer.postProcessor;
    post.shakeEnabled = true;

    LevelFrames frames(*engine);
    for (const LevelShots& level : kLevels) {
        SCOPED_TRACE(level.level);
        setEffects(post, Effects{});
        std::srand(kSeed);
        scenes->requestLevel(level.level);
        frames.run(false);  // the level starts at the end of this frame
        ASSERT_EQ(scenes->currentScene, "Game");
        ASSERT_EQ(scenes->levelName, level.level);
        for (int i = 0; i < kFramesBeforeShot; ++i) frames.run(false);
        for (const Shot& shot : level.shots) {
            setEffects(post, shot.effects);
            frames.run(true);
            check(shot.name, readWindow());
            glfwSwapBuffers(window);
        }
    }
    setEffects(post, Effects{});
}

}  // namespace
