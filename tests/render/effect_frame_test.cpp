// The end of a post-processed frame as the engine draws it: a screen-space
// plate drawn as a sprite and the queued text over it go through the screen
// effects together, so shake moves both by the same offset and invert
// inverts both.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "platform/window_record.h"
#include "render/effects_gl.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/render_systems.h"
#include "render/text_request.h"
#include "render/texture_component.h"

namespace {

// Centre of the pixels matching `want` (each channel within 40) in the
// captured window, in window pixels; count in `found`.
glm::vec2 centreOf(const std::vector<unsigned char>& pixels, glm::ivec3 want, int& found) {
    glm::dvec2 sum(0.0);
    found = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const unsigned char* p = pixels.data() + (size_t(y) * 1280 + size_t(x)) * 4;
            if (std::abs(p[0] - want.r) > 40 || std::abs(p[1] - want.g) > 40 ||
                std::abs(p[2] - want.b) > 40)
                continue;
            sum += glm::dvec2(x + 0.5, y + 0.5);
            ++found;
        }
    return found ? glm::vec2(sum / double(found)) : glm::vec2(0.0f);
}

class EffectFrame : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        EFFECTS_GL_OR_SKIP();
        window = std::make_unique<WindowTarget>();
        batchPath = (std::filesystem::temp_directory_path() /
                     ("effect_frame_batch_" + std::to_string(::getpid()) + ".json"))
                        .string();
        std::ofstream(batchPath) << "[]";
        renderer.textureBatchFile = batchPath;
        testing::internal::CaptureStdout();
        renderer.init(library);
        testing::internal::GetCapturedStdout();
        post = renderer.postProcessor;
        getWindow().deltaTime = 0.0;
    }
    void TearDown() override {
        if (!batchPath.empty()) std::remove(batchPath.c_str());
        if (post) {
            post->shake = post->invert = false;
            post->shakeTime = post->invertTime = 0.0f;
        }
        resetProcessState();
    }

    // One frame: a blue 240x120 screen-space plate in the centre with a green
    // "0/3" over it, and what `more` adds, drawn as the engine draws a frame.
    void drawFrame(const std::function<void()>& more = nullptr) {
        window->clear();
        sceneDrawState();
        post->beginScene();
        renderer.setProjection();
        renderer.setCamera(Camera{});
        renderer.addSprite(instanceMatrix(0.0f, 0.0f, -0.09f, 240.0f, 120.0f, 0.0f), 1 | 2, 999, 0,
                           {1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1});
        TextRequest number;
        number.text = "0/3";
        number.x = 0.0f;
        number.y = -20.0f;
        number.scale = 0.6f;
        number.centered = true;
        number.diagetic = false;
        number.color = {0, 1, 0, 1};
        number.strokeColor = {0, 0, 1, 1};
        renderer.textQueue = {number};
        if (more) more();
        glUseProgram(renderer.mainShader);
        renderer.drawScene(true);
        renderer.clearFrame();
        finishEffectFrame(renderer);
        window->capture();
    }

    AssetLibrary library;
    OpenGLRenderer renderer;
    PostProcessor* post = nullptr;
    std::unique_ptr<WindowTarget> window;
    std::string batchPath;
};

TEST_F(EffectFrame, APlateAndItsNumberShakeAndInvertTogether) {
    const glm::ivec3 blue{0, 0, 255}, green{0, 255, 0};
    drawFrame();
    int platePixels = 0, numberPixels = 0;
    const glm::vec2 plate = centreOf(window->pixels, blue, platePixels);
    const glm::vec2 number = centreOf(window->pixels, green, numberPixels);
    ASSERT_GT(platePixels, 10000);
    ASSERT_GT(numberPixels, 200);

    post->shake = true;
    post->shakeStrength = 1.0f;
    post->time = 0.0f;  // the largest jolt, up and to the right
    drawFrame();
    int n = 0;
    const glm::vec2 plateMoved = centreOf(window->pixels, blue, n) - plate;
    const glm::vec2 numberMoved = centreOf(window->pixels, green, n) - number;
    EXPECT_GT(plateMoved.x, 5.0f);
    EXPECT_GT(plateMoved.y, 5.0f);
    EXPECT_NEAR(numberMoved.x, plateMoved.x, 2.0f);  // nearest sampling of thin strokes
    EXPECT_NEAR(numberMoved.y, plateMoved.y, 2.0f);
    post->shake = false;

    post->invert = true;
    drawFrame();
    int invertedPlate = 0, invertedNumber = 0;
    centreOf(window->pixels, {255, 255, 0}, invertedPlate);
    centreOf(window->pixels, {255, 0, 255}, invertedNumber);
    EXPECT_NEAR(invertedPlate, platePixels, platePixels / 20);
    EXPECT_NEAR(invertedNumber, numberPixels, numberPixels / 20);
    centreOf(window->pixels, green, n);
    EXPECT_EQ(n, 0);
}

