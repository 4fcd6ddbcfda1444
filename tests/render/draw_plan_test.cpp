// The frame's draw plan without GL: which instances are skipped, which draw
// without blending, and which opaque sprites move ahead of others.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/draw_plan.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

struct Frame {
    std::vector<glm::mat4> models;
    std::vector<uint32_t> flags, textures;
    std::vector<glm::vec4> colors, tints;
    std::vector<uint8_t> opaqueTextures{1, 0};  // texture 0 opaque, 1 translucent
    std::vector<uint8_t> partlyClearTextures{0, 0};
    uint32_t sprites = 0;

    // A sprite at virtual-screen (x, y), depth z, size w x h.
    void add(float x, float y, float z, float w, float h, uint32_t texture = 0, float alpha = 1.0f,
             uint32_t flag = 0) {
        models.push_back(instanceMatrix(x, y, z, w, h, 0.0f));
        flags.push_back(flag);
        textures.push_back(texture);
        colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
        tints.emplace_back(1.0f);
        sprites += 1;
    }
    // A quad (after every sprite) of no texture.
    void addQuad(float x, float y, float z, float w, float h, float alpha) {
        models.push_back(instanceMatrix(x, y, z, w, h, 0.0f));
        flags.push_back(0);
        textures.push_back(NO_TEXTURE_INDEX);
        colors.emplace_back(1.0f, 1.0f, 1.0f, alpha);
        tints.emplace_back(1.0f);
    }
    DrawPlan plan(bool dropInvisible = true, glm::mat4 view = glm::mat4(1.0f)) const {
        PlanInputs in;
        in.models = models.data();
        in.flags = flags.data();
        in.textureIndices = textures.data();
        in.colors = colors.data();
        in.tints = tints.data();
        in.count = uint32_t(models.size());
        in.sprites = sprites;
        in.opaqueTextures = &opaqueTextures;
        in.partlyClearTextures = &partlyClearTextures;
        in.screenToClip = glm::mat4(1.0f);
        in.screenToClip[0][0] = 1.0f / 640.0f;
        in.screenToClip[1][1] = 1.0f / 360.0f;
        in.worldToClip = in.screenToClip * view;
        in.dropInvisible = dropInvisible;
        DrawPlan plan;
        planDraws(in, plan);
        return plan;
    }
};

std::vector<bool> runOpacity(const DrawPlan& plan) {
    std::vector<bool> opaque;
    for (const DrawRun& run : plan.runs)
        for (uint32_t k = 0; k < run.count; ++k) opaque.push_back(run.opaque);
    return opaque;
}

