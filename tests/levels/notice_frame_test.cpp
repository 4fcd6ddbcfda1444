// A notice as a player sees it, in the levels' window (level_frames.h): over
// the level select, whose title stands along the top, the notice's band
// hides the title under it and its line reads on the band; as the band fades
// the title comes up through it. The frames are kept in
// <build folder>/notice_frames/ for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/engine.h"
#include "game/game_state.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "levels/level_frames.h"
#include "levels/level_window_fixture.h"
#include "render/opengl_renderer.h"

namespace fs = std::filesystem;

namespace {

// The rows the band covers wholly: from the picture's top edge down to 288
// of the virtual screen's 360.
constexpr int kBandRows = 72;

// Pixels of the band's rows the test counts: white ones (a title's fill) or
// the notice line's yellow fill.
int countOnBand(const Picture& p, bool (*kind)(const unsigned char*)) {
    int count = 0;
    for (int y = 0; y < kBandRows; ++y)
        for (int x = 0; x < p.width; ++x) count += kind(p.at(x, y)) ? 1 : 0;
    return count;
}
bool white(const unsigned char* c) { return std::min({c[0], c[1], c[2]}) > 230; }
bool noticeYellow(const unsigned char* c) { return c[0] > 200 && c[1] > 170 && c[2] < 150; }

class NoticeFrame : public LevelWindowTest {
protected:
    NoticeFrame() : LevelWindowTest({"Tarrow Brimble notice"}) {}

    Picture draw(const char* name) {
        LevelFrames(*engine).run(true);
        const Picture picture = readWindow();
        savePicture(reviewFolder("notice_frames") / name, picture);
        glfwSwapBuffers(window);
        return picture;
    }
};

TEST_F(NoticeFrame, TheBandHidesTheTitleUnderItAndTheLineReadsOnIt) {
    getRenderer().postProcessingEnabled = true;  // the frame that draws text
    LevelFrames frames(*engine);
    scenes->requestScene("LevelSelect");
    ASSERT_TRUE(frames.run(false));
    ASSERT_EQ(scenes->currentScene, "LevelSelect");
    for (int i = 0; i < 90; ++i) frames.run(false);  // the screen fades in
    const Picture plain = draw("level_select.png");
    ASSERT_GT(countOnBand(plain, white), 200) << "no title along the top to hide";

    showNotice("ZeroHourTower.json is not valid JSON (Invalid value at offset 10)");
    const Picture shown = draw("level_select_notice.png");
    EXPECT_EQ(countOnBand(shown, white), 0) << "the title shows through the notice's band";
    EXPECT_GT(countOnBand(shown, noticeYellow), 200) << "the notice's line does not show";
}

// In its last half second the notice fades out, its band with it: the title
// under the band comes up through it as the band goes, no longer whole at
// once. Half way through that half second the title's fill shows half bright.
TEST_F(NoticeFrame, AsTheBandFadesTheTitleUnderItComesUpThroughIt) {
    getRenderer().postProcessingEnabled = true;
    LevelFrames frames(*engine);
    scenes->requestScene("LevelSelect");
    ASSERT_TRUE(frames.run(false));
    for (int i = 0; i < 90; ++i) frames.run(false);
    const Picture plain = draw("level_select.png");
    std::vector<std::pair<int, int>> title;  // the title's fill under the band
    for (int y = 0; y < kBandRows; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (white(plain.at(x, y))) title.push_back({x, y});
    ASSERT_GT(title.size(), 200u) << "no title along the top";

    showNotice("ZeroHourTower.json is not valid JSON (Invalid value at offset 10)");
    game_state::notice.timeLeft = 0.25f;  // half of its last half second
    const Picture fading = draw("level_select_notice_fading.png");
    int whole = 0;
    double brightness = 0.0;
    for (const auto& [x, y] : title) {
        whole += white(fading.at(x, y)) ? 1 : 0;
        brightness += std::max({fading.at(x, y)[0], fading.at(x, y)[1], fading.at(x, y)[2]});
    }
    EXPECT_EQ(whole, 0) << "the title shows whole through the fading band";
    EXPECT_NEAR(brightness / double(title.size()), 0.5 * 255.0, 40.0) << "the title does not come up half way";
}

}  // namespace
