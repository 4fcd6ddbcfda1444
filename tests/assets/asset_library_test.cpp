// The asset library: batch files, defaults, lookups and kinds plugged in from
// outside (as the engine does for textures and sounds).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/asset_library.h"
#include "assets/debug_asset.h"
#include "assets/json_read.h"
#include "assets/particle_props_asset.h"
#include "assets/tile.h"
#include "assets/tilemap_data.h"
#include "support/test_files.h"

namespace {

// A kind made outside the library: counts what happens to its objects.
struct Counters {
    int made = 0;
    int unloaded = 0;
    int destroyed = 0;
};

// A kind for ASSET_SOUND whose objects record into a Counters that outlives the library. This lets
// the test count frees made after the library is gone.
class CountingAsset : public Asset {
public:
    CountingAsset(AssetType type, AssetLibrary* library, Counters& counters, int number)
        : Asset(type, library), counters(counters), number(number) {}
    ~CountingAsset() override { ++counters.destroyed; }
    void unload() override { ++counters.unloaded; }
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* lib) const override {
        ++counters.made;
        return std::make_unique<CountingAsset>(type, lib, counters, jsonInt(object, "coolInt", -1));
    }
    Counters& counters;
    int number;
};

// The cast holds because every ASSET_DEBUG lookup, known or not, yields a DebugAsset: the loaded
// one or the kind's default.
DebugAsset* debugAsset(AssetLibrary& lib, const std::string& id) {
    return static_cast<DebugAsset*>(lib.get(ASSET_DEBUG, id));
}

TEST(AssetLibrary, DebugBatchSkipsNonObjectsKeepsFirstOfEqualIdsAndStoresBadIdsUnderEmpty) {
    AssetLibrary lib;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // loadBatch prints the batch path on stdout, checked on the next line. Its per-element
    // problems go to stderr, one line each.
    EXPECT_TRUE(lib.loadBatch(ASSET_DEBUG, support::testData("assets", "debug_batch.json")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), support::testData("assets", "debug_batch.json") + "\n");
    const std::string diagnostics = testing::internal::GetCapturedStderr();

    // "first", "" (the number ID; the missing ID is a later duplicate) and "bare".
    EXPECT_EQ(lib.assets[ASSET_DEBUG].size(), 3u);
    // "first" keeps the values of its first occurrence; the later element with the same ID is
    // reported and dropped.
    EXPECT_EQ(debugAsset(lib, "first")->coolInt, 7);
    EXPECT_EQ(debugAsset(lib, "first")->coolString, "seven");
    EXPECT_EQ(debugAsset(lib, "")->coolInt, 3);
    EXPECT_EQ(debugAsset(lib, "bare")->coolInt, 0);
    EXPECT_EQ(debugAsset(lib, "bare")->coolString, "");
    // Every loaded asset carries its kind and a pointer back to the library that made it.
    for (const auto& [id, asset] : lib.getAll(ASSET_DEBUG)) {
        EXPECT_EQ(asset->type, ASSET_DEBUG);
        EXPECT_EQ(asset->library, &lib);
    }
    // One line for each of the five bad elements: two non-objects, the
    // duplicate, the number ID, the missing ID.
    EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 5) << diagnostics;
    EXPECT_NE(diagnostics.find("element 3 (\"first\"): duplicate ID"), std::string::npos) << diagnostics;
}

// The load order replaces a second read of the batch file (which once used a
// recursive parser and overflowed the stack on deeply nested text).
TEST(AssetLibrary, LoadOrderFollowsTheFileFirstOccurrenceOnly) {
    const std::string path = (std::filesystem::temp_directory_path() / "tb_asset_order.json").string();
    // The elements include two non-objects, a number ID (kept under "") and a repeated "zeta".
    // Neither non-object enters the order, and "zeta" stays where it was first seen.
    std::ofstream(path) << R"([{"ID":"zeta"}, 3, "x", {"ID":"alpha"}, {"ID":5}, {"ID":"zeta"}, {"ID":"mid"}])";
    AssetLibrary lib;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    lib.loadBatch(ASSET_DEBUG, path);
    EXPECT_EQ(lib.loadOrder(ASSET_DEBUG), (std::vector<std::string>{"zeta", "alpha", "", "mid"}));
    // A lone object is not a batch: loadBatch refuses it, as in the next test, and the order is
    // unchanged.
    std::ofstream(path) << R"({"ID":"other"})";
    lib.loadBatch(ASSET_DEBUG, path);
    // Element 0 nests 200000 arrays deep. It must be reported as a non-object without exhausting
    // the stack, and "late" after it is still loaded and appended to the order.
    std::ofstream(path) << "[" << std::string(200000, '[') << std::string(200000, ']') << R"(, {"ID":"late"}])";
    EXPECT_TRUE(lib.loadBatch(ASSET_DEBUG, path));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("element 0: not an object"), std::string::npos);
    EXPECT_EQ(lib.loadOrder(ASSET_DEBUG), (std::vector<std::string>{"zeta", "alpha", "", "mid", "late"}));
    // Orders are kept per kind, so loading debug assets leaves the texture order empty.
    EXPECT_TRUE(lib.loadOrder(ASSET_TEXTURE).empty());
    std::filesystem::remove(path);
}