// What lies behind a see-through sprite shows through it dimmed by its
// alpha, text and particles as much as sprites, and what lies in front of it
// is left whole: a level's fade from black (in front of everything), a
// notice's fading band (behind the notice's own line, in front of other
// text), a see-through sprite behind the text. The particles are a white
// quad of alpha 1 and one of alpha 0.6.
TEST_F(EffectFrame, ASeeThroughSpriteDimsTheTextAndParticlesBehindIt) {
    struct Case {
        const char* what;
        float depth;
        float alpha;
        bool frontText;  // the line is queued in front (a notice's)
        float textLeft;  // share of the line's brightness that shows
    };
    const Case cases[] = {
        {"the fade half way", kTextCoverLayer * 0.01f, 0.5f, false, 0.5f},
        {"the fade near its start", kTextCoverLayer * 0.01f, 0.8f, false, 0.2f},
        {"a fading band over a line", kFrontTextBackingDepth, 0.5f, false, 0.5f},
        {"a fading band under the front line", kFrontTextBackingDepth, 0.5f, true, 1.0f},
        {"a see-through sprite behind the line", -0.5f, 0.5f, false, 1.0f},
    };
    const glm::ivec2 platePoint{-100, 45}, opaqueQuad{-450, 200}, clearQuad{450, 200};
    auto particles = [&] {
        renderer.addQuad(float(opaqueQuad.x), float(opaqueQuad.y), 0.0f, 80.0f, 80.0f, 0.0f, 1, 1, 1, 1.0f, 999);
        renderer.addQuad(float(clearQuad.x), float(clearQuad.y), 0.0f, 80.0f, 80.0f, 0.0f, 1, 1, 1, 0.6f, 999);
    };
    drawFrame(particles);
    std::vector<glm::ivec2> line;  // the line's fill
    for (int y = -360; y < 360; ++y)
        for (int x = -640; x < 640; ++x) {
            const glm::ivec3 c = window->at(x, y);
            if (c.g > 200 && c.r < 40 && c.b < 40) line.push_back({x, y});
        }
    ASSERT_GT(line.size(), 200u);
    const glm::ivec2 points[] = {platePoint, opaqueQuad, clearQuad};
    glm::ivec3 uncovered[3];
    for (int i = 0; i < 3; ++i) uncovered[i] = window->at(points[i].x, points[i].y);
    ASSERT_EQ(uncovered[0], glm::ivec3(0, 0, 255));
    ASSERT_EQ(uncovered[1], glm::ivec3(255, 255, 255));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawFrame([&] {
            particles();
            renderer.textQueue.back().inFront = c.frontText;
            renderer.addSprite(instanceMatrix(0.0f, 0.0f, c.depth, 1280.0f, 720.0f, 0.0f), NO_TEXTURE | NON_DIAGETIC,
                               NO_TEXTURE_INDEX, 0, {1, 1}, {0, 0, 0, c.alpha}, {1, 1, 1, 1});
        });
        double green = 0.0;
        for (const glm::ivec2& p : line) green += window->at(p.x, p.y).g;
        EXPECT_NEAR(green / double(line.size()), 255.0 * c.textLeft, 8.0) << "the line's fill";
        const float left = 1.0f - c.alpha;
        for (int i = 0; i < 3; ++i) {
            const glm::ivec3 after = window->at(points[i].x, points[i].y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(after[k], uncovered[i][k] * left, 4.0)
                    << "at " << points[i].x << "," << points[i].y << " channel " << k;
        }
    }
}

}  // namespace
