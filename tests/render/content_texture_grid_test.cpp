// The shipped texture batch on the real renderer: every texture registers,
// and drawn once each in a grid, no cell shows the magenta "missing" picture
// except index 0, the fallback itself.
#include <gtest/gtest.h>

#include <vector>

#include "assets/asset_library.h"
#include "render/gl_context.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"

namespace {

// Tests one RGBA pixel for near-pure magenta; the margins allow for filtering at the texel edges.
bool isMagenta(const unsigned char* p) { return p[0] > 240 && p[1] < 16 && p[2] > 240; }

} // namespace

TEST(ContentTextures, EveryShippedTextureDrawsItsOwnPictureInAGrid) {
    GL_CONTEXT_OR_SKIP();
    OffscreenTarget target;
    AssetLibrary library;
    OpenGLRenderer renderer;
    // Captured so that any "not loaded" line printed by init fails the test and is shown with it.
    testing::internal::CaptureStdout();
    renderer.init(library);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("not loaded"), std::string::npos) << log;
    const auto order = batchOrder(renderer.textureBatchFile);
    ASSERT_GE(order.size(), 2u);
    ASSERT_EQ(renderer.textureIDs.size(), order.size());

    const int columns = 12;
    // Rows round up: 30 textures give (30 + 11) / 12 = 3 rows.
    const int rows = int(order.size() + columns - 1) / columns;
    const float cellW = 1280.0f / columns, cellH = 720.0f / rows;
    const float spriteW = cellW * 0.8f, spriteH = cellH * 0.8f;
    auto centre = [&](size_t i) {
        // Virtual-screen coordinates have the origin at the centre and y up, so cell 0 sits at the
        // top left.
        return glm::vec2(-640.0f + cellW * (float(i % columns) + 0.5f), 360.0f - cellH * (float(i / columns) + 0.5f));
    };
    target.clear();
    renderer.setProjection();
    renderer.setCamera(Camera{});
    for (size_t i = 0; i < order.size(); ++i) {
        const glm::vec2 c = centre(i);
        // Sprites fill 80% of a cell, leaving gaps so that neighbours never share pixels.
        renderer.addSprite(instanceMatrix(c.x, c.y, 0.0f, spriteW, spriteH, 0.0f), 0,
                           renderer.getTextureID(order[i]), 0, {1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
    }
    glUseProgram(renderer.mainShader);
    renderer.drawBatches();
    renderer.clearFrame();
    // Finish all drawing before the framebuffer is read back.
    glFinish();

    std::vector<unsigned char> pixels(1280 * 720 * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // With alignment 1, rows are tightly packed, matching the index arithmetic below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 0; i < order.size(); ++i) {
        const glm::vec2 c = centre(i);
        int magenta = 0;
        // Scans inside a one-pixel inset of each sprite; +360 and +640 move to framebuffer pixels,
        // whose row 0 is the bottom, like y up.
        for (int y = int(c.y - spriteH / 2) + 1; y < int(c.y + spriteH / 2) - 1; ++y)
            for (int x = int(c.x - spriteW / 2) + 1; x < int(c.x + spriteW / 2) - 1; ++x)
                magenta += isMagenta(&pixels[(size_t(y + 360) * 1280 + size_t(x + 640)) * 4]);
        // The fallback must show magenta, which proves the check can see it.
        if (i == 0) {
            EXPECT_GT(magenta, 0) << "the fallback cell shows the missing picture";
        } else {
            EXPECT_EQ(magenta, 0) << order[i] << " (index " << i << ") shows the missing picture";
        }
    }
}
