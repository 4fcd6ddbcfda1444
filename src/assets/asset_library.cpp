// The asset library: batch loading, defaults and lookups; see asset_library.h.
#include "assets/asset_library.h"

#include <cassert>
#include <iostream>
#include <memory>

#include "assets/content_report.h"
#include "assets/debug_asset.h"
#include "assets/json_file.h"
#include "assets/json_read.h"
#include "assets/particle_props_asset.h"
#include "assets/texture_batch_decode.h"
#include "assets/tile.h"
#include "assets/tilemap_data.h"

namespace {
// Checks that a kind indexes the per-kind arrays. It is called only inside asserts, so it goes
// unused when NDEBUG compiles them out.
[[maybe_unused]] bool validKind(AssetType kind) { return kind >= 0 && kind < ASSET_TYPE_COUNT; }

// The subject of an element's diagnostics: file, position and ID.
std::string elementSubject(const std::string& path, rapidjson::SizeType index,
                           const rapidjson::Value* id) {
    // For example, path "tiles.json", index 3 and ID "grass" give: tiles.json, element 3
    // ("grass"). A missing or non-string ID leaves only the file and position. The string is
    // copied by length, so an ID holding a NUL byte stays whole.
    std::string subject = path + ", element " + std::to_string(index);
    if (id && id->IsString()) subject += " (\"" + std::string(id->GetString(), id->GetStringLength()) + "\")";
    return subject;
}

}  // namespace

// Makes the asset of one batch element and keeps it unless its ID is taken.
void addBatchElement(AssetLibrary& lib, AssetType kind, const rapidjson::Value& element) {
    // Elements that are not objects, or that are nested too deep, are dropped before any asset is
    // built for them.
    if (!element.IsObject()) {
        ContentReport::note("not an object; skipped");
        return;
    }
    if (jsonDeeperThan(element, jsonMaxDepth)) {
        ContentReport::note("nested deeper than " + std::to_string(jsonMaxDepth) + " levels; skipped");
        return;
    }
    // Such an element still loads. Every element without an ID shares the empty ID, so the
    // duplicate check keeps only the first of them.
    if (!jsonMember(element, "ID")) ContentReport::note("no \"ID\"; stored under the empty ID");
    const std::string id = jsonString(element, "ID", "");
    // The kind's default serves as the prototype: its create builds the new asset from the
    // element. If the default does not exist yet, getDefault makes it here. A null result means
    // the kind has no batch form.
    std::unique_ptr<Asset> asset = lib.getDefault(kind)->create(element, &lib);
    if (!asset) {
        ContentReport::note("this kind cannot be made from a batch; skipped");
        return;
    }
    auto& map = lib.assets[kind];
    // The duplicate check runs after creation, so the losing asset already holds whatever create
    // acquired. unload lets that go before the unique_ptr destroys the asset.
    if (map.count(id)) {
        ContentReport::note("duplicate ID; the first one is kept");
        asset->unload();
        return;
    }
    map.emplace(id, std::move(asset));
    // Only IDs that were kept are appended, so loadOrder never lists an ID twice, even across
    // batches.
    lib.order[kind].push_back(id);
}

// Installs makers only for the kinds whose defaults need no outside service. Texture and sound
// makers must be set by the owner of those services before those defaults are first asked for.
AssetLibrary::AssetLibrary(Engine* engine_) : engine(engine_) {
    setDefaultMaker(ASSET_DEBUG, [](AssetLibrary& lib) {
        return std::make_unique<DebugAsset>(1, "cool string", &lib);
    });
    setDefaultMaker(ASSET_TILE, [](AssetLibrary& lib) { return std::make_unique<Tile>(&lib); });
    setDefaultMaker(ASSET_TILEMAP, [](AssetLibrary& lib) {
        auto map = std::make_unique<TilemapData>(&lib);
        map->rebuildRects();
        return map;
    });
    setDefaultMaker(ASSET_PARTICLEPROPS, [](AssetLibrary& lib) {
        return std::make_unique<ParticlePropsAsset>(&lib);
    });
}

