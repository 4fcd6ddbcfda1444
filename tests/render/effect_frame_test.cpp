// The end of a post-processed frame as the engine draws it: a screen-space
// plate drawn as a sprite and the queued text over it go through the screen
// effects together, so shake moves both by the same offset and invert
// inverts both.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "render/text_request.h"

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
    // "0/3" over it, drawn as the engine draws a frame.
    void drawFrame() {
        window->clear();
        sceneDrawState();
        post->beginScene();
        renderer.setProjection();
        renderer.setCamera(Camera{});
        renderer.addSprite(instanceMatrix(0.0f, 0.0f, -0.09f, 240.0f, 120.0f, 0.0f), 1 | 2, 999, 0,
                           {1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1});
        glUseProgram(renderer.mainShader);
        renderer.drawBatches();
        renderer.clearFrame();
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

}  // namespace
