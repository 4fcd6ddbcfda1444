// Particle presets read from batch entries: every key, its fallback when absent
// or of the wrong kind, and texture names turned into indices.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <rapidjson/document.h>

#include "assets/asset_library.h"
#include "assets/particle_props_asset.h"
#include "support/test_files.h"

namespace {

// A renderer-like name table: unknown names give 0.
void installTextures(AssetLibrary& lib) {
    // The table is built once, on the first call. "first" maps to 0, the same value as an unknown
    // name, so the two cannot be told apart by index.
    lib.setTextureLookup([](const std::string& name) -> uint32_t {
        static const std::map<std::string, uint32_t> table = {{"first", 0}, {"dust", 3}, {"spark", 7}};
        auto it = table.find(name);
        return it == table.end() ? 0 : it->second;
    });
}

// Parses `json` and builds a preset through the default asset's create, bound to `lib`. The props
// are returned by value, so the result does not refer into `asset`.
ParticleProps presetFrom(AssetLibrary& lib, const std::string& json) {
    rapidjson::Document entry;
    entry.Parse(json.c_str());
    EXPECT_FALSE(entry.HasParseError()) << json;
    // Warnings that create prints for keys of the wrong kind are captured and dropped.
    testing::internal::CaptureStderr();
    auto asset = lib.getDefault(ASSET_PARTICLEPROPS)->create(entry, &lib);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(asset->type, ASSET_PARTICLEPROPS);
    EXPECT_EQ(asset->library, &lib);
    return static_cast<ParticlePropsAsset*>(asset.get())->props;
}

// An empty entry takes the fallback of each key. The library's default preset differs: it has
// sizeBegin 30 and FADE_OUT, as the batch test below shows.
TEST(ParticlePreset, AnEntryWithoutKeysGetsTheKeyFallbacksNotTheRecordDefaults) {
    AssetLibrary lib;
    const ParticleProps p = presetFrom(lib, "{}");
    EXPECT_EQ(p.velocity, Vector2D(0, 0));
    EXPECT_EQ(p.velocityVariation, Vector2D(1, 1));
    EXPECT_EQ(p.r, 1.0f);
    EXPECT_EQ(p.a, 1.0f);
    EXPECT_EQ(p.sizeBegin, 1.0f);
    EXPECT_EQ(p.sizeEnd, 1.0f);
    EXPECT_EQ(p.sizeVariation, 1.0f);
    EXPECT_EQ(p.lifetime, 1.0f);
    EXPECT_FALSE(p.textured);
    EXPECT_EQ(p.textureID, 999);
    EXPECT_EQ(p.fadeStyle, PARTICLE_FADE_STYLE::NONE);
    EXPECT_EQ(p.rotateStyle, PARTICLE_ROTATE_STYLE::RANDOM_SPIN);
}

// An integer (30), a value beyond float range (1e39) or a string is refused, leaving 1.0. 3e1 is
// read as 30.0. Within velocity, a missing or integer component gives 0. A velocity that is not an
// object gives (0, 0). An empty velocityVariation object gives (0, 0), not the (1, 1) of an absent
// key.
TEST(ParticlePreset, NumbersNeedADecimalPoint) {
    struct Case {
        const char* json;
        float sizeBegin;
        Vector2D velocity;
        Vector2D variation;
    } cases[] = {
        {R"({"sizeBegin": 30})", 1.0f, {0, 0}, {1, 1}},
        {R"({"sizeBegin": 30.0})", 30.0f, {0, 0}, {1, 1}},
        {R"({"sizeBegin": 3e1})", 30.0f, {0, 0}, {1, 1}},
        {R"({"sizeBegin": 1e39})", 1.0f, {0, 0}, {1, 1}},
        {R"({"sizeBegin": "30.0"})", 1.0f, {0, 0}, {1, 1}},
        {R"({"velocity": {"x": 2.5}})", 1.0f, {2.5f, 0}, {1, 1}},
        {R"({"velocity": {"x": 2, "y": -4.0}})", 1.0f, {0, -4.0f}, {1, 1}},
        {R"({"velocity": 5.0, "velocityVariation": {}})", 1.0f, {0, 0}, {0, 0}},
        {R"({"velocityVariation": {"x": 3.0, "y": 4.0}})", 1.0f, {0, 0}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AssetLibrary lib;
        const ParticleProps p = presetFrom(lib, c.json);
        EXPECT_EQ(p.sizeBegin, c.sizeBegin);
        EXPECT_EQ(p.velocity, c.velocity);
        EXPECT_EQ(p.velocityVariation, c.variation);
    }
}

// Names match case and length exactly: "fade_out", a trailing space or a prefix gives the
// fallback. Numbers are refused as well.
TEST(ParticlePreset, StyleNamesAreExact) {
    struct Case {
        const char* json;
        PARTICLE_FADE_STYLE fade;
        PARTICLE_ROTATE_STYLE rotate;
    } cases[] = {
        {R"({"fadeStyle": "FADE_OUT", "rotateStyle": "RANDOM"})", PARTICLE_FADE_STYLE::FADE_OUT,
         PARTICLE_ROTATE_STYLE::RANDOM},
        {R"({"fadeStyle": "FADE_IN_OUT", "rotateStyle": "INITIAL_VELOCITY"})", PARTICLE_FADE_STYLE::FADE_IN_OUT,
         PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY},
        {R"({"fadeStyle": "fade_out", "rotateStyle": "ZERO"})", PARTICLE_FADE_STYLE::NONE,
         PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN},
        {R"({"fadeStyle": "NONE", "rotateStyle": "INITIAL_VELOCITY_AND_SPIN"})", PARTICLE_FADE_STYLE::NONE,
         PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN},
        {R"({"fadeStyle": "FADE_OUT ", "rotateStyle": "RANDOM_SPI"})", PARTICLE_FADE_STYLE::NONE,
         PARTICLE_ROTATE_STYLE::RANDOM_SPIN},
        {R"({"fadeStyle": 1, "rotateStyle": 2})", PARTICLE_FADE_STYLE::NONE, PARTICLE_ROTATE_STYLE::RANDOM_SPIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AssetLibrary lib;
        const ParticleProps p = presetFrom(lib, c.json);
        EXPECT_EQ(p.fadeStyle, c.fade);
        EXPECT_EQ(p.rotateStyle, c.rotate);
    }
    // ZERO stays enumerator 3, even though the case above expects the name "ZERO" to read as
    // INITIAL_VELOCITY_AND_SPIN.
    EXPECT_EQ(int(PARTICLE_ROTATE_STYLE::ZERO), 3);
}

// A name goes through the library's lookup, so "Dust" and unknown names give that lookup's 0. An
// empty string, a number or an absent key give the fallback 999 instead.
TEST(ParticlePreset, TextureNamesBecomeIndicesThroughTheLibrarysLookup) {
    struct Case {
        const char* json;
        int32_t textureID;
    } cases[] = {
        {R"({"textureID": "dust"})", 3},
        {R"({"textureID": "spark"})", 7},
        {R"({"textureID": "first"})", 0},
        {R"({"textureID": "unknown"})", 0},
        {R"({"textureID": "Dust"})", 0},
        {R"({"textureID": ""})", 999},
        {R"({"textureID": 3})", 999},
        {R"({})", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AssetLibrary lib;
        installTextures(lib);
        EXPECT_EQ(presetFrom(lib, c.json).textureID, c.textureID);
    }
}

TEST(ParticlePreset, BatchEntriesGetEveryKeyAndUnknownPresetsTheDefault) {
    AssetLibrary lib;
    installTextures(lib);
    testing::internal::CaptureStdout();
    // stdout is captured only to keep the batch's load messages out of the test output.
    ASSERT_TRUE(lib.loadBatch(ASSET_PARTICLEPROPS, support::testData("assets", "particle_batch.json")));
    testing::internal::GetCapturedStdout();
    const ParticleProps& p = static_cast<ParticlePropsAsset*>(lib.get(ASSET_PARTICLEPROPS, "impactPoof"))->props;
    EXPECT_EQ(p.velocity, Vector2D(0.0f, 50.0f));
    EXPECT_EQ(p.velocityVariation, Vector2D(200.0f, 100.0f));
    EXPECT_EQ(p.r, 0.5f);
    EXPECT_EQ(p.g, 0.25f);
    EXPECT_EQ(p.b, 0.125f);
    EXPECT_EQ(p.a, 0.75f);
    EXPECT_EQ(p.sizeBegin, 20.0f);
    EXPECT_EQ(p.sizeEnd, 2.0f);
    EXPECT_EQ(p.sizeVariation, 4.0f);
    EXPECT_EQ(p.lifetime, 0.5f);
    EXPECT_TRUE(p.textured);
    EXPECT_EQ(p.textureID, 3);
    EXPECT_EQ(p.fadeStyle, PARTICLE_FADE_STYLE::FADE_IN_OUT);
    EXPECT_EQ(p.rotateStyle, PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY);

    const ParticleProps& plain = static_cast<ParticlePropsAsset*>(lib.get(ASSET_PARTICLEPROPS, "plain"))->props;
    EXPECT_EQ(plain.sizeBegin, 1.0f);
    // An id the batch lacks gives the library's default preset, with sizeBegin 30. "plain" reads
    // 1.0, the key fallback, instead.
    const ParticleProps& fallback = static_cast<ParticlePropsAsset*>(lib.get(ASSET_PARTICLEPROPS, "nope"))->props;
    EXPECT_EQ(fallback.sizeBegin, 30.0f);
    EXPECT_EQ(fallback.fadeStyle, PARTICLE_FADE_STYLE::FADE_OUT);
}

TEST(ParticlePreset, LoadRefillsAndCloneCopies) {
    AssetLibrary lib;
    ParticlePropsAsset preset(&lib);
    rapidjson::Document entry;
    // Only "lifeTime" is read, so 2.0 is kept and "lifetime" is ignored. load also refills every
    // absent key with its fallback, so sizeBegin becomes 1.0.
    entry.Parse(R"({"lifeTime": 2.0, "lifetime": 9.0})");
    EXPECT_TRUE(preset.load(entry));
    EXPECT_EQ(preset.props.lifetime, 2.0f);
    EXPECT_EQ(preset.props.sizeBegin, 1.0f);
    // clone copies the props and keeps the asset type.
    auto copy = preset.clone();
    EXPECT_EQ(static_cast<ParticlePropsAsset*>(copy.get())->props.lifetime, 2.0f);
    EXPECT_EQ(copy->type, ASSET_PARTICLEPROPS);
}
}  // namespace
