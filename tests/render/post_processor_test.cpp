// The effect timers (no GL), and the screen-effect pass under GL: the scene
// drawn off-screen comes back unchanged, stretched over the viewport, and
// inverted by "Invert" while text drawn before the pass stays on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "platform/angle.h"
#include "platform/window_record.h"
#include "render/effects_gl.h"
#include "render/post_processor.h"
#include "render/shader_program.h"
#include "render/text_renderer.h"

namespace {

TEST(PostProcessorTimers, ShakeRunsWhileItsTimeLastsAndOnlyWhenEnabled) {
    PostProcessor p;
    p.shakeTime = 0.5f;
    p.updateTimers(0.2f);
    EXPECT_TRUE(p.shake);
    EXPECT_FLOAT_EQ(p.shakeTime, 0.3f);
    p.updateTimers(0.2f);
    EXPECT_TRUE(p.shake);
    p.updateTimers(0.2f);  // 0.3 - 0.2 - 0.2 < 0
    EXPECT_FALSE(p.shake);
    EXPECT_LE(p.shakeTime, 0.0f);

    PostProcessor off;
    off.shakeEnabled = false;
    off.shake = true;
    off.shakeTime = 0.5f;
    off.updateTimers(0.01f);
    EXPECT_FALSE(off.shake);
    EXPECT_EQ(off.shakeTime, 0.0f);
}

TEST(PostProcessorTimers, TimedSwitchesEndWithTheirTimeAndHandSetOnesStay) {
    struct Case {
        const char* name;
        float PostProcessor::*time;
        bool PostProcessor::*on;
    } cases[] = {
        {"blur", &PostProcessor::blurTime, &PostProcessor::blur},
        {"invert", &PostProcessor::invertTime, &PostProcessor::invert},
        {"greyscale", &PostProcessor::greyscaleTime, &PostProcessor::greyscale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostProcessor p;
        p.*(c.on) = true;  // switched on by hand with no time: stays on
        for (int frame = 0; frame < 3; ++frame) p.updateTimers(0.1f);
        EXPECT_TRUE(p.*(c.on));
        p.*(c.time) = 0.25f;  // a timed run turns it off when it ends
        p.updateTimers(0.1f);
        EXPECT_TRUE(p.*(c.on));
        p.updateTimers(0.1f);
        EXPECT_TRUE(p.*(c.on));
        p.updateTimers(0.1f);
        EXPECT_FALSE(p.*(c.on));
        p.*(c.time) = 0.05f;  // also a time shorter than one frame shows for none
        p.updateTimers(0.1f);
        EXPECT_FALSE(p.*(c.on));
    }
}

TEST(PostProcessorTimers, ClockRunsAtTheSlowMotionScaleWhileSlowMotionLasts) {
    PostProcessor p;
    p.advanceClock(0.1, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(p.time, 0.1f);
    p.advanceClock(0.1, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(p.time, 0.125f);
    p.advanceClock(0.1, -0.01f, 0.25f);
    EXPECT_FLOAT_EQ(p.time, 0.225f);
}

const glm::ivec3 redPixel{255, 0, 0}, cyanPixel{0, 255, 255};

class PostProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        EFFECTS_GL_OR_SKIP();
        window = std::make_unique<WindowTarget>();
        window->clear();
        testing::internal::CaptureStdout();
        post = std::make_unique<PostProcessor>(postProgram());
        construction = testing::internal::GetCapturedStdout();
        window->clear();  // construction ends on the default framebuffer
        sceneDrawState();
    }
    void TearDown() override {
        if (window) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        resetProcessState();
    }
    // The scene: black with a red rectangle over the left half of the lower
    // half of the 1280x720 picture, drawn off-screen and resolved.
    void drawScene() {
        post->beginScene();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 640, 360);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        post->resolveScene();
    }
    // Sixteen upright bands of assorted shades over the whole scene.
    void drawBands() {
        post->beginScene();
        glEnable(GL_SCISSOR_TEST);
        for (int k = 0; k < 16; ++k) {
            glScissor(80 * k, 0, 80, 720);
            glClearColor(float(k) / 15.0f, 1.0f - float(k) / 15.0f, float(k * 7 % 16) / 15.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        post->resolveScene();
    }
    // The window's picture after a pass over the bands at a shake time of 1 s.
    std::vector<unsigned char> passPicture(int viewportWidth, int viewportHeight, bool shake) {
        window->clear();
        glViewport(0, 0, viewportWidth, viewportHeight);
        drawBands();
        post->shake = shake;
        post->time = 1.0f;
        getWindow().deltaTime = 0.0;
        post->render();
        window->capture();
        glViewport(0, 0, 1280, 720);
        return window->pixels;
    }
    std::unique_ptr<WindowTarget> window;
    std::unique_ptr<PostProcessor> post;
    std::string construction;
};

TEST_F(PostProcessorTest, TheSceneComesBackUnchangedWithoutEffects) {
    EXPECT_EQ(construction.find("ERROR::POSTPROCESSOR"), std::string::npos) << construction;
    EXPECT_EQ(post->width, 1280);
    EXPECT_EQ(post->height, 720);
    drawScene();
    // Back on the window's framebuffer and viewport.
    GLint bound = 0, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GLuint(bound), window->framebuffer);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
    post->render();
    window->capture();
    EXPECT_EQ(window->at(-300, -200), redPixel);
    EXPECT_EQ(window->at(300, -200), glm::ivec3(0));
    EXPECT_EQ(window->at(-300, 200), glm::ivec3(0));
}

// The game's pass paints the whole viewport whatever the window's depth
// holds (nothing else is drawn there); the tested pass keeps what lies in front.
TEST_F(PostProcessorTest, TheGamesPassPaintsTheViewportWhateverTheWindowDepthHolds) {
    drawScene();
    glClearDepth(0.0);  // every sample nearer than the pass's quad
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    post->render(PassDepth::Tested);
    window->capture();
    EXPECT_EQ(window->at(-300, -200), glm::ivec3(0));
    post->render(PassDepth::Ignored);
    window->capture();
    EXPECT_EQ(window->at(-300, -200), redPixel);
    EXPECT_EQ(window->at(300, -200), glm::ivec3(0));
    GLboolean blend = GL_TRUE, coverage = GL_TRUE;
    glGetBooleanv(GL_BLEND, &blend);
    glGetBooleanv(GL_SAMPLE_ALPHA_TO_COVERAGE, &coverage);
    EXPECT_FALSE(blend);
    EXPECT_FALSE(coverage);
}

TEST_F(PostProcessorTest, TheSceneIsStretchedOverTheWindowViewport) {
    // A window viewport of a quarter of the target, in its lower left.
    window->clear(glm::vec3(0.0f, 0.0f, 1.0f));
    glViewport(0, 0, 640, 360);
    drawScene();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 360);
    post->render();
    window->capture();
    EXPECT_EQ(window->at(-640 + 100, -360 + 100), redPixel);  // the scene's red quarter
    EXPECT_EQ(window->at(-640 + 500, -360 + 100), glm::ivec3(0));
    EXPECT_EQ(window->at(300, 200), glm::ivec3(0, 0, 255));  // outside the viewport
}

TEST_F(PostProcessorTest, InvertInvertsTheSceneWhileTextDrawnOnTopIsKept) {
    TextRenderer text(textProgram());
    text.loadFont("./bin/content/fonts/ThaleahFat_TTF.ttf", 90, 4);
    drawScene();
    const glm::vec4 green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    text.drawText("HH", -320.0f, -200.0f, 1.0f, true, green, blue, false);
    window->capture();
    const std::vector<unsigned char> textOnly = window->pixels;

    post->invertTime = 0.5f;
    post->updateTimers(0.016f);
    ASSERT_TRUE(post->invert);
    glUseProgram(0);
    post->render();
    window->capture();
    EXPECT_EQ(window->at(-600, -340), cyanPixel);                  // red inverted
    EXPECT_EQ(window->at(300, 200), glm::ivec3(255, 255, 255));   // black inverted
    int textPixels = 0, changed = 0;
    for (size_t i = 0; i < textOnly.size(); i += 4) {
        const glm::ivec3 before(textOnly[i], textOnly[i + 1], textOnly[i + 2]);
        if (before == glm::ivec3(0)) continue;
        ++textPixels;
        const unsigned char* after = window->pixels.data() + i;
        changed += glm::ivec3(after[0], after[1], after[2]) != before;
    }
    EXPECT_GT(textPixels, 1000);
    EXPECT_EQ(changed, 0);
}

TEST_F(PostProcessorTest, ThePlainBuildDrawsTheSamePictureAndStepsAsideForColourEffects) {
    const GLuint plain = postPlainProgram();
    ASSERT_NE(plain, 0u);
    struct Case {
        int width, height;
        bool shake;
    };
    for (const Case& c : {Case{1280, 720, false}, Case{640, 360, false}, Case{1280, 720, true}}) {
        post->plainProgram = 0;
        ASSERT_EQ(post->passProgram(), post->program);
        const std::vector<unsigned char> full = passPicture(c.width, c.height, c.shake);
        post->setPlainProgram(plain);
        ASSERT_EQ(post->passProgram(), plain);
        const std::vector<unsigned char> fast = passPicture(c.width, c.height, c.shake);
        EXPECT_TRUE(full == fast) << c.width << "x" << c.height << (c.shake ? " shaking" : "");
    }
    // Any colour effect goes back to the full program, and it shows.
    post->invert = true;
    EXPECT_TRUE(post->colorEffectsOn());
    EXPECT_EQ(post->passProgram(), post->program);
    passPicture(1280, 720, false);
    EXPECT_EQ(window->at(-600, 0), glm::ivec3(255, 0, 255));  // band 0, (0, 1, 0), inverted
    post->invert = false;
}

// Centre of the red pixels of the captured window, in window pixels.
glm::vec2 redCentre(const std::vector<unsigned char>& pixels) {
    glm::dvec2 sum(0.0);
    int count = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const unsigned char* p = pixels.data() + (size_t(y) * 1280 + size_t(x)) * 4;
            if (p[0] < 200 || p[1] > 50) continue;
            sum += glm::dvec2(x + 0.5, y + 0.5);
            ++count;
        }
    return count ? glm::vec2(sum / double(count)) : glm::vec2(-1e6f);
}

