// The drawing systems without GL: sprite instances from Texture and Transform
// by entity kind and layer, animation frame stepping, and text requests.
#include <gtest/gtest.h>

#include <vector>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "platform/angle.h"
#include "render/opengl_renderer.h"
#include "render/render_systems.h"
#include "render/texture_component.h"

namespace {

// Builds a BaseInfo with only the tag and the active flag set. Rows stay active unless a test
// passes false, so the inactive cases are explicit.
BaseInfo info(ENTITYTYPE tag, bool active = true) {
    BaseInfo b;
    b.tag = tag;
    b.active = active;
    return b;
}

// Builds a Transform from a position, a size and a rotation in radians. Rotation defaults to 0,
// which keeps the model matrix axis-aligned.
Transform transform(float x, float y, float w, float h, float rotation = 0) {
    Transform t;
    t.position = {x, y};
    t.size = {w, h};
    t.rotation = rotation;
    return t;
}

// The expected depth is read from the model matrix and depends on the kind only while the layer is
// 0. A nonzero layer sets the depth on its own: layer -5 gives -0.05 for both MAP and UI, and
// layer 7 gives 0.07, so z is the layer times 0.01. Only MAP rows expect the {3, 1} UV scale for
// this 300-by-100 transform, and a layer does not change that.
TEST(SubmitSprites, DepthAndUvScaleByKindAndLayer) {
    struct Case {
        const char* name;
        ENTITYTYPE tag;
        int32_t layer;
        float z;
        glm::vec2 uv;
    };
    const Case cases[] = {
        {"map block", MAP, 0, -0.02f, {3, 1}},
        {"default", DEFAULT, 0, -0.03f, {1, 1}},
        {"ui", UI, 0, -0.09f, {1, 1}},
        {"fist", FIST, 0, -0.08f, {1, 1}},
        {"background", BACKGROUND, 0, -0.01f, {1, 1}},
        {"persistent", PERSISTONSCENECHANGE, 0, 0.0f, {1, 1}},
        {"folder", FOLDER, 0, 0.0f, {1, 1}},
        {"layer -5 on a map", MAP, -5, -0.05f, {3, 1}},
        {"layer -5 on ui", UI, -5, -0.05f, {1, 1}},
        {"layer 7", DEFAULT, 7, 0.07f, {1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh renderer for each case keeps that case's single sprite at instance 0, so index 0
        // below is always the row under test.
        OpenGLRenderer r;
        std::vector<unsigned> entities = {1};
        BaseInfo infos[] = {info(c.tag)};
        Transform transforms[] = {transform(10, 20, 300, 100)};
        Texture textures[1];
        // Only the layer is set; every other Texture field keeps its default, so the kind and the
        // layer are the only inputs that differ between cases.
        textures[0].layer = c.layer;
        submitSprites(r, 0.016f, entities, infos, transforms, textures);
        ASSERT_EQ(r.modelMatrices.size(), 1u) << c.name;
        // glm matrices are column-major, so [3][2] is the z of the translation column.
        EXPECT_NEAR(r.modelMatrices[0][3][2], c.z, 1e-6f) << c.name;
        EXPECT_EQ(r.uvScales[0], c.uv) << c.name;
    }
}

TEST(SubmitSprites, ActiveRowsOnlyWithTheirTextureFields) {
    OpenGLRenderer r;
    std::vector<unsigned> entities = {4, 5, 6};
    // The middle row is inactive, so only two instances come out. The third row's fields land at
    // instance 1, which shows that skipped rows leave no gap.
    BaseInfo infos[] = {info(DEFAULT), info(DEFAULT, false), info(UI)};
    Transform transforms[] = {transform(0, 0, 10, 20), transform(1, 1, 1, 1),
                              transform(-50, 30, 40, 60, kPi / 2)};
    Texture textures[3];
    // textureID goes to textureIndices and index goes to frameIndices. alpha becomes the alpha of
    // an otherwise white colour, while tint and flags are copied as they are.
    textures[2].textureID = 3;
    textures[2].index = 2;
    textures[2].alpha = 0.25f;
    textures[2].flags = NON_DIAGETIC;
    textures[2].tint = {0.5f, 0.6f, 0.7f, 0.8f};
    submitSprites(r, 0.016f, entities, infos, transforms, textures);
    EXPECT_EQ(r.spriteCount, 2);
    ASSERT_EQ(r.modelMatrices.size(), 2u);
    // The first row's default Texture gives 0 for the texture, the frame and the flags.
    EXPECT_EQ(r.textureIndices, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(r.frameIndices, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(r.instanceFlags, (std::vector<uint32_t>{0, NON_DIAGETIC}));
    EXPECT_EQ(r.colors[1], glm::vec4(1, 1, 1, 0.25f));
    EXPECT_EQ(r.tints[1], glm::vec4(0.5f, 0.6f, 0.7f, 0.8f));
    // Rotated a quarter turn: width along +y, height along -x.
    const glm::mat4& m = r.modelMatrices[1];
    // A rotation of pi/2 turns column 0 into width times (cos, sin), which is (0, 40). Column 1
    // becomes height times (-sin, cos), which is (-60, 0).
    EXPECT_NEAR(m[0][0], 0, 1e-4f);
    EXPECT_NEAR(m[0][1], 40, 1e-4f);
    EXPECT_NEAR(m[1][0], -60, 1e-4f);
    EXPECT_NEAR(m[1][1], 0, 1e-4f);
    // The translation is the transform's position. The z of -0.09 is the UI depth at layer 0, as
    // in the table above.
    EXPECT_EQ(m[3], glm::vec4(-50, 30, -0.09f, 1));
}

// The timer counts down from currentTime. Each time it runs out, the frame steps once and the
// timer restarts at stepInterval. Traced: 0.1 minus 0.05 leaves time, and the next 0.05 steps to
// frame 1. A 1.0 step still moves only one frame. With maxStep 4, frame 3 wraps to frame 0.
TEST(AdvanceAnimations, StepsOneFrameEachTimeTheTimerRunsOut) {
    Texture texture;
    Animation a;
    a.maxStep = 4;
    a.stepInterval = 0.25f;
    a.currentTime = 0.1f;
    a.isPlaying = true;
    struct Step {
        float dt;
        uint32_t frame;
    };
    // Overshoot is dropped; a long frame still advances only one frame.
    const Step steps[] = {{0.05f, 0}, {0.05f, 1}, {0.2f, 1}, {0.05f, 2}, {1.0f, 3},
                          {1.0f, 0}, {0.1f, 0}, {0.2f, 1}};
    int n = 0;
    for (const Step& s : steps) {
        stepAnimation(texture, a, s.dt);
        EXPECT_EQ(texture.index, s.frame) << "step " << n++;
    }
}

// A 0.1 step runs out the 0.01 timer. With maxStep 0 there is no frame to step to, so the index
// stays 2, but the timer still restarts at stepInterval.
TEST(AdvanceAnimations, ZeroFramesKeepsTheFrameAndRestartsTheTimer) {
    Texture texture;
    texture.index = 2;
    Animation a;
    a.maxStep = 0;
    a.isPlaying = true;
    a.currentTime = 0.01f;
    stepAnimation(texture, a, 0.1f);
    EXPECT_EQ(texture.index, 2u);
    EXPECT_FLOAT_EQ(a.currentTime, a.stepInterval);
}

// Row 0 is paused and row 2 is inactive. Only row 1, whose timer starts at 0, reaches frame 1.
TEST(AdvanceAnimations, OnlyPlayingActiveRowsAdvance) {
    std::vector<unsigned> entities = {1, 2, 3};
    BaseInfo infos[] = {info(DEFAULT), info(DEFAULT), info(DEFAULT, false)};
    Texture textures[3];
    Animation animations[3];
    for (Animation& a : animations) {
        a.maxStep = 3;
        a.currentTime = 0.0f;
        a.isPlaying = true;
    }
    animations[0].isPlaying = false;
    advanceAnimations(0.1f, entities, infos, textures, animations);
    EXPECT_EQ(textures[0].index, 0u);
    EXPECT_EQ(textures[1].index, 1u);
    EXPECT_EQ(textures[2].index, 0u);
    // The inactive row's timer is still 0, so that row is skipped entirely rather than just having
    // its frame held back.
    EXPECT_FLOAT_EQ(animations[2].currentTime, 0.0f);
}

// Non-diegetic text is placed at its offset alone: (0, 300), ignoring the transform at (500,
// -200). World text adds its offset to the entity's position: (40 + 0, 60 + 50) = (40, 110). The
// inactive third row queues nothing.
TEST(SubmitTextComponents, WorldTextFollowsItsEntityAndScreenTextDoesNot) {
    OpenGLRenderer r;
    std::vector<unsigned> entities = {1, 2, 3};
    BaseInfo infos[] = {info(UI), info(DEFAULT), info(UI, false)};
    Transform transforms[] = {transform(500, -200, 10, 10, 1.0f), transform(40, 60, 3, 3),
                              transform(0, 0, 1, 1)};
    TextComponent texts[3];
    texts[0].text = "Paused";
    texts[0].diagetic = false;
    texts[0].positionOffset = {0, 300};
    texts[0].font = Baloo;
    texts[0].strokeThickness = 5;
    texts[1].text = "100%";
    texts[1].positionOffset = {0, 50};
    texts[1].centered = false;
    texts[1].scale = 0.5f;
    texts[1].color = {1, 0, 0, 1};
    texts[2].text = "hidden";
    submitTextComponents(r, 0.016f, entities, infos, transforms, texts);
    ASSERT_EQ(r.textQueue.size(), 2u);
    const TextRequest& screen = r.textQueue[0];
    EXPECT_EQ(screen.text, "Paused");
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 300);
    EXPECT_FALSE(screen.diagetic);
    EXPECT_EQ(screen.font, Baloo);
    EXPECT_EQ(screen.strokeThickness, 5);
    const TextRequest& world = r.textQueue[1];
    EXPECT_EQ(world.x, 40);
    EXPECT_EQ(world.y, 110);
    EXPECT_FALSE(world.centered);
    EXPECT_EQ(world.scale, 0.5f);
    EXPECT_EQ(world.color, glm::vec4(1, 0, 0, 1));
    // No stroke colour is set for the world text, so black is the default.
    EXPECT_EQ(world.strokeColor, glm::vec4(0, 0, 0, 1));
}

}  // namespace
