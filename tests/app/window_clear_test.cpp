// The frame's window clear: the letterbox bars it leaves to clear around the
// viewport, and what it clears in a real window with and without the
// screen-effect pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/window.h"
#include "app/window_clear.h"
#include "support/gl_window.h"
#include "platform/window_record.h"

namespace {

struct BarsCase {
    int width, height;
    std::vector<std::vector<int>> bars;  // (x, y, w, h) each
};

TEST(WindowClear, BarsAreTheFramebufferOutsideTheLetterbox) {
    const BarsCase cases[] = {
        {1280, 720, {}},                                                      // viewport fills it
        {1920, 1080, {}},
        {1920, 1200, {{0, 0, 1920, 60}, {0, 1140, 1920, 60}}},                // bars below and above
        {2560, 1080, {{0, 0, 320, 1080}, {2240, 0, 320, 1080}}},              // bars left and right
        {1280, 1023, {{0, 0, 1280, 151}, {0, 871, 1280, 152}}},               // odd height: one row more on top
        {0, 0, {}},
    };
    for (const BarsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Viewport v = letterboxViewport(c.width, c.height);
        const int viewport[4] = {v.x, v.y, v.width, v.height};
        int bars[4][4] = {};
        const int count = letterboxBars(viewport, c.width, c.height, bars);
        std::vector<std::vector<int>> got;
        for (int i = 0; i < count; ++i) got.push_back({bars[i][0], bars[i][1], bars[i][2], bars[i][3]});
        std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0]; });
        EXPECT_EQ(got, c.bars);
    }
}

TEST(WindowClear, AViewportReachingPastTheFramebufferLeavesOnlyTheBarsInsideIt) {
    const int viewport[4] = {-10, 20, 120, 200};  // past the left and top edges of 100x100
    int bars[4][4] = {};
    ASSERT_EQ(letterboxBars(viewport, 100, 100, bars), 1);
    EXPECT_EQ(std::vector<int>(bars[0], bars[0] + 4), (std::vector<int>{0, 0, 100, 20}));
}

// A 320x200 window (letterbox 320x180 at y = 10) filled red, then cleared for
// a frame: with the screen-effect pass only the bars turn black.
TEST(WindowClear, TheEffectFrameClearsOnlyTheBarsAndADirectFrameEverything) {
    GLFWwindow* window = support::openGLWindow({320, 200, "window clear"});
    if (!window) GTEST_SKIP() << "no display for a GL window";
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (width != 320 || height != 200) GTEST_SKIP() << "the display gave the window another size";
    GLFWwindow* saved = getWindow().glfwWindow;
    getWindow().glfwWindow = window;
    auto pixelAt = [](int x, int y) {
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0}, black{0, 0, 0};
    for (const bool effectPass : {true, false}) {
        SCOPED_TRACE(effectPass ? "effect pass" : "direct");
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        framebufferSizeCallback(window, width, height);
        clearWindow(effectPass);
        EXPECT_EQ(pixelAt(160, 5), black);     // bottom bar
        EXPECT_EQ(pixelAt(160, 195), black);   // top bar
        EXPECT_EQ(pixelAt(160, 100), effectPass ? red : black);
        EXPECT_EQ(pixelAt(5, 11), effectPass ? red : black);
        GLboolean scissor = GL_TRUE;
        glGetBooleanv(GL_SCISSOR_TEST, &scissor);
        EXPECT_FALSE(scissor);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    getWindow().glfwWindow = saved;
    glfwDestroyWindow(window);
}

}  // namespace
