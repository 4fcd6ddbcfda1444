// A test asset kind with one number and one string, read from the keys
// "coolInt" (int, default 0) and "coolString" (string, default empty). Nothing
// in the game reads it; it exercises the library in tests.
#pragma once

#include <cstdint>
#include <string>

#include "assets/asset.h"

class DebugAsset : public Asset {
public:
    DebugAsset(int32_t coolInt, std::string coolString, AssetLibrary* library);

    std::unique_ptr<Asset> clone() const override;
    bool load(const rapidjson::Value& object) override;
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* library) const override;

    int32_t coolInt;
    std::string coolString;
};
