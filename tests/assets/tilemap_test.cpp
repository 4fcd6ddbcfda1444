// Tile maps: the greedy merge of cells into draw and collider rectangles, and
// reading the grid from map files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "assets/asset_library.h"
#include "assets/tile.h"
#include "assets/tilemap_data.h"
#include "support/test_files.h"

namespace {
using Rects = std::vector<TileRect>;

// Registers a Tile under the given asset id: `tileId` is the cell value the tile stands for and
// `collider` is the value its cells give to collider rectangles. In the merge cases, values with
// no registered tile still yield collider value 1.
void addTile(AssetLibrary& lib, const char* id, uint32_t value, uint32_t collider) {
    auto tile = std::make_unique<Tile>(&lib);
    tile->tileId = value;
    tile->collider = collider;
    lib.assets[ASSET_TILE].emplace(id, std::move(tile));
}

TEST(TilemapRects, GreedyMergeOfGrids) {
    // Each case is a grid of `cells` read row by row, `width` cells to a row, with the expected
    // rectangles written as {x, y, width, height, value}. The cases show the merge rules. A run
    // grows downward only while the row below holds the same value over the whole span and does
    // not carry on past its right end. For example, 5,5,0 over 5,5,5 gives a 2x1 and a 3x1. Cells
    // already covered end a later run: 0,7,7 over 7,7,7 gives a 2x2 at x=1 and leaves a 1x1 at
    // (0,1).
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<uint32_t> cells;
        bool tileThreeHasNoCollider;
        Rects draw;
        Rects colliders;
    } cases[] = {
        {"2x2 of one value", 2, 2, {5, 5, 5, 5}, false, {{0, 0, 2, 2, 5}}, {{0, 0, 2, 2, 1}}},
        {"longer run below stops growth", 3, 2, {5, 5, 0, 5, 5, 5}, false,
         {{0, 0, 2, 1, 5}, {0, 1, 3, 1, 5}}, {{0, 0, 2, 1, 1}, {0, 1, 3, 1, 1}}},
        {"shorter run below stops growth", 2, 2, {5, 5, 5, 0}, false,
         {{0, 0, 2, 1, 5}, {0, 1, 1, 1, 5}}, {{0, 0, 2, 1, 1}, {0, 1, 1, 1, 1}}},
        {"colliders merge values without tiles", 2, 2, {1, 2, 1, 2}, false,
         {{0, 0, 1, 2, 1}, {1, 0, 1, 2, 2}}, {{0, 0, 2, 2, 1}}},
        {"a tile without collider", 2, 2, {3, 3, 5, 3}, true,
         {{0, 0, 2, 1, 3}, {0, 1, 1, 1, 5}, {1, 1, 1, 1, 3}}, {{0, 1, 1, 1, 1}}},
        {"covered cells end a later run", 3, 2, {0, 7, 7, 7, 7, 7}, false,
         {{1, 0, 2, 2, 7}, {0, 1, 1, 1, 7}}, {{1, 0, 2, 2, 1}, {0, 1, 1, 1, 1}}},
        {"all empty", 2, 2, {0, 0, 0, 0}, false, {}, {}},
        {"data past the grid is ignored", 2, 1, {5, 5, 5, 5}, false, {{0, 0, 2, 1, 5}}, {{0, 0, 2, 1, 1}}},
        {"negative size holds nothing", -2, 2, {5, 5, 5, 5}, false, {}, {}},
        {"short data counts as empty", 2, 2, {5, 5, 5}, false,
         {{0, 0, 2, 1, 5}, {0, 1, 1, 1, 5}}, {{0, 0, 2, 1, 1}, {0, 1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetLibrary lib;
        // Only this case registers value 3, with collider 0. Cells of 3 still get draw rectangles
        // but give no collider rectangle, so only the 5 at (0,1) collides.
        if (c.tileThreeHasNoCollider) addTile(lib, "hole", 3, 0);
        TilemapData map(&lib);
        map.tiles = c.cells;
        map.width = c.width;
        map.height = c.height;
        // `rebuildRects` must clear `dirty`. It also sees only `width * height` cells: cells past
        // that are ignored, a missing cell counts as 0, and a negative width yields no rectangles.
        map.rebuildRects();
        EXPECT_FALSE(map.dirty);
        EXPECT_EQ(map.drawRects, c.draw);
        EXPECT_EQ(map.colliderRects, c.colliders);
    }
}

// `getTile` finds a tile by comparing `tileId` with the value. Value 0 gives null. A value no tile
// carries gives the library's default tile, and only real matches enter `tileCache`, so value 9
// leaves the cache at one entry.
TEST(TilemapRects, TilesAreFoundByValueAndCachedButTheDefaultIsNot) {
    AssetLibrary lib;
    addTile(lib, "a", 4, 2);
    addTile(lib, "b", 6, 3);
    TilemapData map(&lib);
    EXPECT_EQ(map.getTile(0), nullptr);
    Tile* four = map.getTile(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->collider, 2u);
    EXPECT_EQ(map.getTile(9), lib.getDefault(ASSET_TILE));
    EXPECT_EQ(map.tileCache.size(), 1u);
    EXPECT_EQ(map.tileCache.at(4), four);
}

// The expectations show that a file that cannot be read still yields a map, with size 0x0 and no
// cells. They also show a width of 0 keeps all four cells but gives no rectangles. With the
// largest int size, only the two cells present are merged. `diagnosticLines` is the number of
// lines written to stderr.
TEST(TilemapFile, ReadsTheFirstLayer) {
    struct Case {
        const char* file;
        bool read;
        int width, height;
        std::vector<uint32_t> cells;
        Rects draw;
        int diagnosticLines;
    } cases[] = {
        {"map_basic.json", true, 3, 2, {5, 5, 0, 5, 5, 5}, {{0, 0, 2, 1, 5}, {0, 1, 3, 1, 5}}, 0},
        {"map_no_width.json", true, 0, 2, {1, 1, 1, 1}, {}, 1},
        {"map_no_layers.json", false, 0, 0, {}, {}, 1},
        {"map_layers_object.json", false, 0, 0, {}, {}, 1},
        {"map_short_data.json", true, 2, 2, {5, 5, 5}, {{0, 0, 2, 1, 5}, {0, 1, 1, 1, 5}}, 1},
        {"map_bad_cells.json", true, 3, 2, {5, 0, 5, 0, 0, 5}, {{0, 0, 1, 1, 5}, {2, 0, 1, 2, 5}}, 1},
        {"map_huge_size.json", true, 2147483647, 2147483647, {7, 7}, {{0, 0, 2, 1, 7}}, 1},
        {"no_such_map.json", false, 0, 0, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AssetLibrary lib;
        rapidjson::Document entry;
        const std::string path = support::testData("assets", c.file);
        // The entry holds only a `Path` key naming the map file, as the tilemap `create` reads it.
        entry.Parse(("{\"Path\": \"" + path + "\"}").c_str());
        testing::internal::CaptureStderr();
        auto created = lib.getDefault(ASSET_TILEMAP)->create(entry, &lib);
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), c.diagnosticLines) << diagnostics;
        // The cast is unchecked: `create` on the default tilemap is expected to return a
        // `TilemapData` even when the read fails.
        auto* map = static_cast<TilemapData*>(created.get());
        EXPECT_EQ(map->width, c.width);
        EXPECT_EQ(map->height, c.height);
        EXPECT_EQ(map->tiles, c.cells);
        EXPECT_EQ(map->drawRects, c.draw);
        EXPECT_FALSE(map->dirty);

        // load re-reads the file and leaves the rectangles to a rebuild.
        testing::internal::CaptureStderr();
        // Its return value tells whether the file was read. `dirty` is set only on a successful
        // read, so the rectangles wait for the next `rebuildRects`.
        EXPECT_EQ(map->load(entry), c.read);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(map->dirty, c.read);
        EXPECT_EQ(map->tiles, c.cells);
    }
}

// Tile 5 has collider 2, so the collider rectangles carry 2. The cache holds 5 because the rebuild
// looked that value up, and the clone must copy it.
TEST(TilemapFile, CloneKeepsGridRectanglesAndCache) {
    AssetLibrary lib;
    addTile(lib, "five", 5, 2);
    TilemapData map(&lib);
    ASSERT_TRUE(map.readMapFile(support::testData("assets", "map_basic.json")));
    map.rebuildRects();
    auto copy = map.clone();
    auto* clone = static_cast<TilemapData*>(copy.get());
    EXPECT_EQ(clone->tiles, map.tiles);
    EXPECT_EQ(clone->drawRects, map.drawRects);
    EXPECT_EQ(clone->colliderRects, (Rects{{0, 0, 2, 1, 2}, {0, 1, 3, 1, 2}}));
    EXPECT_EQ(clone->tileCache, map.tileCache);
    EXPECT_EQ(clone->tileCache.count(5), 1u);
}
}  // namespace
