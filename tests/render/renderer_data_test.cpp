// The renderer's CPU side without GL: name lookups, the instance and line
// matrices, the camera's view rows and the per-frame lists.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/angle.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

// m[c][r] indexes glm's column-major storage, so this checks column c entry by entry within 1e-4.
void expectColumn(const glm::mat4& m, int c, glm::vec4 v, const char* what) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], v[r], 1e-4f) << what << " col " << c << " row " << r;
}

// The lookup is exact and case-sensitive. "crate", the empty string and nullptr all answer 0, the
// same index that "Player" has, so a miss cannot be told apart from the first registered texture.
TEST(RendererRegistry, UnknownAndEmptyNamesAnswerIndexZero) {
    OpenGLRenderer renderer;
    renderer.textureIDs = {{"Player", 0}, {"Crate", 1}, {"Sky", 2}};
    EXPECT_EQ(renderer.getTextureID("Sky"), 2u);
    EXPECT_EQ(renderer.getTextureID(std::string("Crate")), 1u);
    EXPECT_EQ(renderer.getTextureID("crate"), 0u);
    EXPECT_EQ(renderer.getTextureID(""), 0u);
    EXPECT_EQ(renderer.getTextureID(nullptr), 0u);
}

// Each call returns the same object. Its defaults can be read without a GL context: shader 0,
// 100000 instances and the regular font.
TEST(RendererRegistry, TheSingletonNeedsNoContext) {
    OpenGLRenderer& r = getRenderer();
    EXPECT_EQ(&r, &getRenderer());
    EXPECT_EQ(r.mainShader, 0u);
    EXPECT_EQ(r.maxInstances, 100000);
    EXPECT_FALSE(r.useDyslexicFont);
    EXPECT_EQ(r.getTextureID("anything not registered"), 0u);
}

