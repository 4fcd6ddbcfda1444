// A tile: what one cell value of a tile map means. Keys: "Type" (the cell
// value), "Collider" (collider kind, 0 for none), "Entity" (the entity a cell
// would spawn), "Texture" (a texture ID) and "Index" (a sprite index). The
// default tile (value 1, collider 1) answers for cell values without a tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/asset.h"

class Tile : public Asset {
public:
    // The entity a cell of this tile would spawn; 0 means none.
    enum EntitySpawn : uint32_t {
        Player = 1,
        Box = 2,
    };

    explicit Tile(AssetLibrary* library);

    std::unique_ptr<Asset> clone() const override;
    bool load(const rapidjson::Value& object) override;
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* library) const override;

    uint32_t tileId = 1;
    uint32_t collider = 1;
    std::vector<std::string> tags;
    EntitySpawn entitySpawn = EntitySpawn(0);
    std::string texture;
    int32_t index = 0;
};
