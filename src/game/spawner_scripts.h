// Spawners: a player spawner makes one player and its fist for its slot; a
// prefab spawner (with a RandomSpawner) clones a random prefab from its pool
// and, once that clone is destroyed, makes the next one after the respawn
// time. Each clone carries a SpawnedEntityScript that re-arms its spawner.
// A pool name without a prefab is skipped, the others kept; a pool with no
// name that has one spawns nothing. Either is told once by the spawner.
#pragma once

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"

#include <string>
#include <vector>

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
    // The prefab of each pool entry that has one (a name listed twice is
    // picked twice as often); the names without one are told.
    std::vector<unsigned> spawnablePrefabs(const std::vector<std::string>& pool);
    // Writes the line to the log unless this spawner wrote it before.
    void tellOnce(const std::string& line);

    std::vector<std::string> told;  // the lines tellOnce wrote
};

class SpawnedEntityScript : public ScriptableEntity {
public:
    // NO_ENTITY until a spawner claims the clone: a marker that came along in
    // a prefab saved off a spawned entity re-arms nothing.
    unsigned spawner = NO_ENTITY;

    void onDestroy() override;
};