// Unreadable, non-array and unclosed files return false with one diagnostic. An empty array
// returns true silently. Each case still prints the path, and none creates the kind's default.
TEST(AssetLibrary, FilesThatAreNotBatchesReturnFalseAndAddNothing) {
    struct Case {
        const char* file;
        bool result;
        bool defaultMade;
    } cases[] = {
        {"no_such_batch.json", false, false},
        {"debug_root_object.json", false, false},
        {"unclosed_array.json", false, false},
        {"empty_array.json", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AssetLibrary lib;
        const std::string path = support::testData("assets", c.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.loadBatch(ASSET_DEBUG, path), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), path + "\n");
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), c.result ? 0 : 1) << diagnostics;
        EXPECT_TRUE(lib.assets[ASSET_DEBUG].empty());
        EXPECT_EQ(lib.defaults[ASSET_DEBUG] != nullptr, c.defaultMade);
    }
}

// An unknown ID returns the kind's default, made on first use. A second unknown ID returns the
// same object, and neither lookup writes output or adds the ID.
TEST(AssetLibrary, UnknownIdsGiveTheSameDefaultSilently) {
    AssetLibrary lib;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Asset* first = lib.get(ASSET_DEBUG, "nothing");
    Asset* second = lib.get(ASSET_DEBUG, "NOTHING");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, lib.getDefault(ASSET_DEBUG));
    EXPECT_EQ(static_cast<DebugAsset*>(first)->coolInt, 1);
    EXPECT_EQ(static_cast<DebugAsset*>(first)->coolString, "cool string");
    EXPECT_TRUE(lib.assets[ASSET_DEBUG].empty());
}

// The four built-in kinds have defaults without any setDefaultMaker call.
TEST(AssetLibrary, BuiltInDefaultsHoldTheirKindsDefaults) {
    AssetLibrary lib;
    for (int kind : {ASSET_DEBUG, ASSET_TILE, ASSET_TILEMAP, ASSET_PARTICLEPROPS}) {
        Asset* asset = lib.getDefault(AssetType(kind));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->type, kind);
        EXPECT_EQ(asset->library, &lib);
    }
    auto* tile = static_cast<Tile*>(lib.getDefault(ASSET_TILE));
    EXPECT_EQ(tile->tileId, 1u);
    EXPECT_EQ(tile->collider, 1u);
    EXPECT_EQ(tile->entitySpawn, 0u);
    auto* map = static_cast<TilemapData*>(lib.getDefault(ASSET_TILEMAP));
    EXPECT_TRUE(map->tiles.empty());
    EXPECT_FALSE(map->dirty);
    const ParticleProps& props = static_cast<ParticlePropsAsset*>(lib.getDefault(ASSET_PARTICLEPROPS))->props;
    EXPECT_EQ(props.sizeBegin, 30.0f);
    EXPECT_EQ(props.sizeEnd, 5.0f);
    EXPECT_EQ(props.sizeVariation, 8.0f);
    EXPECT_EQ(props.fadeStyle, PARTICLE_FADE_STYLE::FADE_OUT);
    EXPECT_EQ(props.textureID, PARTICLE_NO_TEXTURE);
    // Asking for the default does not make it a loaded asset.
    EXPECT_TRUE(lib.getAll(ASSET_TILE).empty());
}