// Black pixels on the window's outermost rows and columns.
int blackEdgePixels(const std::vector<unsigned char>& pixels) {
    int black = 0;
    auto check = [&](int x, int y) {
        const unsigned char* p = pixels.data() + (size_t(y) * 1280 + size_t(x)) * 4;
        black += p[0] < 8 && p[1] < 8 && p[2] < 8;
    };
    for (int x = 0; x < 1280; ++x) check(x, 0), check(x, 719);
    for (int y = 1; y < 719; ++y) check(0, y), check(1279, y);
    return black;
}

TEST_F(PostProcessorTest, ShakeMovesThePictureAFewPixelsAndKeepsTheScreenCovered) {
    // A grey scene, nothing black, with a red 20-pixel square in its centre.
    auto drawMarkedScene = [this] {
        post->beginScene();
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(630, 350, 20, 20);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        post->resolveScene();
    };
    getWindow().deltaTime = 0.0;
    post->shake = false;
    window->clear();
    drawMarkedScene();
    post->render();
    window->capture();
    const glm::vec2 still = redCentre(window->pixels);
    ASSERT_NEAR(still.x, 640.0f, 0.5f);
    ASSERT_NEAR(still.y, 360.0f, 0.5f);

    // One unit of strength moves the picture by 1.5 % of the screen's height
    // (10.8 pixels at 720), both ways alike, never by more than 2.5 % (18).
    struct Case {
        float strength, time;
    } cases[] = {{0.05f, 0.0f}, {0.4f, 0.0f},       {0.4f, kPi / 43.0f}, {1.52f, 0.0f},
                 {1.52f, kPi / 57.0f}, {1.0f, 0.3f}, {8.0f, 0.0f},       {8.0f, kPi / 43.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " at " << c.time << " s");
        window->clear();
        drawMarkedScene();
        post->shake = true;
        post->shakeStrength = c.strength;
        post->time = c.time;
        post->render();
        window->capture();
        EXPECT_EQ(blackEdgePixels(window->pixels), 0);
        const float reach = std::min(c.strength * 10.8f, 18.0f);
        const glm::vec2 moved = redCentre(window->pixels) - still;
        EXPECT_NEAR(moved.x, std::cos(c.time * 43.0f) * reach, 1.0f);
        EXPECT_NEAR(moved.y, std::cos(c.time * 57.0f) * reach, 1.0f);
        EXPECT_LE(std::max(std::abs(moved.x), std::abs(moved.y)), 18.5f);
    }
    post->shake = false;
}

TEST(TextProcessorTest, BuildsItsFramebuffersWithoutAnError) {
    EFFECTS_GL_OR_SKIP();
    GLuint program = 0;
    testing::internal::CaptureStdout();
    buildShaderProgram(program, "./bin/content/shaders/textprocessing.vert",
                       "./bin/content/shaders/textprocessing.frag");
    TextProcessor processor(program);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_NE(processor.sceneTexture, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, processor.multisampleFramebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
