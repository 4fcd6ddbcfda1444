// The real game binary in a real window: it opens full screen (ignoring the
// file-size limit's signal), closes with exit code 0 on Alt+F4 (held or tapped
// at once) with its sound device closed, F11 gives the 1600x900 window, and
// without a display it reports the GLFW error and exits non-zero. On a 4:3 screen its first
// picture is letterboxed to 16:9, and on a screen larger than the window the
// first frame after F11 back to full screen fills it. Each case runs on an X
// server of its own so the cases cannot steal each other's keys.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include "app/process_helpers.h"

namespace {

std::string session(const std::string& mode, const std::string& shot,
                    const std::string& screen = "1920x1080x24") {
    return "tools/own_display.sh " + screen + " bash tests/app/window_session.sh '" +
           gameBinaryPath() + "' " + mode + " " + shot;
}

// A screenshot's pixels, three bytes each, top row first; no pixels when the
// picture cannot be read.
struct RgbPicture {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    // The brightest channel of the pixel at (x, y).
    int brightest(int x, int y) const {
        const unsigned char* p = &rgb[3 * (size_t(width) * size_t(y) + size_t(x))];
        return std::max({p[0], p[1], p[2]});
    }
};

RgbPicture loadRgb(const std::string& file) {
    RgbPicture picture;
    int width = 0, height = 0, channels = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!pixels) return picture;
    picture.rgb.assign(pixels, pixels + size_t(3) * size_t(width) * size_t(height));
    picture.width = width;
    picture.height = height;
    stbi_image_free(pixels);
    return picture;
}

// A screenshot, top row first: the darkest and brightest channel of each row.
struct RowRange {
    std::vector<int> darkest, brightest;
};

RowRange rowRanges(const std::string& file, int& width, int& height) {
    RowRange rows;
    const RgbPicture picture = loadRgb(file);
    width = picture.width;
    height = picture.height;
    for (int y = 0; y < height; ++y) {
        int low = 255, high = 0;
        for (int x = 0; x < width; ++x) {
            low = std::min(low, picture.brightest(x, y));
            high = std::max(high, picture.brightest(x, y));
        }
        rows.darkest.push_back(low);
        rows.brightest.push_back(high);
    }
    return rows;
}

// Whether the SigIgn mask of /proc (hexadecimal) holds the signal.
bool signalIgnored(const std::string& mask, int signal) {
    if (mask.empty()) return false;
    return (std::stoull(mask, nullptr, 16) >> (signal - 1)) & 1u;
}

// The smallest rectangle holding every lit pixel of a screenshot (any channel
// above 0), in pixels from the top-left corner; right and bottom inclusive.
// All -1 when the picture cannot be read or nothing is lit.
struct LitBox {
    int left = -1, top = -1, right = -1, bottom = -1;
};

LitBox litBox(const std::string& file) {
    LitBox box;
    const RgbPicture picture = loadRgb(file);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.brightest(x, y) == 0) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.top < 0) box.top = y;
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

TEST(GameWindow, OpensFullScreenAndClosesOnAltF4WithExitCodeZero) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    std::string shot = "/tmp/tb_window_test_" + std::to_string(::getpid()) + ".png";
    auto r = runAndCollect(session("plain", shot));
    ASSERT_NE(r["window"], "none");
    EXPECT_EQ(r["geometry"], "1920x1080");
    EXPECT_EQ(r["viewable"], "1");
    ASSERT_EQ(r["shot"], shot);
    // The splash scene draws its logos in the middle of the screen; which of
    // them the screenshot catches depends on how fast the machine runs.
    int bright = -1;
    ASSERT_EQ(std::sscanf(r["bright"].c_str(), "%d", &bright), 1) << r["bright"];
    EXPECT_GT(bright, 150);
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    EXPECT_EQ(r["not_loaded"], "0") << "every texture of the batch loads";
    EXPECT_EQ(r["audio_errors"], "0") << "every sound of the batch loads";
    EXPECT_EQ(r["alc_cleanup"], "0") << "the sound device is closed at exit";
    EXPECT_EQ(r.count("exited"), 0u);
    // A write past the file-size limit fails with the reason instead of the
    // limit's signal ending the game.
    EXPECT_TRUE(signalIgnored(r["ignored_signals"], SIGXFSZ)) << r["ignored_signals"];
    std::remove(shot.c_str());
}

