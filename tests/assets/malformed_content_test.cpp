// Malformed content files: every one loads without a crash, keeps the good
// entries of the same file, gives the bad keys their fallbacks, and reports one
// line per bad entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "assets/asset_library.h"
#include "assets/debug_asset.h"
#include "assets/json_file.h"
#include "assets/json_read.h"
#include "assets/particle_props_asset.h"
#include "assets/tile.h"
#include "assets/tilemap_data.h"
#include "support/test_files.h"

namespace {

// Counts newline characters only, so a last line without one is not counted and empty text gives
// 0; the diagnostic counts below rest on this.
int lineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Opens `depth` arrays and closes them again, 2 * depth characters in all; nested(3) is "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A batch with good entries around an entry nested far too deep and a
// non-object element nested deeper still.
std::string writeDeepBatch() {
    // Named per process: several test programs may run at once.
    const std::string path =
        testing::TempDir() + "deep_batch_" + std::to_string(::getpid()) + ".json";
    // The stream is closed when `out` is destroyed as the function returns, so the whole batch is
    // on disk before the caller's loadBatch opens it.
    std::ofstream out(path);
    // Four elements: good1, an object "deep" whose "x" holds 100000 nested arrays, a bare array
    // 200000 deep that is no object at all, and good2; the case expects two stored entries and two
    // diagnostic lines, one per bad element.
    out << R"([{"ID": "good1", "coolInt": 1}, {"ID": "deep", "coolInt": 5, "x": )" << nested(100000) << "}, "
        << nested(200000) << R"(, {"ID": "good2", "coolInt": 2}])";
    return path;
}

// The result of lib.get is cast to the type its kind stores. The checks that compare its address
// with getDefault show that an id the batch refused yields the library's default asset.
const DebugAsset& debug(AssetLibrary& lib, const char* id) {
    return *static_cast<DebugAsset*>(lib.get(ASSET_DEBUG, id));
}
const ParticleProps& preset(AssetLibrary& lib, const char* id) {
    return static_cast<ParticlePropsAsset*>(lib.get(ASSET_PARTICLEPROPS, id))->props;
}
const Tile& tile(AssetLibrary& lib, const char* id) { return *static_cast<Tile*>(lib.get(ASSET_TILE, id)); }
const TilemapData& map(AssetLibrary& lib, const char* id) {
    return *static_cast<TilemapData*>(lib.get(ASSET_TILEMAP, id));
}

TEST(MalformedContent, LoadsKeepingGoodEntriesWithOneLinePerBadEntry) {
    // `result` is what loadBatch returns, `stored` the number of entries kept for `kind`,
    // `diagnosticLines` the lines written to stderr, and `check` an optional test of the kept
    // values (null for files refused whole).
    struct Case {
        std::string path;
        AssetType kind;
        bool result;
        size_t stored;
        int diagnosticLines;
        std::function<void(AssetLibrary&)> check;
    } cases[] = {
        {support::testData("assets", "not_json.txt"), ASSET_DEBUG, false, 0, 1, nullptr},
        {support::testData("assets", "empty_file.json"), ASSET_DEBUG, false, 0, 1, nullptr},
        {support::testData("assets", "nul_byte.json"), ASSET_DEBUG, false, 0, 1, nullptr},
        {support::testData("assets", "debug_root_object.json"), ASSET_DEBUG, false, 0, 1, nullptr},
        {support::testData("assets", "debug_batch_of_arrays.json"), ASSET_DEBUG, true, 2, 2,
         [](AssetLibrary& lib) {
             // Two entries are kept and two lines reported, yet "inner" resolves to the default
             // asset, so it is not among the stored entries.
             EXPECT_EQ(debug(lib, "good").coolString, "two");
             EXPECT_EQ(debug(lib, "alsoGood").coolInt, 3);
             EXPECT_EQ(&debug(lib, "inner"), lib.getDefault(ASSET_DEBUG));
         }},
        {support::testData("assets", "debug_wrong_kinds.json"), ASSET_DEBUG, true, 7, 5,
         [](AssetLibrary& lib) {
             // Seven entries are stored but only five lines are reported, because good1 and good2
             // report nothing.
             EXPECT_EQ(debug(lib, "good1").coolInt, 11);
             EXPECT_EQ(debug(lib, "good1").coolString, "eleven");
             EXPECT_EQ(debug(lib, "good2").coolInt, -12);
             // A key of the wrong kind takes its fallback (0 for coolInt, "" for coolString) while
             // the other keys of the same entry are kept, as "kept" shows.
             EXPECT_EQ(debug(lib, "intAsString").coolInt, 0);
             EXPECT_EQ(debug(lib, "intAsString").coolString, "kept");
             EXPECT_EQ(debug(lib, "intAsFloat").coolInt, 0);
             EXPECT_EQ(debug(lib, "intTooBig").coolInt, 0);
             EXPECT_EQ(debug(lib, "stringAsArray").coolInt, 5);
             EXPECT_EQ(debug(lib, "stringAsArray").coolString, "");
             // An entry whose ID is the empty string is stored and can be fetched by "".
             EXPECT_EQ(debug(lib, "").coolInt, 6);
         }},
        {support::testData("assets", "particle_wrong_kinds.json"), ASSET_PARTICLEPROPS, true, 11, 9,
         [](AssetLibrary& lib) {
             EXPECT_EQ(preset(lib, "good1").sizeBegin, 12.0f);
             // The value 3 comes from the texture lookup installed in the loop below, which maps
             // "dust" to 3.
             EXPECT_EQ(preset(lib, "good1").textureID, 3);
             EXPECT_EQ(preset(lib, "good1").fadeStyle, PARTICLE_FADE_STYLE::FADE_OUT);
             EXPECT_EQ(preset(lib, "good2").sizeBegin, 13.0f);
             EXPECT_EQ(preset(lib, "good2").lifetime, 2.5f);
             EXPECT_EQ(preset(lib, "good2").rotateStyle, PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN);
             EXPECT_EQ(preset(lib, "velocityArray").velocity, Vector2D(0, 0));
             EXPECT_EQ(preset(lib, "velocityMembers").velocity, Vector2D(0, 0));
             EXPECT_EQ(preset(lib, "colourStrings").r, 1.0f);
             EXPECT_EQ(preset(lib, "colourStrings").a, 1.0f);
             EXPECT_EQ(preset(lib, "sizesIntegers").sizeBegin, 1.0f);
             EXPECT_EQ(preset(lib, "sizesIntegers").sizeVariation, 1.0f);
             EXPECT_EQ(preset(lib, "lifeTimeString").lifetime, 1.0f);
             EXPECT_FALSE(preset(lib, "texturedNumber").textured);
             EXPECT_EQ(preset(lib, "textureIdNumber").textureID, 999);
             EXPECT_EQ(preset(lib, "stylesNumbers").fadeStyle, PARTICLE_FADE_STYLE::NONE);
             EXPECT_EQ(preset(lib, "stylesUnknown").rotateStyle, PARTICLE_ROTATE_STYLE::RANDOM_SPIN);
         }},
        {support::testData("assets", "tile_wrong_kinds.json"), ASSET_TILE, true, 3, 1,
         [](AssetLibrary& lib) {
             EXPECT_EQ(tile(lib, "good1").tileId, 4u);
             EXPECT_EQ(tile(lib, "good2").collider, 0u);
             // The negative values are expected to read as 0xFFFFFFFF, with all bits set. The
             // entry's other keys take their fallbacks.
             EXPECT_EQ(tile(lib, "negative").tileId, 0xFFFFFFFFu);
             EXPECT_EQ(tile(lib, "negative").collider, 0xFFFFFFFFu);
             EXPECT_EQ(tile(lib, "negative").entitySpawn, 0u);
             EXPECT_EQ(tile(lib, "negative").texture, "");
             EXPECT_EQ(tile(lib, "negative").index, 0);
         }},
        {support::testData("assets", "tilemap_malformed_batch.json"), ASSET_TILEMAP, true, 7, 5,
         [](AssetLibrary& lib) {
             for (const char* id : {"good1", "good2"})
                 EXPECT_EQ(map(lib, id).drawRects, (std::vector<TileRect>{{0, 0, 2, 1, 5}, {0, 1, 3, 1, 5}}));
             // A map entry whose content is not usable is still stored, with no tiles.
             for (const char* id : {"notJson", "layersObject", "pathNumber"}) EXPECT_TRUE(map(lib, id).tiles.empty());
             EXPECT_EQ(map(lib, "short").drawRects, (std::vector<TileRect>{{0, 0, 2, 1, 5}, {0, 1, 1, 1, 5}}));
             EXPECT_EQ(map(lib, "badCells").drawRects, (std::vector<TileRect>{{0, 0, 1, 1, 5}, {2, 0, 1, 2, 5}}));
         }},
        {writeDeepBatch(), ASSET_DEBUG, true, 2, 2,
         [](AssetLibrary& lib) {
             EXPECT_EQ(debug(lib, "good1").coolInt, 1);
             EXPECT_EQ(debug(lib, "good2").coolInt, 2);
             EXPECT_EQ(&debug(lib, "deep"), lib.getDefault(ASSET_DEBUG));
         }},
    };
    // A fresh library for each case keeps the stored counts from adding up across files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AssetLibrary lib;
        lib.setTextureLookup([](const std::string& name) -> uint32_t { return name == "dust" ? 3 : 0; });
        // stdout is captured only to keep load messages out of the test output, and it is dropped.
        // Only stderr is counted as diagnostics.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.loadBatch(c.kind, c.path), c.result);
        testing::internal::GetCapturedStdout();
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(diagnostics), c.diagnosticLines) << diagnostics;
        // `assets[kind]` holds the stored entries of that kind, whatever loadBatch returned.
        EXPECT_EQ(lib.assets[c.kind].size(), c.stored);
        if (c.check) c.check(lib);
    }
}

