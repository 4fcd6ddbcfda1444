// Tiles; see tile.h.
#include "assets/tile.h"

#include "assets/json_read.h"

namespace {
// The fallback handed to jsonUint for a missing "Type" or "Collider": every bit set, not the
// header's default of 1.
constexpr uint32_t allBits = 0xFFFFFFFFu;
}

Tile::Tile(AssetLibrary* library) : Asset(ASSET_TILE, library) {}

std::unique_ptr<Asset> Tile::clone() const { return std::make_unique<Tile>(*this); }

// Always succeeds, and clears the spawn whatever the object says.
bool Tile::load(const rapidjson::Value& object) {
    tileId = jsonUint(object, "Type", allBits);
    collider = jsonUint(object, "Collider", allBits);
    texture = jsonString(object, "Texture", "");
    index = jsonInt(object, "Index", 0);
    entitySpawn = EntitySpawn(0);
    return true;
}

std::unique_ptr<Asset> Tile::create(const rapidjson::Value& object, AssetLibrary* library) const {
    auto tile = std::make_unique<Tile>(library);
    tile->load(object);
    // "Entity" is read only here, after load cleared it, so a tile reloaded through load alone
    // spawns nothing.
    tile->entitySpawn = EntitySpawn(jsonUint(object, "Entity", 0));
    return tile;
}
