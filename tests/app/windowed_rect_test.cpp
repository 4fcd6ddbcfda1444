// The rectangle F11 gives a window leaving full screen, on monitors of
// several work areas: the wanted rectangle where it fits, else the largest
// 16:9 one that does, centred.
#include <gtest/gtest.h>

#include "app/window.h"

namespace {

// Each case pairs a work area with the rectangle asked for. Where the rectangle does not fit, the
// expected one is centred. 1680x1050 gives x (1680-1600)/2 = 40 and y (1050-900)/2 = 75. The
// 690-px-high area gives width 690*16/9 = 1226, rounded down, and x (1280-1226)/2 = 27. The
// 1280x1024 area gives 1280x720 at y (1024-720)/2 = 152.
TEST(WindowedRect, FitsTheMonitorsWorkArea) {
    struct Case {
        const char* monitor;
        WindowRect workArea;
        WindowRect wanted;
        WindowRect expected;
    };
    const WindowRect start;   // 1600 x 900 at (100, 100)
    const Case cases[] = {
        {"1920x1080 holds it where it is", {0, 0, 1920, 1080}, start, {100, 100, 1600, 900}},
        {"a panel on top still holds it", {0, 32, 1920, 1048}, start, {100, 100, 1600, 900}},
        {"1680x1050: it fits, but not at x 100", {0, 0, 1680, 1050}, start, {40, 75, 1600, 900}},
        {"1280x720 takes the whole area", {0, 0, 1280, 720}, start, {0, 0, 1280, 720}},
        {"1280x720 less a 30 px panel", {0, 30, 1280, 690}, start, {27, 30, 1226, 690}},
        {"1366x768", {0, 0, 1366, 768}, start, {0, 0, 1366, 768}},
        {"1280x1024 is narrower than 16:9", {0, 0, 1280, 1024}, start, {0, 152, 1280, 720}},
        {"a second monitor to the right", {1920, 0, 1280, 720}, start, {1920, 0, 1280, 720}},
        {"a smaller rectangle of the player's own is kept", {0, 0, 1280, 720}, {50, 60, 800, 600},
         {50, 60, 800, 600}},
        {"no work area known", {0, 0, 0, 0}, start, {100, 100, 1600, 900}},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the case's monitor text, since every case shares these
        // expectations.
        SCOPED_TRACE(c.monitor);
        const WindowRect got = fitWindowedRect(c.wanted, c.workArea);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        // Skipped for the zero-sized work area: there the wanted rectangle comes back unchanged
        // and would fall outside a 0x0 area.
        if (c.workArea.width > 0) {
            EXPECT_GE(got.x, c.workArea.x);
            EXPECT_GE(got.y, c.workArea.y);
            EXPECT_LE(got.x + got.width, c.workArea.x + c.workArea.width);
            EXPECT_LE(got.y + got.height, c.workArea.y + c.workArea.height);
        }
    }
}

}  // namespace
