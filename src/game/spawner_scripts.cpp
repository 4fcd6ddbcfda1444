// Hooks of the spawners. A spawn clones prefab templates found through the
// editor record's prefab lookup; a missing player prefab stops the spawn
// before anything is cloned, a pool name without a template the spawner can
// use is passed over. Component
// pointers are fetched again after each clone, since a new entity can move
// others between archetypes.
#include "game/spawner_scripts.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <unordered_map>

#include "game/cloned_prefabs.h"
#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "reflection/editor_record.h"
#include "reflection/prefabs.h"
#include "game/random_spawner.h"
#include "game/script_lookup.h"
#include "input/player_slots.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {
struct PlayerLook {
    const char* player;
    const char* fist;
    const char* texture;
};
const PlayerLook kPlayerLooks[kPlayerSlots] = {
    {"Player1", "Player1 fist", "player1"},
    {"Player2", "Player2 fist", "player2"},
    {"Player3", "Player3 fist", "player3"},
    {"Player4", "Player4 fist", "player4"},
};

EditorRecord* editorRecord() {
    SceneManager* scenes = getSceneManager();
    return scenes ? scenes->editor.get() : nullptr;
}

unsigned findPrefab(const std::string& name) {
    EditorRecord* editor = editorRecord();
    return editor ? editor->findPrefab(name) : 0;
}

void setName(unsigned entity, const char* name) {
    if (BaseInfo* info = ecs.GetComponent<BaseInfo>(entity)) info->name = name;
}

void markSpawned(unsigned entity) {
    if (BaseInfo* info = ecs.GetComponent<BaseInfo>(entity)) info->spawned = true;
}

void placeAt(unsigned entity, unsigned spawner) {
    const Transform* from = ecs.GetComponent<Transform>(spawner);
    Transform* to = ecs.GetComponent<Transform>(entity);
    if (from && to) to->position = from->position;
}
}  // namespace

void SpawnerScript::onCreate() {
    if (EditorRecord* editor = editorRecord(); editor && !editor->spawnFromSpawners) return;
    if (!pending) return;
    pending = false;
    if (spawnPlayer)
        spawnPlayerPair();
    else
        spawnFromPool();
}

void SpawnerScript::onUpdate(float dt) {
    const RandomSpawner* pool = ecs.GetComponent<RandomSpawner>(entity);
    if (!pool || !pending) return;
    if (timer > pool->respawnTime)
        onCreate();
    else
        timer += dt;
}

void SpawnerScript::spawnPlayerPair() {
    const unsigned playerPrefab = findPrefab(kPlayerPrefab.name);
    const unsigned fistPrefab = findPrefab(kPlayerFistPrefab.name);
    if (fistPrefab == 0 || playerPrefab == 0) return;
    const unsigned fist = ecs.cloneEntity(fistPrefab);
    const unsigned player = ecs.cloneEntity(playerPrefab);
    if (fist == NO_ENTITY || player == NO_ENTITY) return;
    if (playerIndex >= 0 && playerIndex < kPlayerSlots) {
        const PlayerLook& look = kPlayerLooks[playerIndex];
        setName(player, look.player);
        setName(fist, look.fist);
        ecs.RemoveComponent<Texture>(player);
        ecs.AddComponent<Texture>(player, static_cast<int>(getRenderer().getTextureID(look.texture)));
    }
    placeAt(player, entity);
    ecs.groupEntities(fist, player);
    markSpawned(fist);
    markSpawned(player);
}

namespace {

constexpr size_t kNamesTold = 3;

// The first few names quoted, then how many more: "\"a\", \"b\", \"c\" and 7 more".
std::string someNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size() && i < kNamesTold; ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > kNamesTold) text += " and " + std::to_string(names.size() - kNamesTold) + " more";
    return text;
}

}  // namespace