AssetLibrary::~AssetLibrary() {
    // Kind by kind: the default first, then the loaded assets. Nothing is
    // unloaded: the process is ending.
    for (int kind = 0; kind < ASSET_TYPE_COUNT; ++kind) {
        defaults[kind].reset();
        assets[kind].clear();
    }
}

bool AssetLibrary::loadBatch(AssetType kind, const std::string& path) {
    assert(validKind(kind));
    JSONFile file(path);
    // The path is printed on every call, including calls for files that then fail to read.
    std::cout << path << std::endl;
    if (!file.Has()) {
        ContentReport::note(path + ": cannot be read (" + file.whyNotRead + ")");
        return false;
    }
    const rapidjson::Value& root = file.Get();
    if (!root.IsArray()) {
        // A null root returns false without a note. Any other non-array root is noted first.
        if (!root.IsNull()) ContentReport::note(path + ": the root is not an array");
        return false;
    }
    // Texture pictures are decoded on worker threads meanwhile; each asset
    // still takes its own in element order.
    // (They may have started before, see TextureBatchDecode::startEarly.)
    std::unique_ptr<TextureBatchDecode> decodeAhead;
    // A decode already started for this exact path is reused. Only when there is none does a new
    // one start over this root. Other kinds decode nothing ahead.
    if (kind == ASSET_TEXTURE) decodeAhead = TextureBatchDecode::adoptEarly(path);
    if (kind == ASSET_TEXTURE && !decodeAhead) decodeAhead = std::make_unique<TextureBatchDecode>(root);
    for (rapidjson::SizeType i = 0; i < root.Size(); ++i) {
        const rapidjson::Value& element = root[i];
        // The report lives for one iteration. Every note that addBatchElement or an asset's create
        // makes for this element names its file, index and ID.
        ContentReport report(elementSubject(path, i, jsonMember(element, "ID")));
        addBatchElement(*this, kind, element);
    }
    // True whenever the root is an array, even if every element was skipped.
    return true;
}

Asset* AssetLibrary::getDefault(AssetType kind) {
    assert(validKind(kind));
    std::unique_ptr<Asset>& slot = defaults[kind];
    if (!slot) {
        assert(defaultMakers[kind] && "no default maker installed for this asset kind");
        // The default's own problems name its file, not the entry being read.
        ContentReport report("default asset", ContentReport::Standalone{});
        // The assert fires only in debug builds. In release, a missing maker, or a maker that
        // returns null, falls back to a plain Asset of the kind, so the slot is never left empty.
        if (defaultMakers[kind]) slot = defaultMakers[kind](*this);
        if (!slot) slot = std::make_unique<Asset>(kind, this);
    }
    return slot.get();
}

Asset* AssetLibrary::get(AssetType kind, const std::string& id) {
    assert(validKind(kind));
    auto& map = assets[kind];
    auto it = map.find(id);
    // An unknown ID falls back to the default with no note, and may create that default on this
    // call.
    return it != map.end() ? it->second.get() : getDefault(kind);
}

std::vector<std::pair<std::string, Asset*>> AssetLibrary::getAll(AssetType kind) const {
    assert(validKind(kind));
    std::vector<std::pair<std::string, Asset*>> all;
    all.reserve(assets[kind].size());
    // The pairs follow the unordered_map's iteration order. loadOrder gives the listed order.
    for (const auto& [id, asset] : assets[kind]) all.emplace_back(id, asset.get());
    return all;
}

const std::vector<std::string>& AssetLibrary::loadOrder(AssetType kind) const {
    assert(validKind(kind));
    // The reference stays valid as long as the library does, and later batches grow the vector
    // behind it.
    return order[kind];
}

void AssetLibrary::setDefaultMaker(AssetType kind, DefaultMaker maker) {
    assert(validKind(kind));
    // A default built before this call stays as it is. The new maker only serves a kind whose
    // default is not made yet.
    defaultMakers[kind] = std::move(maker);
}

void AssetLibrary::setTextureLookup(TextureLookup lookup) { textureLookup = std::move(lookup); }

uint32_t AssetLibrary::textureIndex(const std::string& name) const {
    assert(textureLookup && "no texture lookup installed");
    // In release builds without a lookup, every name maps to index 0.
    return textureLookup ? textureLookup(name) : 0;
}