TEST(MalformedContent, JsonFileTellsMissingFromUnreadable) {
    struct Case {
        const char* file;
        bool exists;
        bool isArray;
    } cases[] = {
        {"debug_batch.json", true, true},
        {"no_such_file.json", false, false},
        {"", false, false},  // the data folder itself: it opens, but reading fails
        {"unclosed_array.json", true, false},
        {"not_json.txt", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        // Whatever JSONFile prints to stderr while opening the file is captured and dropped.
        JSONFile file(support::testData("assets", c.file));
        testing::internal::GetCapturedStderr();
        // Has() tells an existing file from a missing one, even when that file does not parse.
        // Get() is a null value unless the root parsed as an array.
        EXPECT_EQ(file.Has(), c.exists);
        EXPECT_EQ(file.Get().IsArray(), c.isArray);
        EXPECT_EQ(file.Get().IsNull(), !c.isArray);
    }
}

TEST(MalformedContent, DepthIsMeasuredWithoutRecursion) {
    rapidjson::Document doc;
    const std::string deep = nested(500000);
    // The iterative flag lets rapidjson parse 500000 levels without recursing. jsonDeeperThan must
    // then walk the document without recursion too.
    doc.Parse<rapidjson::kParseIterativeFlag>(deep.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_TRUE(jsonDeeperThan(doc, jsonMaxDepth));
    // Each container counts one level and a scalar none. Root object 1, "a" array 2, its object 3,
    // "b" array 4, so the depth is 4: deeper than 3 but not than 4.
    doc.Parse(R"({"a": [1, {"b": [2]}], "c": {}})");
    EXPECT_FALSE(jsonDeeperThan(doc, 4));
    EXPECT_TRUE(jsonDeeperThan(doc, 3));
    doc.Parse("7");
    // A lone scalar has depth 0, so it is not deeper than 0.
    EXPECT_FALSE(jsonDeeperThan(doc, 0));
}
}  // namespace
