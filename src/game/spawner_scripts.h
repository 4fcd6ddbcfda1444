// Spawners: a player spawner makes one player and its fist for its slot; a
// prefab spawner (with a RandomSpawner) clones a random prefab from its pool
// and, once that clone is destroyed, makes the next one after the respawn
// time. Each clone carries a SpawnedEntityScript that re-arms its spawner.
//
// A pool name is skipped, the others kept, when the prefab file has no prefab
// of it that carries what the spawner reads on a clone (cloned_prefabs.h),
// and when its clone would be a player or a fist: a prefab with a
// PlayerController (the round counts it as a player, a fist hit and the
// damage code hurt it as one) or a PlayerFist (the player step and the
// damage code take the first of a group for the player's fist), or one named
// as the spawners name players and fists, "Player1" to "Player4" and
// "Player1 fist" to "Player4 fist" (the crown and the round's winner go by
// those names). A pool with nothing left spawns nothing. Either is told in
// one line naming the spawner, on standard error, the first time only (the
// editor record's tellOnce): a level's spawners are made again every round.
//
// What a pool can spawn is worked out at the first spawn and again only when
// the prefab file was read again since: each spawn is one pick.
#pragma once

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"

#include <optional>
#include <string>
#include <vector>

class EditorRecord;

class SpawnerScript : public ScriptableEntity {
public:
    bool spawnPlayer = false;
    int playerIndex = 0;      // slot 0 to 3
    int folder = -1;          // entity every clone is grouped with
    bool pending = true;      // a spawn is due
    float timer = 0.0f;       // seconds counted while a respawn is due

    // The spawn itself; the respawn clock calls it again.
    void onCreate() override;
    void onUpdate(float dt) override;

private:
    void spawnPlayerPair();
    void spawnFromPool();
    // The templates the pool can spawn (a name listed twice is picked twice
    // as often), worked out again when the prefab file was read again since
    // the last time.
    const std::vector<unsigned>& spawnablePrefabs(const std::vector<std::string>& pool);
    // Works the templates out; the names skipped are told in one line.
    std::vector<unsigned> findSpawnable(const std::vector<std::string>& pool);
    // What the pool can spawn, worked out from the templates of one load.
    struct Spawnable {
        unsigned load = 0;  // the editor record's prefabLoads then
        std::vector<unsigned> templates;
    };
    std::optional<Spawnable> spawnable;
};

class SpawnedEntityScript : public ScriptableEntity {
public:
    // NO_ENTITY until a spawner claims the clone: a marker that came along in
    // a prefab saved off a spawned entity re-arms nothing.
    unsigned spawner = NO_ENTITY;

    void onDestroy() override;
};
