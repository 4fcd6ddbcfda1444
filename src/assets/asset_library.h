// The one store of named assets: one map from ID to asset per AssetType and one
// default asset per kind, made the first time the kind is asked for.
//
// Lookups never fail: `get` answers the kind's default for an ID that was not
// loaded, silently. Batch files are JSON arrays of objects keyed by "ID"; the
// first of equal IDs is kept. The library owns every asset it hands out.
//
// The library knows no GL or audio code. How a kind's default is built is a
// "default maker" per kind: the library installs the makers of the kinds that
// need no outside service (debug, tile, tile map, particle preset); the engine
// installs the texture and sound makers. Sound assets make their clips through
// the platform sound system set with `setSoundSystem` (the audio manager sets
// its own when it is made for a library). Particle presets turn texture names
// into indices through `textureIndex`, which asks the lookup the engine (or a
// test) installed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/asset.h"

class Engine;
class SoundSystem;

class AssetLibrary {
public:
    using DefaultMaker = std::function<std::unique_ptr<Asset>(AssetLibrary&)>;
    using TextureLookup = std::function<uint32_t(const std::string&)>;

    explicit AssetLibrary(Engine* engine = nullptr);
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // Prints the path; reads a JSON array of objects and adds one asset of
    // `kind` per object. False when the file cannot be read or its root is
    // not an array.
    bool loadBatch(AssetType kind, const std::string& path);
    // The kind's default asset, made on first use. Never null.
    Asset* getDefault(AssetType kind);
    // The asset stored under `id`, or the kind's default. Never null.
    Asset* get(AssetType kind, const std::string& id);
    // Every loaded (ID, asset) pair of the kind, defaults excluded, in no
    // promised order.
    std::vector<std::pair<std::string, Asset*>> getAll(AssetType kind) const;
    // The IDs of the kind's loaded assets in the order their batches listed
    // them (each ID once), so an ordering by file needs no second read.
    const std::vector<std::string>& loadOrder(AssetType kind) const;

    // How the kind's default is built (replaces the kind's previous maker).
    void setDefaultMaker(AssetType kind, DefaultMaker maker);
    // How texture names become texture indices.
    void setTextureLookup(TextureLookup lookup);
    // The texture index of a name: the installed lookup's answer.
    uint32_t textureIndex(const std::string& name) const;
    // The sound system sound assets make their clips through; null (the
    // default) makes sound assets that play nothing.
    void setSoundSystem(SoundSystem* system) { soundSystem_ = system; }
    SoundSystem* soundSystem() const { return soundSystem_; }

    Engine* engine;
    std::array<std::unique_ptr<Asset>, ASSET_TYPE_COUNT> defaults;
    std::array<std::unordered_map<std::string, std::unique_ptr<Asset>>, ASSET_TYPE_COUNT> assets;

private:
    friend void addBatchElement(AssetLibrary&, AssetType, const rapidjson::Value&);

    std::array<std::vector<std::string>, ASSET_TYPE_COUNT> order;
    std::array<DefaultMaker, ASSET_TYPE_COUNT> defaultMakers;
    TextureLookup textureLookup;
    SoundSystem* soundSystem_ = nullptr;
};