// 1024x768 holds a 1024x576 picture from row 96 to row 671 (top row 0). The
// splash's backdrop fills its picture with a dark blue, so every pixel of a
// row inside it is lit, and every pixel of a bar is black.
TEST(GameWindow, OnA4By3ScreenTheFirstPictureHasBlackBarsAboveAndBelow) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    std::string shot = "/tmp/tb_window_4by3_" + std::to_string(::getpid()) + ".png";
    auto r = runAndCollect(session("plain", shot, "1024x768x24"));
    ASSERT_NE(r["window"], "none");
    EXPECT_EQ(r["geometry"], "1024x768");
    ASSERT_EQ(r["shot"], shot);
    int width = 0, height = 0;
    const RowRange rows = rowRanges(shot, width, height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    int litBarRows = 0, gapRows = 0;
    for (int y = 0; y < 768; ++y) {
        if (y < 96 || y > 671) litBarRows += rows.brightest[size_t(y)] > 0 ? 1 : 0;
        else if (y >= 99 && y <= 668) gapRows += rows.darkest[size_t(y)] == 0 ? 1 : 0;
    }
    EXPECT_EQ(litBarRows, 0) << "rows above or below the 16:9 picture are not black (stretched?)";
    EXPECT_EQ(gapRows, 0) << "rows of the picture hold black pixels";
    EXPECT_EQ(r["exit"], "0");
    std::remove(shot.c_str());
}

TEST(GameWindow, AQuickAltF4WithoutHoldingClosesWithExitCodeZero) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    auto r = runAndCollect(session("quick", "/dev/null"));
    ASSERT_NE(r["window"], "none");
    EXPECT_EQ(r.count("exited"), 0u) << "the game missed the tapped chord";
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    EXPECT_EQ(r["alc_cleanup"], "0");
}

TEST(GameWindow, F11LeavesFullScreenForTheWindowedRectangle) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    auto r = runAndCollect(session("f11", "/dev/null"));
    ASSERT_NE(r["window"], "none");
    EXPECT_EQ(r["after_f11"], "1600x900");
    EXPECT_EQ(r["exit"], "0");
}

// A 2560x1440 screen, larger than the 1600x900 window (every frame of a
// 3840x2160 one took the software GL three times as long, and told no more):
// F11 out to the window and back, then the first frame drawn after the switch
// back, which the session keeps on the screen by taking the focus away as the
// window switches. The picture (a menu, lit to its edges) fills the screen. Drawn
// with the window's viewport, that frame showed a 1600x900 picture in the
// bottom-left corner, black elsewhere, until the next frame.
TEST(GameWindow, F11BackToFullScreenFillsALargerScreenFromTheFirstFrame) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    std::string shot = "/tmp/tb_window_f11back_" + std::to_string(::getpid()) + ".png";
    auto r = runAndCollect(session("f11back", shot, "2560x1440x24"));
    ASSERT_NE(r["window"], "none");
    EXPECT_EQ(r["geometry"], "2560x1440");
    EXPECT_EQ(r["menu"], "1") << "no picture lit to the screen's corners before the switches";
    EXPECT_EQ(r["after_f11"], "1600x900");
    EXPECT_EQ(r["windowed_drawn"], "1") << "the window showed no picture";
    EXPECT_EQ(r["after_f11_back"], "2560x1440");
    EXPECT_EQ(r["focus_taken"], "1") << "the frame after the switch was not held back";
    EXPECT_EQ(r["drawn_after_switch"], "1") << "no frame reached the screen's bottom-left corner after the switch";
    ASSERT_EQ(r["back_shot"], shot);
    const LitBox box = litBox(shot);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 2559);
    EXPECT_EQ(box.bottom, 1439);
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    std::remove(shot.c_str());
}

TEST(GameWindow, WithoutADisplayPrintsTheGlfwErrorAndExitsNonZero) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + gameBinaryPath() +
                      "' 2>&1 | grep -c 'GLFW Error' | sed 's/^/errors=/'; "
                      "env -u DISPLAY -u WAYLAND_DISPLAY '" + gameBinaryPath() +
                      "' >/dev/null 2>&1; echo code=$?";
    auto r = runAndCollect(cmd);
    EXPECT_NE(r["errors"], "0");
    EXPECT_NE(r["code"], "0");
    EXPECT_NE(r["code"], "");
    // A crash would show as a signal exit status (128 + n), not a plain failure.
    EXPECT_LT(std::stoi(r["code"]), 128);
}

}  // namespace
