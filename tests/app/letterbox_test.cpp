// The 16:9 letterbox of the framebuffer-size callback.
#include <gtest/gtest.h>

#include "app/window.h"

namespace {
struct LetterboxCase {
    int w, h;
    Viewport expected;
};

TEST(Letterbox, CentresA16By9PictureWithTruncation) {
    // Each row is a window size and the viewport the 16:9 picture should get. For 1920x1200 the
    // width stays and the height is 1920*9/16 = 1080, centred at y = (1200-1080)/2 = 60. For
    // 2560x1080 the width is 1080*16/9 = 1920, at x = 320. For 1921x1080 the height 1080.56
    // truncates to 1080, so there are no bars and the odd column is kept.
    const LetterboxCase cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1920, 1200, {0, 60, 1920, 1080}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {1280, 1024, {0, 152, 1280, 720}},
        {1921, 1080, {0, 0, 1921, 1080}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Viewport v = letterboxViewport(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
    }
}
}  // namespace
