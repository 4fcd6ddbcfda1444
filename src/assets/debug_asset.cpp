// The test asset kind; see debug_asset.h.
#include "assets/debug_asset.h"

#include <utility>

#include "assets/json_read.h"

DebugAsset::DebugAsset(int32_t coolInt_, std::string coolString_, AssetLibrary* library)
    : Asset(ASSET_DEBUG, library), coolInt(coolInt_), coolString(std::move(coolString_)) {}

// The copy carries both fields as they stand.
std::unique_ptr<Asset> DebugAsset::clone() const { return std::make_unique<DebugAsset>(*this); }

// This always succeeds. An absent key resets its field to 0 or empty; a key of the wrong kind is
// noted and does the same.
bool DebugAsset::load(const rapidjson::Value& object) {
    coolInt = jsonInt(object, "coolInt", 0);
    coolString = jsonString(object, "coolString", "");
    return true;
}

// Reads the same keys as load, but into a new asset bound to the given library rather than this
// one's.
std::unique_ptr<Asset> DebugAsset::create(const rapidjson::Value& object, AssetLibrary* library) const {
    return std::make_unique<DebugAsset>(jsonInt(object, "coolInt", 0), jsonString(object, "coolString", ""),
                                        library);
}
