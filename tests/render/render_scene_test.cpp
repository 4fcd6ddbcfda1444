// Draws known scenes with the real programs and texture arrays and reads the
// pixels back: textured sprites, a sprite-sheet frame, a tiled uv scale, a
// translucent untextured quad, a debug line, depth order, the camera and
// screen-space sprites, and more distinct textures than one draw can bind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_texture.h"
#include "render/gl_context.h"
#include "render/opengl_renderer.h"
#include "render/shader_program.h"
#include "render/texture_component.h"

namespace {

using Pixels = std::vector<unsigned char>;

Pixels solid(int w, int h, glm::u8vec4 c) {
    Pixels p;
    for (int i = 0; i < w * h; ++i) p.insert(p.end(), {c.r, c.g, c.b, c.a});
    return p;
}

// Distinct colour of cell k of the test sprite sheet.
glm::u8vec4 cellColor(int k) { return {uint8_t(30 * k), uint8_t(255 - 30 * k), uint8_t(k % 2 ? 255 : 0), 255}; }

// A 64x32 sheet of 4x2 cells, top-left cell 0, left to right, then down.
Pixels sheet() {
    Pixels p;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            glm::u8vec4 c = cellColor((y / 16) * 4 + x / 16);
            p.insert(p.end(), {c.r, c.g, c.b, c.a});
        }
    return p;
}

void expectColor(const glm::vec4& got, const glm::vec4& want, const std::string& where) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 0.02f) << where << " channel " << i;
}

glm::vec4 rgb(glm::u8vec4 c) { return glm::vec4(c) / 255.0f; }

// Every scene is drawn twice: with the main shader's GL_ARB_shader_ballot
// path and with its per-instance switch, as on a driver without the extension.
class RenderScene : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        resetProcessState();
        GL_CONTEXT_OR_SKIP();
        treatGLExtensionAsMissing("GL_ARB_shader_ballot", !GetParam());
        target = std::make_unique<OffscreenTarget>();
    }
    void TearDown() override {
        resetProcessState();
        removeTestImages();
    }

    // Writes the images and a batch file naming them in order, then starts the
    // renderer with it.
    void start(const std::vector<std::tuple<std::string, int, int, Pixels, int, int>>& images) {
        std::string entries;
        for (const auto& [name, w, h, pixels, x, y] : images) {
            std::string path = writeTestImage(name, w, h, pixels.data());
            batchPath = (std::filesystem::path(path).parent_path() / "batch.json").string();
            if (!entries.empty()) entries += ",";
            entries += "{\"ID\":\"" + name + "\",\"Path\":\"" + path + "\",\"X\":" +
                       std::to_string(x) + ",\"Y\":" + std::to_string(y) + "}";
        }
        std::ofstream(batchPath) << "[" << entries << "]";
        renderer.textureBatchFile = batchPath;
        renderer.init(library);
        target->clear();
        renderer.setProjection();
        renderer.setCamera(Camera{});
    }

    void sprite(uint32_t texture, float x, float y, float z, float w, float h, uint32_t frame = 0,
                glm::vec2 uv = {1, 1}, uint32_t flags = 0) {
        renderer.addSprite(instanceMatrix(x, y, z, w, h, 0), flags, texture, frame, uv,
                           {1, 1, 1, 1}, {1, 1, 1, 1});
    }

    void draw() {
        target->clear();
        glUseProgram(renderer.mainShader);
        renderer.drawBatches();
        renderer.drawDebugLines();
        renderer.clearFrame();
        glFinish();
    }

    AssetLibrary library;
    OpenGLRenderer renderer;
    std::unique_ptr<OffscreenTarget> target;
    std::string batchPath;
};

