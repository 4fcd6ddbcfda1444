// The game picture's rectangle in the window, from the GL viewport: from the
// bottom in framebuffer pixels to from the top in window coordinates.
#include <gtest/gtest.h>

#include <string>

#include "input/game_picture.h"

namespace {

TEST(GamePicture, TheViewportIsTurnedIntoWindowCoordinatesFromTheTop) {
    struct Case {
        const char* what;
        int viewport[4];
        int framebuffer[2];
        int window[2];
        PictureRect expected;
    };
    const Case cases[] = {
        {"16:9 filled", {0, 0, 1600, 900}, {1600, 900}, {1600, 900}, {0, 0, 1600, 900}},
        {"bars above and below", {0, 152, 1280, 720}, {1280, 1024}, {1280, 1024}, {0, 152, 1280, 720}},
        {"bars left and right", {320, 0, 1920, 1080}, {2560, 1080}, {2560, 1080}, {320, 0, 1920, 1080}},
        // An odd remainder: the viewport's half rounds down from the bottom,
        // so the bar above is the taller.
        {"odd remainder", {0, 152, 1280, 720}, {1280, 1025}, {1280, 1025}, {0, 153, 1280, 720}},
        {"two framebuffer pixels a point", {0, 304, 2560, 1440}, {2560, 2048}, {1280, 1024}, {0, 152, 1280, 720}},
        {"framebuffer of another shape", {0, 0, 1000, 500}, {1000, 1000}, {2000, 500}, {0, 250, 2000, 250}},
        {"minimised", {0, 0, 0, 0}, {0, 0}, {0, 0}, {0, 0, 0, 0}},
        {"window without area", {0, 152, 1280, 720}, {1280, 1024}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureRect p = pictureInWindow(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3],
                                              c.framebuffer[0], c.framebuffer[1], c.window[0], c.window[1]);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.width, c.expected.width);
        EXPECT_FLOAT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.hasArea(), c.expected.hasArea());
    }
}

}  // namespace