const std::vector<unsigned>& SpawnerScript::spawnablePrefabs(const std::vector<std::string>& pool) {
    const EditorRecord* editor = editorRecord();
    const unsigned load = editor ? editor->prefabLoads : 0;
    bool stale = !spawnableKnown || spawnableFrom != editor || spawnableLoad != load;
    for (size_t i = 0; i < spawnable.size() && !stale; ++i) stale = !ecs.isLive(spawnable[i]);
    if (!stale) return spawnable;
    spawnable = findSpawnable(pool);
    spawnableKnown = true;
    spawnableFrom = editor;
    spawnableLoad = load;
    return spawnable;
}

std::vector<unsigned> SpawnerScript::findSpawnable(const std::vector<std::string>& pool) {
    const EditorRecord* editor = editorRecord();
    const std::unordered_map<std::string, unsigned> templates =
        editor ? editor->prefabsByName() : std::unordered_map<std::string, unsigned>{};
    std::unordered_map<std::string, unsigned> usable;  // by name; 0: skipped
    std::vector<unsigned> found;
    std::vector<std::string> skipped;
    bool lacking = false;
    for (const std::string& name : pool) {
        auto [verdict, first] = usable.emplace(name, 0);
        if (first) {
            const auto named = templates.find(name);
            const bool carries = named != templates.end() && lackedParts(named->second, kPoolPrefab).empty();
            if (carries) verdict->second = named->second;
            else skipped.push_back(name);
            lacking = lacking || (named != templates.end() && !carries);
        }
        if (verdict->second) found.push_back(verdict->second);
    }
    if (!skipped.empty()) tellSkipped(skipped, lacking, found.empty());
    return found;
}

void SpawnerScript::tellSkipped(const std::vector<std::string>& names, bool lacking, bool spawnsNothing) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    const std::string spawner = "Spawner \"" + (info ? info->name : std::string()) + "\" ";
    const std::string with = lacking ? " with " + partsOf(kPoolPrefab) : "";
    if (spawnsNothing)
        tellOnce(spawner + "spawns nothing: " + kPrefabFile + " holds no prefab its pool names" + with + " (" +
                 someNames(names) + ")");
    else
        tellOnce(spawner + "skips " + someNames(names) + ": " + kPrefabFile + " holds no prefab of " +
                 (names.size() == 1 ? "that name" : "those names") + with);
}

void SpawnerScript::tellOnce(const std::string& line) {
    if (!told.insert(line).second) return;
    std::cout << line << std::endl;
}

void SpawnerScript::spawnFromPool() {
    ecs.AddComponent<ParticleEmitter>(entity);
    const RandomSpawner* pool = ecs.GetComponent<RandomSpawner>(entity);
    if (!pool || pool->prefabPool.empty()) return;
    timer = 0.0f;
    const std::vector<unsigned>& prefabs = spawnablePrefabs(pool->prefabPool);
    if (prefabs.empty()) return;
    const unsigned prefab = prefabs[std::rand() % prefabs.size()];
    const unsigned clone = ecs.cloneEntity(prefab);
    if (clone == NO_ENTITY) return;
    // Only a live folder takes the clone: grouping with an id the store never
    // issued would make an entity of it that a later id could collide with.
    if (folder != -1 && ecs.isLive(static_cast<unsigned>(folder))) ecs.groupEntities(clone, static_cast<unsigned>(folder));
    markSpawned(clone);
    // A prefab saved off a spawned entity may carry the marker already.
    if (!scriptOf<SpawnedEntityScript>(clone, "SpawnedEntityScript")) ecs.addScript(clone, "SpawnedEntityScript");
    if (auto* marker = scriptOf<SpawnedEntityScript>(clone, "SpawnedEntityScript")) marker->spawner = entity;
    placeAt(clone, entity);
    const Transform* own = ecs.GetComponent<Transform>(entity);
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    if (!emitter) return;
    if (own) emitter->position = own->position;
    emitter->emitFromAsset(20, "spawnPoof");
}

void SpawnedEntityScript::onDestroy() {
    if (!ecs.isLive(spawner)) return;
    if (auto* source = scriptOf<SpawnerScript>(spawner, "SpawnerScript")) source->pending = true;
}
