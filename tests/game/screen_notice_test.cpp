// The screen notice as frames draw it: one line in front of the picture on
// its band for a few seconds, fading at the end, then gone; a new notice
// replaces the one shown.
#include <gtest/gtest.h>

#include "game/screen_notice.h"
#include "game/test_world.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

class ScreenNoticeTest : public TestWorld {
protected:
    // The notice lines of the last frame's text queue.
    static std::vector<TextRequest> noticeLines() {
        std::vector<TextRequest> lines;
        for (const TextRequest& line : getRenderer().textQueue)
            if (line.inFront) lines.push_back(line);
        return lines;
    }
    // The last frame's screen-space sprites drawn without a texture.
    static int bands() {
        const OpenGLRenderer& r = getRenderer();
        int count = 0;
        for (int i = 0; i < r.spriteCount; ++i) count += r.instanceFlags[size_t(i)] == (NO_TEXTURE | NON_DIAGETIC);
        return count;
    }
};

TEST_F(ScreenNoticeTest, ALineOnItsBandForAFewSecondsThenGone) {
    switchScene("Menu");
    runFrame(1.0 / 60.0);
    ASSERT_TRUE(noticeLines().empty());
    ASSERT_EQ(bands(), 0);

    showNotice("first");
    showNotice("credits.json cannot be read (No such file or directory)");
    runFrame(1.0 / 60.0);
    std::vector<TextRequest> lines = noticeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "credits.json cannot be read (No such file or directory)");
    EXPECT_FALSE(lines[0].diagetic);
    EXPECT_EQ(lines[0].color.a, 1.0f);
    EXPECT_EQ(bands(), 1);

    runFrames(int((kNoticeSeconds - 0.25) * 60), 1.0 / 60.0);  // into its last half second
    lines = noticeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(lines[0].color.a, 0.0f);
    EXPECT_LT(lines[0].color.a, 1.0f);

    runFrames(30, 1.0 / 60.0);
    EXPECT_TRUE(noticeLines().empty());
    EXPECT_EQ(bands(), 0);
    EXPECT_EQ(shownNotice(), "");
}

}  // namespace