// addQuad's arguments are x, y, layer, width, height, rotation, colour and texture. At pi/2, the
// 40-by-20 quad gives columns (0, 40) and (-20, 0). Layer 3 gives z 0.03, the same layer times
// 0.01 rule as sprites.
TEST(RendererInstances, QuadHasItsMatrixAndDefaultsAfterTheSprites) {
    OpenGLRenderer r;
    for (int i = 0; i < 10; ++i)
        r.addSprite(instanceMatrix(0, 0, 0, 1, 1, 0), NON_DIAGETIC, 1, 2, {3, 1}, {1, 1, 1, 0.5f},
                    {1, 0, 0, 1});
    r.addQuad(10, 20, 3, 40, 20, kPi / 2, 0.1f, 0.2f, 0.3f, 0.4f, 7);
    EXPECT_EQ(r.spriteCount, 10);
    EXPECT_EQ(r.quadCount, 1);
    ASSERT_EQ(r.modelMatrices.size(), 11u);
    const glm::mat4& m = r.modelMatrices[10];
    expectColumn(m, 0, {0, 40, 0, 0}, "quad");
    expectColumn(m, 1, {-20, 0, 0, 0}, "quad");
    expectColumn(m, 3, {10, 20, 0.03f, 1}, "quad");
    // A quad sets only its texture index and colour. The frame 0, UV scale 1, white tint and zero
    // flags are fixed defaults.
    EXPECT_EQ(r.textureIndices[10], 7u);
    EXPECT_EQ(r.frameIndices[10], 0u);
    EXPECT_EQ(r.uvScales[10], glm::vec2(1, 1));
    EXPECT_EQ(r.colors[10], glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(r.tints[10], glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(r.instanceFlags[10], 0u);
    // The sprites' own flags survive a quad being appended after them.
    EXPECT_EQ(r.instanceFlags[9], uint32_t(NON_DIAGETIC));
}

// The draw takes the first spriteCount instances as sprites: one submitted
// after quads (the screen notice's band, after the particles) goes in ahead
// of them with every field of its own, and the quads keep theirs and their
// order.
TEST(RendererInstances, ASpriteSubmittedAfterQuadsGoesInAheadOfThem) {
    OpenGLRenderer r;
    r.addSprite(instanceMatrix(1, 0, 0, 1, 1, 0), 0, 1, 0, {1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
    r.addQuad(10, 0, 0, 1, 1, 0, 0.1f, 0.1f, 0.1f, 1, 7);
    r.addQuad(20, 0, 0, 1, 1, 0, 0.2f, 0.2f, 0.2f, 1, 8);
    r.addSprite(instanceMatrix(2, 0, 0, 1, 1, 0), NO_TEXTURE | NON_DIAGETIC, 5, 3, {2, 2}, {0, 0, 0, 0.5f},
                {1, 0, 0, 1});
    EXPECT_EQ(r.spriteCount, 2);
    EXPECT_EQ(r.quadCount, 2);
    // The x translations 1, 2, 10, 20 show that the sprites come first in submission order,
    // followed by the quads in their own order.
    const std::array<float, 4> x = {1, 2, 10, 20};
    ASSERT_EQ(r.modelMatrices.size(), 4u);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(r.modelMatrices[i][3][0], x[i]) << i;
    EXPECT_EQ(r.textureIndices, (std::vector<uint32_t>{1, 5, 7, 8}));
    EXPECT_EQ(r.frameIndices, (std::vector<uint32_t>{0, 3, 0, 0}));
    EXPECT_EQ(r.instanceFlags, (std::vector<uint32_t>{0, NO_TEXTURE | NON_DIAGETIC, 0, 0}));
    EXPECT_EQ(r.uvScales[1], glm::vec2(2, 2));
    EXPECT_EQ(r.colors[1], glm::vec4(0, 0, 0, 0.5f));
    EXPECT_EQ(r.colors[3], glm::vec4(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(r.tints[1], glm::vec4(1, 0, 0, 1));
}

// Column 0 is the vector from the start to the end of the line. Column 1 is the width along the
// perpendicular (-dy, dx) over the length, and column 3 is the midpoint at z -0.8. For the
// vertical line, the direction (0, 50) gives (-4, 0). A zero-length line falls back to (0, width)
// for column 1 instead of dividing by zero.
TEST(RendererInstances, LineMatrixStretchesTheQuadBetweenItsEnds) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2, width;
        glm::vec4 col0, col1, col3;
    };
    const Case cases[] = {
        {"horizontal", -100, 0, 100, 0, 10, {200, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, -0.8f, 1}},
        {"vertical", 0, 0, 0, 50, 4, {0, 50, 0, 0}, {-4, 0, 0, 0}, {0, 25, -0.8f, 1}},
        {"zero length", 5, 5, 5, 5, 10, {0, 0, 0, 0}, {0, 10, 0, 0}, {5, 5, -0.8f, 1}},
    };
    for (const Case& c : cases) {
        glm::mat4 m = lineMatrix(c.x1, c.y1, c.x2, c.y2, c.width);
        expectColumn(m, 0, c.col0, c.name);
        expectColumn(m, 1, c.col1, c.name);
        expectColumn(m, 2, {0, 0, 1, 0}, c.name);
        expectColumn(m, 3, c.col3, c.name);
    }
    OpenGLRenderer r;
    // Lines go into their own lists and counts and never add sprites or quads.
    r.addLine(0, 0, 10, 0, 10, 1, 1, 1, 1);
    EXPECT_EQ(r.lineCount, 1);
    EXPECT_EQ(r.lineColors.size(), 1u);
    EXPECT_EQ(r.spriteCount + r.quadCount, 0);
}

// The rows come out row-major. The scale is zoom times the basis and the shift is -zoom times the
// position: 2 × 100 = 200 and 2 × 50 = 100.
TEST(RendererCamera, ViewRowsScaleAndShiftByTheCamera) {
    Camera camera;
    camera.zoom = 2;
    camera.position = {100, 50};
    std::vector<float> rows = cameraViewRows(camera);
    const std::vector<float> expected = {2, 0, 0, -200, 0, 2, 0, -100, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(rows, expected);
    // A rotated basis: columns (0, 1) and (-1, 0).
    camera.zoom = 1;
    camera.position = {0, 0};
    // glm::mat2 takes its columns first, so its columns are (0, 1) and (-1, 0). In the row-major
    // output, row 0 column 1, which is rows[1], is -1.
    camera.basis = glm::mat2(0, 1, -1, 0);
    rows = cameraViewRows(camera);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], -1);
    EXPECT_EQ(rows[4], 1);
    EXPECT_EQ(rows[5], 0);
}

TEST(RendererCamera, SetCameraStoresTheViewWithoutAContext) {
    // viewRows starts as the identity. setCamera only stores cameraViewRows for the camera, so no
    // GL call is made.
    OpenGLRenderer r;  // never initialised: any GL call would crash here
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(r.viewRows, identity);
    Camera camera;
    camera.zoom = 0.4f;
    camera.position = {1760, 2550};
    r.setCamera(camera);
    const std::vector<float> expected = cameraViewRows(camera);
    EXPECT_EQ(std::vector<float>(r.viewRows.begin(), r.viewRows.end()), expected);
    // clearFrame resets the per-frame lists but not the view, so the camera persists across
    // frames.
    r.clearFrame();  // the view outlives the frame
    EXPECT_EQ(std::vector<float>(r.viewRows.begin(), r.viewRows.end()), expected);
}

TEST(RendererInstances, ClearFrameEmptiesTheListsAndCounts) {
    // One sprite, one quad and one line fill every list. After clearFrame, all three counts and
    // all nine lists must be empty.
    OpenGLRenderer r;
    r.addSprite(glm::mat4(1), 0, 0, 0, {1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1});
    r.addQuad(0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0);
    r.addLine(0, 0, 1, 1, 1, 1, 1, 1, 1);
    r.clearFrame();
    EXPECT_EQ(r.spriteCount + r.quadCount + r.lineCount, 0);
    EXPECT_TRUE(r.modelMatrices.empty() && r.lineMatrices.empty() && r.textureIndices.empty() &&
                r.frameIndices.empty() && r.uvScales.empty() && r.colors.empty() &&
                r.tints.empty() && r.lineColors.empty() && r.instanceFlags.empty());
}

}  // namespace
