// A tile map: a grid of cell values read from a map file in the JSON layout of
// the Tiled map editor (the first layer's "data", "width" and "height"),
// reduced to two lists of rectangles: rectangles of equal cell values (for
// drawing) and rectangles of equal collider kinds (for collision).
//
// Cells are stored row by row; cell (x, y) is tiles[x + y * width]. Value 0 is
// an empty cell; so is a cell the data does not reach. After rebuildRects the
// rectangles of one list do not overlap, every non-empty cell lies in exactly
// one draw rectangle, and every cell whose tile has a collider kind other than
// 0 lies in exactly one collider rectangle. Tiles in the cache are owned by the
// library.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/asset.h"

class Tile;

struct TileRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    uint32_t value = 0;  // the cell value (draw list) or collider kind (collider list)

    bool operator==(const TileRect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && value == o.value;
    }
};

class TilemapData : public Asset {
public:
    explicit TilemapData(AssetLibrary* library);

    std::unique_ptr<Asset> clone() const override;
    // Re-reads the map file named by "Path"; leaves the rectangles stale.
    bool load(const rapidjson::Value& object) override;
    // Reads the map file named by "Path" and builds the rectangles.
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* library) const override;

    // Reads the grid; false when the file is missing or lacks the first
    // layer's "data" array.
    bool readMapFile(const std::string& path);
    // The tile describing a cell value: null for 0, the library's default
    // tile for a value no tile describes.
    Tile* getTile(uint32_t value);
    // Rebuilds both rectangle lists from the grid.
    void rebuildRects();

    std::vector<uint32_t> tiles;
    int32_t width = 0;
    int32_t height = 0;
    bool dirty = true;
    std::vector<TileRect> drawRects;
    std::vector<TileRect> colliderRects;
    std::unordered_map<uint32_t, Tile*> tileCache;

private:
    struct RectLayer;

    void addColliderRect(size_t x, size_t y, RectLayer& layer);
    size_t runLength(size_t x, size_t y, const RectLayer& layer, uint32_t key) const;
};