TEST_P(RenderScene, KnownSceneShowsTexturesFramesTilingBlendingAndLines) {
    Pixels stripes = {0, 255, 0, 255, 0, 0, 255, 255};  // green | blue
    start({{"red", 4, 4, solid(4, 4, {255, 0, 0, 255}), 1, 1},
           {"sheet", 64, 32, sheet(), 4, 2},
           {"stripes", 2, 1, stripes, 1, 1}});
    ASSERT_EQ(renderer.getTextureID("red"), 0u);
    ASSERT_EQ(renderer.getTextureID("sheet"), 1u);
    ASSERT_EQ(renderer.getTextureID("stripes"), 2u);

    sprite(0, -400, 0, -0.03f, 200, 200);
    sprite(1, 0, 0, -0.03f, 100, 100, 5);
    sprite(2, 300, -200, -0.02f, 300, 100, 0, {3, 1});
    sprite(2, 300, 200, -0.02f, 300, 100);
    renderer.addQuad(-350, 0, -5, 100, 100, 0, 1, 1, 1, 0.5f, NO_TEXTURE_INDEX);
    renderer.addLine(-640, 300, 640, 300, 10, 0, 1, 0, 1);
    draw();

    expectColor(target->at(-450, 0), {1, 0, 0, 1}, "textured sprite");
    expectColor(target->at(-350, 0), {1, 0.5f, 0.5f, 1}, "translucent quad over it");
    expectColor(target->at(-250, 0), {0, 0, 0, 1}, "background right of the quad");
    expectColor(target->at(0, 0), rgb(cellColor(5)), "sheet frame 5");
    // Tiled three times across 300 units: 0.3 of the way is u 0.9 (blue),
    // 0.45 is u 1.35 (green); untiled both points are green.
    expectColor(target->at(150 + 90, -200), {0, 0, 1, 1}, "tiled at 0.3");
    expectColor(target->at(150 + 135, -200), {0, 1, 0, 1}, "tiled at 0.45");
    expectColor(target->at(150 + 90, 200), {0, 1, 0, 1}, "untiled at 0.3");
    expectColor(target->at(0, 300), {0, 1, 0, 1}, "debug line");
    expectColor(target->at(0, 320), {0, 0, 0, 1}, "beside the line");
}

TEST_P(RenderScene, EverySheetCellIsItsOwnLayer) {
    start({{"sheet", 64, 32, sheet(), 4, 2}});
    for (int k = 0; k < 8; ++k) sprite(0, -560 + 140 * k, 0, 0, 100, 100, k);
    draw();
    for (int k = 0; k < 8; ++k)
        expectColor(target->at(-560 + 140 * k, 0), rgb(cellColor(k)), "cell " + std::to_string(k));
}

TEST_P(RenderScene, MoreThanSixteenTexturesEachShowTheirOwn) {
    std::vector<std::tuple<std::string, int, int, Pixels, int, int>> images;
    auto colorOf = [](int i) { return glm::u8vec4(10 * i, 255 - 10 * i, (37 * i) % 256, 255); };
    for (int i = 0; i < 21; ++i) images.emplace_back("t" + std::to_string(i), 2, 2, solid(2, 2, colorOf(i)), 1, 1);
    start(images);
    for (int i = 0; i < 21; ++i)
        sprite(renderer.getTextureID("t" + std::to_string(i)), -600 + 60 * i, 0, 0, 40, 40);
    // The same textures again as quads, in reverse order.
    for (int i = 0; i < 21; ++i)
        renderer.addQuad(-600 + 60 * i, 100, 0, 40, 40, 0, 1, 1, 1, 1, uint32_t(20 - i));
    draw();
    EXPECT_EQ(renderer.drawCommands.size(), 4u);  // two sprite and two quad batches
    for (int i = 0; i < 21; ++i) {
        expectColor(target->at(-600 + 60 * i, 0), rgb(colorOf(i)), "sprite " + std::to_string(i));
        expectColor(target->at(-600 + 60 * i, 100), rgb(colorOf(20 - i)), "quad " + std::to_string(i));
    }
}

// Sprites covering much of the view are drawn in draws of their own texture
// (sampled from unit 0 by the one-texture program), between and ahead of
// small ones that share a draw of several textures: each still shows its own.
TEST_P(RenderScene, LargeSpritesDrawnAloneShowTheirOwnTextureBesideSmallOnes) {
    std::vector<std::tuple<std::string, int, int, Pixels, int, int>> images;
    auto colorOf = [](int i) { return glm::u8vec4(40 * i, 255 - 40 * i, (97 * i) % 256, 255); };
    for (int i = 0; i < 5; ++i) images.emplace_back("t" + std::to_string(i), 2, 2, solid(2, 2, colorOf(i)), 1, 1);
    start(images);
    struct Placed {
        int texture;
        float x, y, size;
    } placed[] = {{0, -560, 250, 40}, {1, -460, 250, 40}, {2, -400, -150, 200}, {2, -150, -150, 200},
                  {3, -360, 250, 40}, {4, 150, -150, 200}, {0, -260, 250, 40}, {3, 400, -150, 200}};
    for (const Placed& p : placed) sprite(uint32_t(p.texture), p.x, p.y, 0, p.size, p.size);
    draw();
    // The large ones lead (opaque, overlapping nothing): texture 2 twice, 4,
    // 3, each texture its own draw; then the small ones in one draw.
    EXPECT_EQ(renderer.drawCommands.size(), 4u);
    for (const Placed& p : placed)
        expectColor(target->at(p.x, p.y), rgb(colorOf(p.texture)),
                    "texture " + std::to_string(p.texture) + " at x " + std::to_string(int(p.x)));
}

