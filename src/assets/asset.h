// The base of every asset kind and the enumeration of kinds.
//
// An asset is a named content object owned by the AssetLibrary. Each kind
// derives from Asset and overrides the four virtual operations it supports;
// the base versions do nothing useful (clone and create give null, load gives
// false), so a kind only writes what it needs. The library keeps one default
// asset per kind and calls `create` on it to make every asset of a batch, so
// the default doubles as the prototype of its kind.
//
// Invariant: an asset stored by a library under kind k has `type` k and
// `library` pointing at that library.
#pragma once

#include <cstdint>
#include <memory>

#include <rapidjson/fwd.h>

class AssetLibrary;

enum AssetType : int32_t {
    ASSET_DEBUG = 0,
    ASSET_SOUND = 1,
    ASSET_TEXTURE = 2,
    ASSET_TILE = 3,
    ASSET_TILEMAP = 4,
    ASSET_PARTICLEPROPS = 5,
};

constexpr int ASSET_TYPE_COUNT = 6;

class Asset {
public:
    Asset(AssetType type, AssetLibrary* library) : type(type), library(library) {}
    virtual ~Asset() = default;

    // A new asset of the same kind with the same content; null when the kind
    // does not support copies.
    virtual std::unique_ptr<Asset> clone() const { return nullptr; }
    // Refills this asset from the keys of a JSON value (normally an object;
    // anything else counts as an object without keys). False when nothing
    // could be loaded.
    virtual bool load(const rapidjson::Value& /*object*/) { return false; }
    // Releases what the asset holds outside process memory (GPU textures,
    // sounds). The asset stays usable as a record.
    virtual void unload() {}
    // A new asset of this asset's kind, built from the keys of a JSON value
    // and belonging to `library`. Called on a kind's default asset.
    virtual std::unique_ptr<Asset> create(const rapidjson::Value& /*object*/,
                                          AssetLibrary* /*library*/) const {
        return nullptr;
    }

    AssetType type;
    AssetLibrary* library;
};
