// Hooks of the spawners. A spawn clones prefab templates found through the
// editor record's prefab lookup; a missing player prefab stops the spawn
// before anything is cloned, a pool name without a template the spawner can
// use, or one that would clone a player or a fist, is passed over. Component
// pointers are fetched again after each clone, since a new entity can move
// others between archetypes.
#include "game/spawner_scripts.h"

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "game/cloned_prefabs.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "reflection/editor_record.h"
#include "reflection/prefabs.h"
#include "game/random_spawner.h"
#include "game/script_lookup.h"
#include "input/player_slots.h"
#include "platform/listed_text.h"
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
    std::vector<std::string> told;
    for (size_t i = 0; i < names.size() && i < kNamesTold; ++i) told.push_back("\"" + names[i] + "\"");
    if (names.size() > kNamesTold) told.push_back(std::to_string(names.size() - kNamesTold) + " more");
    return listedText(told);
}

// A name the spawners give a player or a fist.
bool isPlayerName(const std::string& name) {
    for (const PlayerLook& look : kPlayerLooks)
        if (name == look.player || name == look.fist) return true;
    return false;
}

// What a pool name gives its spawner.
enum class PoolVerdict { Spawns, NoPrefab, Lacking, Player };

PoolVerdict judgePoolName(const std::string& name, unsigned prefab) {
    if (isPlayerName(name)) return PoolVerdict::Player;
    if (prefab == 0) return PoolVerdict::NoPrefab;
    if (ecs.GetComponent<PlayerController>(prefab) || ecs.GetComponent<PlayerFist>(prefab))
        return PoolVerdict::Player;
    return lackedParts(prefab, kPoolPrefab).empty() ? PoolVerdict::Spawns : PoolVerdict::Lacking;
}

// The names a pool skips, each once in pool order: those without a prefab
// the spawner can use, and those that would clone a player or a fist.
struct SkippedNames {
    std::vector<std::string> unusable;
    bool lacking = false;  // one of them has a prefab, without what is read
    std::vector<std::string> players;
};

// The spawner's one line on what its pool skips.
std::string skippedLine(const std::string& spawner, const SkippedNames& skipped, bool spawnsNothing) {
    const std::string with = skipped.lacking ? " with " + partsOf(kPoolPrefab) : "";
    const std::string never = "a crate pool never clones a player or a fist";
    std::vector<std::string> why;
    if (spawnsNothing) {
        if (!skipped.unusable.empty())
            why.push_back(kPrefabFile + " holds no prefab its pool names" + with + " (" + someNames(skipped.unusable) +
                          ")");
        if (!skipped.players.empty()) why.push_back(never + " (" + someNames(skipped.players) + ")");
        return "Spawner \"" + spawner + "\" spawns nothing: " + listedText(why);
    }
    if (!skipped.unusable.empty())
        why.push_back(someNames(skipped.unusable) + ": " + kPrefabFile + " holds no prefab of " +
                      (skipped.unusable.size() == 1 ? "that name" : "those names") + with);
    if (!skipped.players.empty()) why.push_back(someNames(skipped.players) + ": " + never);
    return "Spawner \"" + spawner + "\" skips " + (why.size() == 1 ? why[0] : why[0] + "; and " + why[1]);
}

}  // namespace

const std::vector<unsigned>& SpawnerScript::spawnablePrefabs(const std::vector<std::string>& pool) {
    const EditorRecord* editor = editorRecord();
    const unsigned load = editor ? editor->prefabLoads : 0;
    if (!spawnable || spawnable->load != load) spawnable = Spawnable{load, findSpawnable(pool)};
    return spawnable->templates;
}

std::vector<unsigned> SpawnerScript::findSpawnable(const std::vector<std::string>& pool) {
    EditorRecord* editor = editorRecord();
    const std::vector<unsigned> prefabs = editor ? editor->prefabsNamed(pool) : std::vector<unsigned>(pool.size(), 0);
    std::unordered_map<std::string, PoolVerdict> verdicts;
    SkippedNames skipped;
    std::vector<unsigned> found;
    for (size_t i = 0; i < pool.size(); ++i) {
        const auto [known, first] = verdicts.emplace(pool[i], PoolVerdict::Spawns);
        if (first) {
            known->second = judgePoolName(pool[i], prefabs[i]);
            if (known->second == PoolVerdict::Player) skipped.players.push_back(pool[i]);
            else if (known->second != PoolVerdict::Spawns) skipped.unusable.push_back(pool[i]);
            skipped.lacking = skipped.lacking || known->second == PoolVerdict::Lacking;
        }
        if (known->second == PoolVerdict::Spawns) found.push_back(prefabs[i]);
    }
    if (editor && (!skipped.unusable.empty() || !skipped.players.empty())) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
        editor->tellOnce(skippedLine(info ? info->name : std::string(), skipped, found.empty()));
    }
    return found;
}

void SpawnerScript::spawnFromPool() {
    ecs.AddComponent<ParticleEmitter>(entity);
    const RandomSpawner* pool = ecs.GetComponent<RandomSpawner>(entity);
    if (!pool || pool->prefabPool.empty()) return;
    timer = 0.0f;
    const std::vector<unsigned>& prefabs = spawnablePrefabs(pool->prefabPool);
    if (prefabs.empty()) return;
    const unsigned clone = ecs.cloneEntity(prefabs[std::rand() % prefabs.size()]);
    if (clone == NO_ENTITY) {
        // The template went since the pool was worked out (a persistent
        // copy the prefab loader queued): worked out again at the next spawn,
        // due after the respawn time.
        spawnable.reset();
        pending = true;
        return;
    }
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