TEST_P(RenderScene, InstancesWithoutTextureShowColourAndTintAlone) {
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1}});
    renderer.addSprite(instanceMatrix(-300, 0, 0, 100, 100, 0), NO_TEXTURE, 0, 0, {1, 1},
                       {1, 1, 1, 1}, {0, 0, 1, 1});
    renderer.addSprite(instanceMatrix(0, 0, 0, 100, 100, 0), 0, 57, 0, {1, 1}, {1, 1, 1, 1},
                       {1, 1, 0, 1});  // unregistered index
    renderer.addSprite(instanceMatrix(300, 0, 0, 100, 100, 0), 0, 0, 0, {1, 1}, {1, 1, 1, 1},
                       {0.5f, 1, 1, 1});  // tinted texture
    renderer.addQuad(0, 200, 0, 100, 100, 0, 0, 1, 1, 1, NO_TEXTURE_INDEX);
    draw();
    expectColor(target->at(-300, 0), {0, 0, 1, 1}, "no texture flag");
    expectColor(target->at(0, 0), {1, 1, 0, 1}, "unregistered index");
    expectColor(target->at(300, 0), {0.5f, 0, 0, 1}, "tinted");
    expectColor(target->at(0, 200), {0, 1, 1, 1}, "quad of index 999");
}

TEST_P(RenderScene, SmallerDepthIsInFrontWhateverTheOrder) {
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1},
           {"blue", 2, 2, solid(2, 2, {0, 0, 255, 255}), 1, 1}});
    sprite(1, -200, 0, -0.09f, 100, 100);  // UI first
    sprite(0, -200, 0, -0.08f, 100, 100);  // FIST after, behind
    sprite(0, 200, 0, -0.02f, 100, 100);   // a map block
    renderer.addQuad(200, 0, 3, 100, 100, 0, 0, 1, 0, 1, NO_TEXTURE_INDEX);  // layer 3 behind it
    renderer.addLine(-640, -200, 640, -200, 10, 1, 1, 1, 1);
    sprite(1, 0, -200, -0.5f, 100, 100);  // layer -50: still behind the line
    draw();
    expectColor(target->at(-200, 0), {0, 0, 1, 1}, "UI over FIST");
    expectColor(target->at(200, 0), {1, 0, 0, 1}, "map over quad of layer 3");
    expectColor(target->at(0, -200), {1, 1, 1, 1}, "line in front");
}

// A 4-sample colour and depth framebuffer, bound while it lives, that
// resolves into the test's target.
struct MultisampleTarget {
    GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
    MultisampleTarget() {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        const GLenum formats[2] = {GL_RGBA8, GL_DEPTH24_STENCIL8};
        const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
        for (int k = 0; k < 2; ++k) {
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[k]);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, formats[k], 1280, 720);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[k], GL_RENDERBUFFER, renderbuffers[k]);
        }
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void resolveInto(const OffscreenTarget& target) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    }
    ~MultisampleTarget() {
        glDeleteRenderbuffers(2, renderbuffers);
        glDeleteFramebuffers(1, &framebuffer);
    }
};