// Trace: the first load calls create 5 times; 2 duplicates are unloaded and destroyed, and 3 are
// kept. The second load calls create 5 more times, and all 5 are duplicates, so made reaches 10
// and unloaded reaches 7. Ending the scope destroys the 3 kept plus the default: 7 + 3 + 1 = 11 =
// made + 1. The unloaded count stays 7.
TEST(AssetLibrary, KindsPluggedInFromOutsideAreMadeByTheirDefaultAndDuplicatesAreUnloadedAndFreed) {
    Counters counters;
    {
        AssetLibrary lib;
        lib.setDefaultMaker(ASSET_SOUND, [&counters](AssetLibrary& l) {
            return std::make_unique<CountingAsset>(ASSET_SOUND, &l, counters, 0);
        });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(lib.loadBatch(ASSET_SOUND, support::testData("assets", "debug_batch.json")));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // Five objects made; two of them ("first" again and the second empty
        // ID) were duplicates, unloaded and freed at once.
        EXPECT_EQ(counters.made, 5);
        EXPECT_EQ(counters.unloaded, 2);
        EXPECT_EQ(counters.destroyed, 2);
        EXPECT_EQ(static_cast<CountingAsset*>(lib.get(ASSET_SOUND, "first"))->number, 7);
        EXPECT_EQ(static_cast<CountingAsset*>(lib.get(ASSET_SOUND, ""))->number, 3);
        // An ID missing from the batch falls back to the default supplied by the plugged-in maker.
        EXPECT_EQ(lib.get(ASSET_SOUND, "elsewhere"), lib.getDefault(ASSET_SOUND));
        // A second load of the same batch adds nothing new.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(lib.loadBatch(ASSET_SOUND, support::testData("assets", "debug_batch.json")));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lib.assets[ASSET_SOUND].size(), 3u);
    }
    // The library frees what it kept, the default included, without unloading.
    EXPECT_EQ(counters.destroyed, counters.made + 1);
    EXPECT_EQ(counters.unloaded, 7);
}

TEST(AssetLibrary, TileBatchReadsEveryKeyAndAbsentKeysTakeTheirDefaults) {
    AssetLibrary lib;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(lib.loadBatch(ASSET_TILE, support::testData("assets", "tile_batch.json")));
    testing::internal::GetCapturedStdout();
    auto* ground = static_cast<Tile*>(lib.get(ASSET_TILE, "ground"));
    EXPECT_EQ(ground->tileId, 3u);
    EXPECT_EQ(ground->collider, 0u);
    EXPECT_EQ(ground->entitySpawn, Tile::Box);
    EXPECT_EQ(ground->texture, "grass");
    EXPECT_EQ(ground->index, 4);
    auto* bare = static_cast<Tile*>(lib.get(ASSET_TILE, "bare"));
    EXPECT_EQ(bare->tileId, 0xFFFFFFFFu);
    EXPECT_EQ(bare->collider, 0xFFFFFFFFu);
    EXPECT_EQ(bare->entitySpawn, 0u);
    EXPECT_EQ(bare->texture, "");
    EXPECT_EQ(bare->index, 0);
}

TEST(AssetLibrary, TilemapBatchReadsMapFilesAndKeepsMapsWhoseFileFailed) {
    AssetLibrary lib;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(lib.loadBatch(ASSET_TILEMAP, support::testData("assets", "tilemap_batch.json")));
    testing::internal::GetCapturedStdout();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // One diagnostic each for "missing" and "noPath", the two maps whose file could not be read.
    EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 2) << diagnostics;
    EXPECT_EQ(lib.assets[ASSET_TILEMAP].size(), 3u);
    auto* level = static_cast<TilemapData*>(lib.get(ASSET_TILEMAP, "level"));
    EXPECT_FALSE(level->dirty);
    EXPECT_EQ(level->drawRects, (std::vector<TileRect>{{0, 0, 2, 1, 5}, {0, 1, 3, 1, 5}}));
    for (const char* id : {"missing", "noPath"}) {
        auto* map = static_cast<TilemapData*>(lib.get(ASSET_TILEMAP, id));
        // A map whose file failed is still stored as its own empty TilemapData, not replaced by
        // the kind's default.
        EXPECT_NE(map, lib.getDefault(ASSET_TILEMAP));
        EXPECT_TRUE(map->tiles.empty());
        EXPECT_TRUE(map->drawRects.empty());
        EXPECT_TRUE(map->colliderRects.empty());
    }
}

TEST(AssetLibrary, CloneCopiesTheKindsContent) {
    AssetLibrary lib;
    DebugAsset debug(5, "five", &lib);
    auto copy = debug.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<DebugAsset*>(copy.get())->coolString, "five");
    EXPECT_EQ(copy->type, ASSET_DEBUG);
    // A bare Asset has no content to copy, so clone returns null; only kinds such as DebugAsset
    // supply a copy.
    Asset plain(ASSET_SOUND, &lib);
    EXPECT_EQ(plain.clone(), nullptr);
}
}  // namespace