TEST(DrawPlan, OpacityComesFromTextureColourAndTint) {
    const std::vector<uint8_t> textures{1, 0};
    const glm::vec4 full(1.0f), half(1.0f, 1.0f, 1.0f, 0.5f);
    struct Case {
        uint32_t texture, flags;
        glm::vec4 color, tint;
        bool opaque;
    } cases[] = {
        {0, 0, full, full, true},                  // opaque texture
        {1, 0, full, full, false},                 // translucent texels
        {0, 0, half, full, false},                 // colour alpha
        {0, 0, full, half, false},                 // tint alpha
        {1, NO_TEXTURE, full, full, true},         // drawn in colour alone
        {NO_TEXTURE_INDEX, 0, full, full, true},   // no texture
        {7, 0, full, full, true},                  // past the registered ones: white
        {NO_TEXTURE_INDEX, 0, half, full, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(instanceOpaque(c.texture, c.flags, c.color, c.tint, textures), c.opaque)
            << "texture " << c.texture << " flags " << c.flags;
}

TEST(DrawPlan, InstancesOutsideTheViewOrInvisibleAreSkipped) {
    Frame f;
    f.add(0, 0, 0.5f, 100, 100, 1);          // 0 in view
    f.add(700, 0, 0.5f, 100, 100, 1);        // 1 wholly right of the view (edge at 650)
    f.add(660, 0, 0.5f, 100, 100, 1);        // 2 reaches into it (edge at 610)
    f.add(0, -420, 0.5f, 100, 100, 1);       // 3 wholly below
    f.add(0, 0, 1.5f, 100, 100, 1);          // 4 beyond the far plane
    f.add(0, 0, 0.5f, 100, 100, 1, 0.0f);    // 5 alpha 0
    f.add(700, 0, 0.5f, 100, 100, 1, 1.0f, NON_DIAGETIC);  // 6 screen-space, outside
    EXPECT_EQ(f.plan().order, (std::vector<uint32_t>{0, 2}));
    // Without alpha-to-coverage an alpha-0 instance is kept (drawn see-through).
    EXPECT_EQ(f.plan(false).order, (std::vector<uint32_t>{0, 2, 5}));
    // The camera moves the view: 1 is in it, 0 is not.
    glm::mat4 view(1.0f);
    view[3][0] = -700.0f;
    EXPECT_EQ(f.plan(true, view).order, (std::vector<uint32_t>{1, 2}));
}

TEST(DrawPlan, NothingMovesWhenNothingCanMoveAndOpaqueRunsKeepTheirPlace) {
    Frame f;
    f.add(0, 0, 0.5f, 100, 100, 1);   // translucent
    f.add(0, 0, 0.4f, 10, 10, 0);     // opaque but small
    f.add(0, 0, 0.3f, 100, 100, 1);
    const DrawPlan plan = f.plan();
    EXPECT_TRUE(plan.inSubmittedOrder);
    EXPECT_EQ(plan.order, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(runOpacity(plan), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(plan.runs.size(), 3u);
}

// A large opaque sprite moves ahead past sprites behind it, past opaque ones
// in front of it and past any it does not overlap; a translucent sprite in
// front of it, or one at its depth, keeps it in place.
TEST(DrawPlan, LargeOpaqueSpritesLeadNearestFirstOnlyWhereThePictureStays) {
    struct Case {
        const char* what;
        float z, x;
        uint32_t texture;
        bool leads;
    } cases[] = {
        {"translucent behind", 0.9f, -320, 1, true},
        {"opaque in front", 0.1f, -320, 0, true},
        {"translucent in front, apart", 0.1f, 400, 1, true},
        {"translucent in front", 0.1f, -320, 1, false},
        {"translucent at the same depth", 0.5f, -320, 1, false},
        {"opaque at the same depth", 0.5f, -320, 0, false},
    };
    for (const Case& c : cases) {
        Frame f;
        f.add(c.x, 0, c.z, 100, 100, c.texture);  // 0: drawn first, too small to lead
        f.add(-320, 0, 0.5f, 640, 720, 0);        // 1: the large opaque sprite, left half
        const DrawPlan plan = f.plan();
        const std::vector<uint32_t> expected = c.leads ? std::vector<uint32_t>{1, 0} : std::vector<uint32_t>{0, 1};
        EXPECT_EQ(plan.order, expected) << c.what;
        EXPECT_EQ(plan.inSubmittedOrder, !c.leads) << c.what;
    }
    // Several leaders: nearest first; quads stay last whatever they are.
    Frame f;
    f.add(0, 0, 0.97f, 200, 200, 1);          // 0 translucent, behind all
    f.add(0, 0, 0.95f, 1280, 720, 0);         // 1 sky
    f.add(0, -200, 0.1f, 1280, 300, 0);       // 2 ground
    f.models.push_back(instanceMatrix(0, 0, -0.5f, 1280, 720, 0.0f));  // 3 a quad
    f.flags.push_back(0);
    f.textures.push_back(0);
    f.colors.emplace_back(1.0f);
    f.tints.emplace_back(1.0f);
    const DrawPlan plan = f.plan();
    EXPECT_EQ(plan.order, (std::vector<uint32_t>{2, 1, 0, 3}));
    EXPECT_EQ(runOpacity(plan), (std::vector<bool>{true, true, false, true}));
}

TEST(DrawPlan, AFrameOfManyAlternationsDrawsBlendedAfterTheLeaders) {
    Frame f;
    for (int i = 0; i < 200; ++i) f.add(float(i % 20) * 60 - 600, 0, 0.5f, 10, 10, uint32_t(i % 2));
    const DrawPlan plan = f.plan();
    EXPECT_LE(plan.runs.size(), kMaxDrawRuns);
    ASSERT_EQ(plan.runs.size(), 1u);
    EXPECT_FALSE(plan.runs[0].opaque);
    EXPECT_EQ(plan.order.size(), 200u);
}

// Textured instances covering at least 1/64 of the view are marked to be
// drawn alone; small, untextured and unregistered ones are not, and at most
// kMaxAloneDraws are marked in a frame.
TEST(DrawPlan, LargeTexturedInstancesAreDrawnAloneUpToTheLimit) {
    Frame f;
    f.add(-400, 200, 0, 200, 200, 1);                          // 4.3 % of the view, textured
    f.add(0, 200, 0, 40, 40, 1);                               // small
    f.add(400, 200, 0, 200, 200, 1, 1.0f, NO_TEXTURE);         // large, no texture
    f.add(-400, -200, 0, 200, 200, NO_TEXTURE_INDEX);          // large, index 999
    f.add(0, -200, 0, 200, 200, 7);                            // large, not registered
    f.add(400, -200, 0, 125, 125, 1);                          // 1.7 %: just over the share
    f.add(400, -300, 0, 100, 100, 1);                          // 1.1 %: under it
    DrawPlan plan = f.plan();
    ASSERT_EQ(plan.alone.size(), plan.order.size());
    std::vector<uint8_t> byInstance(f.models.size(), 9);
    for (size_t k = 0; k < plan.order.size(); ++k) byInstance[plan.order[k]] = plan.alone[k];
    EXPECT_EQ(byInstance, (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0}));

    Frame many;
    for (int i = 0; i < 70; ++i) many.add(0, 0, 0, 400, 400, 1);
    DrawPlan crowded = many.plan();
    EXPECT_EQ(size_t(std::count(crowded.alone.begin(), crowded.alone.end(), 1)), kMaxAloneDraws);
}

TEST(DrawPlan, SeeThroughComesFromColourTimesTintAlphaAndPartlyClearTexels) {
    const std::vector<uint8_t> partlyClear{0, 1};
    const glm::vec4 full(1.0f), half(1.0f, 1.0f, 1.0f, 0.5f), double_(1.0f, 1.0f, 1.0f, 2.0f);
    struct Case {
        uint32_t texture, flags;
        glm::vec4 color, tint;
        bool seeThrough;
    } cases[] = {
        {0, 0, full, full, false},                 // texels of alpha 0 or 1
        {1, 0, full, full, true},                  // texels of alpha between
        {0, 0, half, full, true},                  // colour alpha
        {0, 0, full, half, true},                  // tint alpha
        {0, 0, half, double_, false},              // the two make 1
        {0, 0, full * 0.0f, full, true},           // alpha 0
        {1, NO_TEXTURE, full, full, false},        // the texture is not sampled
        {NO_TEXTURE_INDEX, 0, full, full, false},
        {NO_TEXTURE_INDEX, 0, half, full, true},
        {7, 0, full, full, false},                 // past the registered ones: white
    };
    for (const Case& c : cases)
        EXPECT_EQ(instanceSeeThrough(c.texture, c.flags, c.color, c.tint, partlyClear), c.seeThrough)
            << "texture " << c.texture << " flags " << c.flags << " alpha " << c.color.a << " x " << c.tint.a;
}

// See-through sprites and quads are drawn after everything else, together,
// farthest first, equal depths in their submitted order, in one run drawn
// neither opaque nor with depth writes; the rest keep their plan, and a large
// opaque sprite submitted after a see-through one in front of it may lead.
TEST(DrawPlan, SeeThroughInstancesComeLastFarthestFirstInOneRun) {
    Frame f;
    f.add(0, 0, -0.03f, 100, 100, 0, 0.5f);   // 0 see-through, nearest
    f.add(0, 0, 0.95f, 100, 100, 1);          // 1 translucent texels, alpha 1, behind
    f.add(0, 0, -0.01f, 100, 100, 0, 0.5f);   // 2 see-through
    f.add(0, 0, 0.2f, 100, 100, 0, 0.5f);     // 3 see-through, farthest
    f.add(0, 0, -0.01f, 100, 100, 0, 0.5f);   // 4 see-through, at 2's depth
    f.add(0, 0, 0.9f, 1280, 720, 0);          // 5 the opaque backdrop
    f.addQuad(0, 0, 0.5f, 50, 50, 1.0f);      // 6 an opaque quad
    f.addQuad(0, 0, 0.1f, 50, 50, 0.5f);      // 7 a fading quad
    f.addQuad(0, 0, -0.01f, 50, 50, 0.5f);    // 8 a fading quad at 2's depth
    const DrawPlan plan = f.plan();
    EXPECT_EQ(plan.order, (std::vector<uint32_t>{5, 1, 6, 3, 7, 2, 4, 8, 0}));
    EXPECT_FALSE(plan.inSubmittedOrder);
    ASSERT_EQ(plan.runs.size(), 4u);
    EXPECT_TRUE(plan.runs[0].opaque);   // the backdrop leads
    EXPECT_FALSE(plan.runs[1].opaque);  // 1
    EXPECT_TRUE(plan.runs[2].opaque);   // 6
    const DrawRun& last = plan.runs[3];
    EXPECT_EQ(last.first, 3u);
    EXPECT_EQ(last.count, 6u);
    EXPECT_TRUE(last.seeThrough);
    EXPECT_FALSE(last.opaque);
    for (size_t k = 0; k < 3; ++k) EXPECT_FALSE(plan.runs[k].seeThrough) << k;

    // A texture with texels of alpha between 0 and 1 makes its sprites
    // see-through at alpha 1.
    Frame textured;
    textured.partlyClearTextures = {0, 1};
    textured.add(0, 0, -0.05f, 100, 100, 1);  // 0 in front, partly clear texels
    textured.add(0, 0, 0.5f, 100, 100, 1, 1.0f, NO_TEXTURE);  // 1 the same, untextured
    const DrawPlan texturedPlan = textured.plan();
    EXPECT_EQ(texturedPlan.order, (std::vector<uint32_t>{1, 0}));
    ASSERT_EQ(texturedPlan.runs.size(), 2u);
    EXPECT_TRUE(texturedPlan.runs[1].seeThrough);
}

}  // namespace