TEST_P(RenderScene, AnInstanceOfAlphaZeroHidesNothingWhereCoverageFollowsAlpha) {
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1}});
    // In front, drawn first: a screen-wide overlay faded out by its tint, one
    // by its colour, and a half-transparent white one over the right part.
    auto scene = [&] {
        renderer.addSprite(instanceMatrix(-400, 0, -0.1f, 400, 720, 0), NO_TEXTURE, 0, 0, {1, 1},
                           {1, 1, 1, 1}, {0, 0, 0, 0});
        renderer.addSprite(instanceMatrix(0, 0, -0.1f, 400, 720, 0), NO_TEXTURE, 0, 0, {1, 1},
                           {1, 1, 1, 0}, {1, 1, 1, 1});
        renderer.addSprite(instanceMatrix(400, 0, -0.1f, 400, 720, 0), NO_TEXTURE, 0, 0, {1, 1},
                           {1, 1, 1, 0.5f}, {1, 1, 1, 1});
        sprite(0, 0, 0, 0.5f, 1280, 720);  // the red scene behind
    };
    target->clear();
    {
        MultisampleTarget multisampled;
        scene();
        glUseProgram(renderer.mainShader);
        renderer.drawBatches();
        renderer.clearFrame();
        multisampled.resolveInto(*target);
    }
    glFinish();
    expectColor(target->at(-400, 0), {1, 0, 0, 1}, "behind the tint-faded overlay");
    expectColor(target->at(0, 0), {1, 0, 0, 1}, "behind the colour-faded overlay");
    const glm::vec4 half = target->at(400, 0);
    EXPECT_GT(half.g, 0.2f) << "the half-transparent overlay is still drawn";
    EXPECT_GT(half.r, half.g + 0.2f) << "and the red shows through it";

    // Without samples coverage does not follow alpha, and the faded overlays
    // once wrote depth there and hid what came after them. Being see-through
    // they are now drawn after it, writing no depth: they hide nothing.
    scene();
    draw();
    expectColor(target->at(-400, 0), {1, 0, 0, 1}, "single-sample, tint-faded");
    expectColor(target->at(0, 0), {1, 0, 0, 1}, "single-sample, colour-faded");
}

// A see-through instance blends over what lies behind it whatever order the
// two were submitted in, drawn as the game draws (four samples) and
// single-sampled: the players blinking at alpha 0.5 were submitted before the
// level's backdrop and showed as 0.25 x sprite + 0.5 x backdrop (they blended
// with the cleared frame, then their depth hid the backdrop). Among
// themselves see-through instances blend back to front; depth still hides
// them behind opaque ones; the clear texels of a see-through texture leave
// what is behind as it is; texels of alpha 0.5 blend like a sprite of alpha
// 0.5.
TEST_P(RenderScene, ASeeThroughInstanceBlendsOverWhatIsBehindItWhateverTheOrder) {
    const glm::u8vec4 red{255, 0, 0, 255}, clear{0, 0, 0, 0};
    Pixels edged;  // left half red, right half clear
    for (const glm::u8vec4& c : {red, red, clear, clear}) edged.insert(edged.end(), {c.r, c.g, c.b, c.a});
    start({{"red", 2, 2, solid(2, 2, red), 1, 1},
           {"green", 2, 2, solid(2, 2, {0, 255, 0, 255}), 1, 1},
           {"blue", 2, 2, solid(2, 2, {0, 0, 255, 255}), 1, 1},
           {"edged", 4, 1, edged, 1, 1},
           {"glow", 2, 2, solid(2, 2, {255, 0, 0, 128}), 1, 1}});
    const uint32_t kRed = 0, kGreen = 1, kBlue = 2, kEdged = 3, kGlow = 4;
    auto add = [&](uint32_t texture, float x, float z, float alpha, float tintAlpha = 1.0f) {
        renderer.addSprite(instanceMatrix(x, 0, z, 100, 100, 0), 0, texture, 0, {1, 1}, {1, 1, 1, alpha},
                           {1, 1, 1, tintAlpha});
    };
    auto scene = [&] {
        add(kRed, -450, -0.03f, 0.5f);        // faded by its colour
        add(kRed, -300, -0.03f, 1.0f, 0.5f);  // faded by its tint
        add(kGreen, -150, -0.05f, 0.5f);      // two, the nearer submitted first
        add(kRed, -150, -0.04f, 0.5f);
        add(kRed, 0, -0.02f, 0.5f);           // behind an opaque sprite
        add(kGreen, 0, -0.06f, 1.0f);
        add(kEdged, 150, -0.03f, 0.5f);       // a texture with clear texels
        add(kGlow, 450, -0.03f, 1.0f);        // texels of alpha 0.5, the sprite's 1
        sprite(kBlue, 0, 0, -0.01f, 1280, 720);  // the backdrop, last
        renderer.addQuad(300, 0, -3, 100, 100, 0, 1, 0, 0, 0.5f, NO_TEXTURE_INDEX);  // a fading particle
    };
    const glm::vec4 blue{0, 0, 1, 1}, redOverBlue{0.5f, 0, 0.5f, 1};
    const struct Probe {
        const char* what;
        float x;
        glm::vec4 want;
    } probes[] = {
        {"colour alpha 0.5", -450, redOverBlue},
        {"tint alpha 0.5", -300, redOverBlue},
        {"green over red over blue", -150, {0.25f, 0.5f, 0.25f, 1}},
        {"behind an opaque sprite", 0, {0, 1, 0, 1}},
        {"the texture's red half", 125, redOverBlue},
        {"the texture's clear half", 175, blue},
        {"a quad", 300, redOverBlue},
        {"texels of alpha 0.5", 450, redOverBlue},
        {"the backdrop alone", 550, blue},
    };
    for (bool multisampled : {true, false}) {
        target->clear();
        if (multisampled) {
            MultisampleTarget samples;
            scene();
            glUseProgram(renderer.mainShader);
            renderer.drawBatches();
            renderer.clearFrame();
            samples.resolveInto(*target);
            glFinish();
        } else {
            scene();
            draw();
        }
        for (const Probe& p : probes) {
            const glm::vec4 got = target->at(p.x, 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i] * 255.0f, p.want[i] * 255.0f, 3.0f)
                    << p.what << (multisampled ? ", four samples" : ", one sample") << ", channel " << i;
        }
        // The lines, the text and the next frame's depth clear expect these on.
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    }
}

