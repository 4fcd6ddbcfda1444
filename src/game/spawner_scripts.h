// Spawners: a player spawner makes one player and its fist for its slot; a
// prefab spawner (with a RandomSpawner) clones a random prefab from its pool
// and, once that clone is destroyed, makes the next one after the respawn
// time. Each clone carries a SpawnedEntityScript that re-arms its spawner.
// A pool name without a prefab that carries what the spawner reads on a
// clone (cloned_prefabs.h) is skipped, the others kept; a pool with no name
// that has one spawns nothing. Either is told in one line by the spawner.
// What a pool can spawn is worked out once, at the first spawn, and again
// only after the prefab file was read again: each spawn is one pick.
#pragma once

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"

#include <string>
#include <unordered_set>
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
    // The templates the pool can spawn, worked out again when the prefab
    // file was read again since the last time (or a template went).
    const std::vector<unsigned>& spawnablePrefabs(const std::vector<std::string>& pool);
    // The template of each pool entry that has one carrying what the spawner
    // reads (a name listed twice is picked twice as often); the names
    // skipped are told in one line.
    std::vector<unsigned> findSpawnable(const std::vector<std::string>& pool);
    // One line naming a few of the skipped names (in pool order, each once)
    // and how many more; `lacking`: some have a template without what the
    // spawner reads.
    void tellSkipped(const std::vector<std::string>& names, bool lacking, bool spawnsNothing);
    // Writes the line to the log unless this spawner wrote it before.
    void tellOnce(const std::string& line);

    std::unordered_set<std::string> told;  // the lines tellOnce wrote
    std::vector<unsigned> spawnable;       // what findSpawnable found
    bool spawnableKnown = false;
    const EditorRecord* spawnableFrom = nullptr;  // the record and its load
    unsigned spawnableLoad = 0;                   // it was found from
};

class SpawnedEntityScript : public ScriptableEntity {
public:
    // NO_ENTITY until a spawner claims the clone: a marker that came along in
    // a prefab saved off a spawned entity re-arms nothing.
    unsigned spawner = NO_ENTITY;

    void onDestroy() override;
};
