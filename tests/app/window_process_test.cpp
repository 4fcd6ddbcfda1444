// The real game binary in a real window: it opens full screen, closes with
// exit code 0 on Alt+F4 (held or tapped at once) with its sound device closed, F11 gives the 1600x900 window, and without a display
// it reports the GLFW error and exits non-zero. Each case runs on an X server
// of its own so the cases cannot steal each other's keys.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/process_helpers.h"

namespace {

std::string session(const std::string& mode, const std::string& shot) {
    return "tools/own_display.sh 1920x1080x24 bash tests/app/window_session.sh '" +
           gameBinaryPath() + "' " + mode + " " + shot;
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