// See-through instances are batched like the others: many of them, at as
// many depths and of alternating textures, take one draw between them.
TEST_P(RenderScene, SeeThroughInstancesShareTheirDraws) {
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1},
           {"blue", 2, 2, solid(2, 2, {0, 0, 255, 255}), 1, 1}});
    for (int i = 0; i < 200; ++i)
        renderer.addSprite(instanceMatrix(-600 + 6 * float(i), 0, -0.02f - 0.0004f * float(i % 50), 20, 20, 0), 0,
                           uint32_t(i % 2), 0, {1, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 1});
    for (int i = 0; i < 100; ++i)
        renderer.addQuad(-600 + 12 * float(i), 100, -2 - 0.01f * float(i % 7), 20, 20, 0, 0, 1, 0, 0.5f,
                         uint32_t(i % 2));
    draw();
    EXPECT_EQ(renderer.drawCommands.size(), 1u);
    expectColor(target->at(-607, 0), {0.5f, 0, 0, 1}, "the first sprite over the cleared frame");
}

TEST_P(RenderScene, CameraMovesTheWorldButNotScreenSprites) {
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1},
           {"blue", 2, 2, solid(2, 2, {0, 0, 255, 255}), 1, 1}});
    Camera camera;
    camera.position = {100, 50};
    camera.zoom = 2;
    renderer.setCamera(camera);
    glUseProgram(renderer.mainShader);
    sprite(0, 100, 50, 0, 20, 20);                                   // world: at screen centre, 40 wide
    sprite(1, -400, 0, 0, 20, 20, 0, {1, 1}, NON_DIAGETIC);           // screen units
    draw();
    expectColor(target->at(0, 0), {1, 0, 0, 1}, "camera target at the centre");
    expectColor(target->at(15, 15), {1, 0, 0, 1}, "zoomed to 40 units");
    expectColor(target->at(25, 0), {0, 0, 0, 1}, "outside the zoomed sprite");
    expectColor(target->at(-400, 0), {0, 0, 1, 1}, "screen sprite ignores the camera");
}

TEST_P(RenderScene, OverflowDrawsTheFirstInstancesAndReportsOnce) {
    renderer.maxInstances = 32;
    start({{"red", 2, 2, solid(2, 2, {255, 0, 0, 255}), 1, 1}});
    auto fill = [&] {
        for (int i = 0; i < 32; ++i) sprite(0, -620 + 20 * i, 0, 0, 10, 10);
        for (int i = 0; i < 8; ++i)
            renderer.addQuad(-620 + 20 * i, 100, 0, 10, 10, 0, 0, 1, 0, 1, NO_TEXTURE_INDEX);
        for (int i = 0; i < 40; ++i)
            renderer.addLine(-622 + 20 * i, -100, -618 + 20 * i, -100, 6, 1, 1, 1, 1);
    };
    testing::internal::CaptureStdout();
    fill();
    draw();
    expectColor(target->at(-620 + 20 * 31, 0), {1, 0, 0, 1}, "last sprite that fits");
    expectColor(target->at(-620, 100), {0, 0, 0, 1}, "quad past the capacity");
    expectColor(target->at(-620 + 20 * 31, -100), {1, 1, 1, 1}, "last line that fits");
    expectColor(target->at(-620 + 20 * 32, -100), {0, 0, 0, 1}, "line past the capacity");
    fill();
    draw();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

INSTANTIATE_TEST_SUITE_P(UnitChoice, RenderScene, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ShaderBallot" : "UnitSwitch";
                         });

}  // namespace
