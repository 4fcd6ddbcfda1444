// Counting a level's player spawners by slot, in the store and in a parsed
// level file, and telling the slots that do not have exactly one.
#include "game/level_spawners.h"

#include <rapidjson/document.h>

#include <array>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "game/scene_parts.h"
#include "game/script_lookup.h"
#include "game/spawner_scripts.h"
#include "input/player_slots.h"
#include "platform/listed_text.h"
#include "reflection/scene_loader.h"

namespace {

const char* const kSpawnerScript = "SpawnerScript";

// Reads every SpawnerScript of the entity's script list into `spawner`, as
// the loader reads them into the entity's first one; false when it has none.
bool readSpawner(const rapidjson::Value& entity, SpawnerScript& spawner) {
    bool found = false;
    forEachLoadedScript(entity, kSpawnerScript, [&found, &spawner](const rapidjson::Value& values) {
        found = true;
        if (values.IsObject()) readObject(values, spawner);
    });
    return found;
}

}  // namespace

std::vector<unsigned> playerSpawners() {
    std::vector<unsigned> kept;
    for (unsigned id : ecs.GetEntitiesWithScript<SpawnerScript>()) {
        SpawnerScript* spawner = scriptOf<SpawnerScript>(id, kSpawnerScript);
        if (spawner && spawner->spawnPlayer) kept.push_back(id);
    }
    return kept;
}

std::vector<int> storeSpawnerSlots() {
    std::vector<int> slots;
    for (unsigned id : playerSpawners()) slots.push_back(scriptOf<SpawnerScript>(id, kSpawnerScript)->playerIndex);
    return slots;
}

std::vector<int> fileSpawnerSlots(const rapidjson::Value& scene) {
    std::vector<int> slots;
    // The level start finds the entity when it is active and not named as a
    // prefab template.
    anyLoadedEntity(scene, [&slots](const rapidjson::Value& entity, const BaseInfo& info) {
        SpawnerScript spawner;
        if (info.active && !isPrefabName(info.name) && readSpawner(entity, spawner) && spawner.spawnPlayer)
            slots.push_back(spawner.playerIndex);
        return false;
    });
    return slots;
}

std::string spawnerSlotsLack(const std::vector<int>& slots) {
    if (slots.empty()) return "holds no player spawner";
    std::array<int, kPlayerSlots> counts{};
    for (int slot : slots)
        if (slot >= 0 && slot < kPlayerSlots) ++counts[slot];
    std::vector<std::string> told;
    std::vector<std::string> missing;
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        const std::string player = std::to_string(slot + 1);
        if (counts[slot] > 1) told.push_back(std::to_string(counts[slot]) + " player spawners for player " + player);
        if (counts[slot] == 0) missing.push_back(player);
    }
    if (!missing.empty())
        told.push_back("no player spawner for " + std::string(missing.size() == 1 ? "player " : "players ") +
                       listedText(missing));
    return told.empty() ? "" : "has " + listedText(told);
}
