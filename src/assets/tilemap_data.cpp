// Tile maps: reading the grid and merging it into rectangles; see
// tilemap_data.h.
#include "assets/tilemap_data.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "assets/asset_library.h"
#include "assets/content_report.h"
#include "assets/json_file.h"
#include "assets/json_read.h"
#include "assets/tile.h"

// One list being built: the key of every stored cell (0 for an empty cell or
// a cell without a key) and which cells a rectangle of the list already holds.
struct TilemapData::RectLayer {
    std::vector<TileRect>& list;
    std::vector<uint32_t> keys;
    std::vector<bool> covered;
};

namespace {
std::string mapPathOf(const rapidjson::Value& object) { return jsonString(object, "Path", ""); }
}  // namespace

TilemapData::TilemapData(AssetLibrary* library) : Asset(ASSET_TILEMAP, library) {}

std::unique_ptr<Asset> TilemapData::clone() const { return std::make_unique<TilemapData>(*this); }

bool TilemapData::load(const rapidjson::Value& object) { return readMapFile(mapPathOf(object)); }

std::unique_ptr<Asset> TilemapData::create(const rapidjson::Value& object, AssetLibrary* library) const {
    auto map = std::make_unique<TilemapData>(library);
    map->readMapFile(mapPathOf(object));
    map->rebuildRects();
    return map;
}

bool TilemapData::readMapFile(const std::string& path) {
    tiles.clear();
    drawRects.clear();
    ContentReport report("tile map \"" + path + "\"");
    JSONFile file(path);
    if (!file.Has()) {
        ContentReport::note("cannot be read (" + file.whyNotRead + ")");
        return false;
    }
    const rapidjson::Value* layers = jsonArray(file.Get(), "layers");
    const rapidjson::Value* data = layers && !layers->Empty() ? jsonArray((*layers)[0], "data") : nullptr;
    if (!data) {
        ContentReport::note("no first layer with a \"data\" array");
        return false;
    }
    size_t badCells = 0;
    std::unordered_set<uint32_t> looked;  // fills the tile cache once per value
    tiles.reserve(data->Size());
    for (const rapidjson::Value& cell : data->GetArray()) {
        uint32_t value = cell.IsUint() ? cell.GetUint() : 0;
        if (!cell.IsUint()) ++badCells;
        if (looked.insert(value).second) getTile(value);
        tiles.push_back(value);
    }
    if (badCells) ContentReport::note(std::to_string(badCells) + " cells are not unsigned integers; counted as empty");

    const rapidjson::Value& layer = (*layers)[0];
    width = jsonInt(layer, "width", 0);
    height = jsonInt(layer, "height", 0);
    if (!jsonMember(layer, "width") || !jsonMember(layer, "height")) ContentReport::note("no \"width\" or \"height\"");
    const int64_t cells = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    if (cells > int64_t(tiles.size()))
        ContentReport::note("\"data\" holds " + std::to_string(tiles.size()) + " of " + std::to_string(cells) +
                            " cells; the rest count as empty");
    dirty = true;
    return true;
}

Tile* TilemapData::getTile(uint32_t value) {
    if (value == 0) return nullptr;
    auto cached = tileCache.find(value);
    if (cached != tileCache.end()) return cached->second;
    assert(library && "a tile map needs its library to find tiles");
    if (!library) return nullptr;
    for (const auto& [id, asset] : library->getAll(ASSET_TILE)) {
        Tile* tile = static_cast<Tile*>(asset);
        if (tile->tileId == value) {
            tileCache.emplace(value, tile);
            return tile;
        }
    }
    return static_cast<Tile*>(library->getDefault(ASSET_TILE));
}

void TilemapData::rebuildRects() {
    dirty = false;
    drawRects.clear();
    colliderRects.clear();
    const size_t w = size_t(std::max(width, 0));
    // Rows past the end of the data are empty and can hold no rectangle.
    const size_t rows = w ? std::min(size_t(std::max(height, 0)), (tiles.size() + w - 1) / w) : 0;

    RectLayer draw{drawRects, tiles, std::vector<bool>(tiles.size())};
    RectLayer colliders{colliderRects, std::vector<uint32_t>(tiles.size()), std::vector<bool>(tiles.size())};
    std::unordered_map<uint32_t, uint32_t> colliderOf{{0, 0}};  // values without a cached tile are searched once
    for (size_t i = 0; i < tiles.size(); ++i) {
        auto found = colliderOf.find(tiles[i]);
        if (found == colliderOf.end()) {
            const Tile* tile = getTile(tiles[i]);
            found = colliderOf.emplace(tiles[i], tile ? tile->collider : 0).first;
        }
        colliders.keys[i] = found->second;
    }
    for (size_t y = 0; y < rows; ++y) {
        const size_t rowEnd = std::min(w, tiles.size() - y * w);
        for (size_t x = 0; x < rowEnd; ++x) {
            addColliderRect(x, y, draw);
            addColliderRect(x, y, colliders);
        }
    }
}

// The greedy step: from the first uncovered cell of a region, as far right as
// its key goes, then down over rows whose run from the same column has exactly
// the same length.
void TilemapData::addColliderRect(size_t x, size_t y, RectLayer& layer) {
    const size_t w = size_t(std::max(width, 0));
    const uint32_t key = layer.keys[x + y * w];
    const size_t run = runLength(x, y, layer, key);
    if (run == 0) return;
    size_t h = 1;
    while (y + h < size_t(height) && runLength(x, y + h, layer, key) == run) ++h;
    for (size_t row = y; row < y + h; ++row)
        for (size_t col = x; col < x + run; ++col) layer.covered[col + row * w] = true;
    layer.list.push_back({uint32_t(x), uint32_t(y), uint32_t(run), uint32_t(h), key});
}

size_t TilemapData::runLength(size_t x, size_t y, const RectLayer& layer, uint32_t key) const {
    if (key == 0) return 0;
    const size_t w = size_t(std::max(width, 0));
    size_t length = 0;
    for (size_t col = x; col < w; ++col) {
        const size_t index = col + y * w;
        if (index >= tiles.size() || layer.keys[index] != key || layer.covered[index]) break;
        ++length;
    }
    return length;
}
