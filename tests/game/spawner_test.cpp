// Spawners: player spawners name and colour the pair by slot and stop when a
// player prefab is missing; prefab spawners clone from their pool with a puff,
// respawn after the clone is destroyed, pass over a pool name without a
// prefab (telling it once), stop for good on a pool with none, group only
// with a live folder, and obey the "Spawn from Spawners" switch.
#include <gtest/gtest.h>

#include <set>

#include "game/level_start.h"
#include "game/scene_manager.h"
#include "game/player_controller.h"
#include "game/random_spawner.h"
#include "game/spawner_scripts.h"
#include "input/player_slots.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "spawn_world.h"

namespace {

class SpawnerTest : public SpawnWorldTest {
protected:
    unsigned playerSpawner(int slot, Vector2D at) {
        const unsigned id = ecs.createEntity("PlayerSpawn");
        ecs.AddComponent<Transform>(id)->position = at;
        ecs.addScript(id, "SpawnerScript");
        SpawnerScript* spawner = scriptOn<SpawnerScript>(id, "SpawnerScript");
        spawner->spawnPlayer = true;
        spawner->playerIndex = slot;
        return id;
    }

    unsigned prefabSpawner(std::vector<std::string> pool, Vector2D at = {300.0f, 200.0f}, int folder = -1,
                           float respawnTime = 5.0f) {
        const unsigned id = ecs.createEntity("CrateSpawner");
        ecs.AddComponent<Transform>(id)->position = at;
        RandomSpawner* spawner = ecs.AddComponent<RandomSpawner>(id);
        spawner->prefabPool = std::move(pool);
        spawner->respawnTime = respawnTime;
        ecs.AddComponent<ParticleEmitter>(id)->emitByDefault = false;
        ecs.addScript(id, "SpawnerScript");
        scriptOn<SpawnerScript>(id, "SpawnerScript")->folder = folder;
        return id;
    }

    // Live entities named like a clone of the prefab (not the template).
    std::vector<unsigned> clonesNamed(const std::string& name) {
        std::vector<unsigned> found;
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>())
            if (ecs.GetComponent<BaseInfo>(id)->name == name) found.push_back(id);
        return found;
    }
};

TEST_F(SpawnerTest, PlayerSpawnerNamesAndColoursThePairBySlot) {
    usePrefabs(prefab_text::file({prefab_text::player()}));
    const struct {
        int slot;
        const char *player, *fist, *texture;
    } cases[] = {
        {0, "Player1", "Player1 fist", "player1"},
        {2, "Player3", "Player3 fist", "player3"},
        {3, "Player4", "Player4 fist", "player4"},
        {7, "Player1", "Player1 fist", "player1"},  // unknown slot: the prefab's own look
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const unsigned spawner = playerSpawner(c.slot, {400.0f + c.slot, 900.0f});
        frames(1);
        const std::vector<unsigned> players = clonesNamed(c.player);
        const std::vector<unsigned> fists = clonesNamed(c.fist);
        ASSERT_EQ(players.size(), 1u);
        ASSERT_EQ(fists.size(), 1u);
        const unsigned player = players[0], fist = fists[0];
        EXPECT_EQ(ecs.GetComponent<Texture>(player)->textureID, getRenderer().getTextureID(c.texture));
        EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(player)->position.x, 400.0f + c.slot);
        const int group = ecs.GetComponent<BaseInfo>(player)->group;
        EXPECT_NE(group, -1);
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(fist)->group, group);
        EXPECT_TRUE(ecs.GetComponent<BaseInfo>(player)->spawned);
        EXPECT_TRUE(ecs.GetComponent<BaseInfo>(fist)->spawned);
        // A player spawner spawns once: more frames make nobody new.
        frames(3);
        EXPECT_EQ(clonesNamed(c.player).size(), 1u);
        for (unsigned id : {spawner, player, fist}) ecs.destroyQueue.push_back(id);
        frames(1);
    }
}

TEST_F(SpawnerTest, MissingPlayerPrefabStopsTheSpawnBeforeAnyClone) {
    // Only the fist template exists: not even the fist may be cloned.
    const std::string player = prefab_text::player();
    usePrefabs(prefab_text::file({player.substr(player.find("\"Player1 fist\""))}));
    playerSpawner(0, {0.0f, 0.0f});
    const int before = liveCount();
    const unsigned nextId = ecs.nextEntityId;
    testing::internal::CaptureStdout();
    frames(1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("NO PREFAB OF NAME 'Player1PREFAB' FOUND"), std::string::npos) << output;
    EXPECT_EQ(liveCount(), before);
    EXPECT_EQ(ecs.nextEntityId, nextId);
}

TEST_F(SpawnerTest, PrefabSpawnerPuffsAndReplacesABrokenCloneAfterItsRespawnTime) {
    usePrefabs(prefab_text::file({prefab_text::box()}));
    const unsigned spawner = prefabSpawner({"Box"}, {300.0f, 200.0f});
    frames(1);
    std::vector<unsigned> boxes = clonesNamed("Box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(activeParticles(spawner), 20);
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(boxes[0])->spawned);
    EXPECT_TRUE(scriptOn<SpawnedEntityScript>(boxes[0], "SpawnedEntityScript"));

    ecs.destroyQueue.push_back(boxes[0]);
    frames(1);  // the clone goes at the end of this frame; the spawner is due again
    int waited = 0;
    while (clonesNamed("Box").empty() && waited < 400) {
        frames(1);
        ++waited;
    }
    // The clock counts frame times and spawns once it is past 5 s.
    EXPECT_GE(waited, 300);
    EXPECT_LE(waited, 303);
    boxes = clonesNamed("Box");
    ASSERT_EQ(boxes.size(), 1u);
    const Vector2D at = ecs.GetComponent<Transform>(boxes[0])->position;
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.y, 200.0f);
}

TEST_F(SpawnerTest, APrefabSavedOffASpawnedCloneKeepsOneMarkerThatReArmsItsSpawner) {
    usePrefabs(prefab_text::file({prefab_text::box()}));
    // A prefab saved off a spawned crate carries the spawner's marker along.
    const unsigned prefab = getSceneManager()->editor->findPrefab("Box");
    ASSERT_NE(prefab, 0u);
    ecs.addScript(prefab, "SpawnedEntityScript");
    const unsigned spawner = prefabSpawner({"Box"});
    frames(1);
    const std::vector<unsigned> boxes = clonesNamed("Box");
    ASSERT_EQ(boxes.size(), 1u);
    int markers = 0;
    for (const ScriptInstance& entry : ecs.GetComponent<NativeScriptComponent>(boxes[0])->Scripts)
        markers += entry.name == "SpawnedEntityScript";
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(scriptOn<SpawnedEntityScript>(boxes[0], "SpawnedEntityScript")->spawner, spawner);
    // A marker no spawner claimed points at nobody.
    EXPECT_EQ(scriptOn<SpawnedEntityScript>(prefab, "SpawnedEntityScript")->spawner, NO_ENTITY);
    ecs.destroyQueue.push_back(boxes[0]);
    frames(1);
    EXPECT_TRUE(scriptOn<SpawnerScript>(spawner, "SpawnerScript")->pending);
}

TEST_F(SpawnerTest, EmptyPoolOrPoolOfUnknownPrefabsStopsTheSpawnerForGood) {
    usePrefabs(prefab_text::file({prefab_text::box()}));
    const struct {
        std::vector<std::string> pool;
        std::string told;  // the one line of the log
    } cases[] = {
        {{}, ""},
        {{"NoSuchThing"}, "Spawner \"CrateSpawner\" spawns nothing: bin/content/prefab.json holds no prefab its pool "
                          "names (\"NoSuchThing\")\n"},
        {{"Bxo", "box", "Bxo"}, "Spawner \"CrateSpawner\" spawns nothing: bin/content/prefab.json holds no prefab its "
                                "pool names (\"Bxo\" and \"box\")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool.size());
        const unsigned spawner = prefabSpawner(c.pool, {300.0f, 200.0f}, -1, 0.1f);
        const int before = liveCount();
        testing::internal::CaptureStderr();
        frames(400);  // well past the respawn time
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(liveCount(), before);
        EXPECT_FALSE(scriptOn<SpawnerScript>(spawner, "SpawnerScript")->pending);
        ecs.destroyQueue.push_back(spawner);
        frames(1);
    }
}

// Every way a pool name can miss its prefab (misspelt, another case, a blank
// too many, empty, the template's own name, a prefab the file never had), at
// the front, in the middle, and twice at the end of a pool: the spawner
// passes over it and goes on spawning the names it can, clone after clone,
// and says which name it skips, once: not again for the next pool.
TEST_F(SpawnerTest, APoolSkipsANameWithoutAPrefabAndKeepsSpawningTheOthers) {
    usePrefabs(prefab_text::file({prefab_text::box(), prefab_text::explodyBox()}));
    const std::vector<std::string> slips = {"Bxo", "box", "Box ", "", "BoxPREFAB", "Crate"};
    for (const std::string& slip : slips) {
        const std::vector<std::vector<std::string>> pools = {
            {slip, "Box"}, {"Box", slip, "Explody Box"}, {"Box", "Explody Box", slip, slip}};
        for (const std::vector<std::string>& pool : pools) {
            SCOPED_TRACE("\"" + slip + "\" in a pool of " + std::to_string(pool.size()));
            const unsigned spawner = prefabSpawner(pool, {300.0f, 200.0f}, -1, 0.05f);
            testing::internal::CaptureStderr();
            int spawned = 0;
            for (int frame = 0; frame < 300 && spawned < 12; ++frame) {
                frames(1);
                for (const char* name : {"Box", "Explody Box"}) {
                    for (unsigned clone : clonesNamed(name)) {
                        ++spawned;
                        ecs.destroyQueue.push_back(clone);
                    }
                }
            }
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(spawned, 12) << "the spawner stopped";
            const std::string line =
                "Spawner \"CrateSpawner\" skips \"" + slip + "\": bin/content/prefab.json holds no prefab of that name\n";
            EXPECT_EQ(log, &pool == &pools.front() ? line : "");
            ecs.destroyQueue.push_back(spawner);
            frames(1);
        }
    }
}

TEST_F(SpawnerTest, AFolderGroupsTheCloneOnlyWhenItNamesALiveEntity) {
    usePrefabs(prefab_text::file({prefab_text::box()}));
    const unsigned folder = ecs.createEntity("Crates");
    const unsigned neverIssued = ecs.nextEntityId + 40;
    const struct {
        const char* what;
        int folder;
        bool grouped;
    } cases[] = {{"default -1", -1, false}, {"live folder", (int)folder, true}, {"never issued", (int)neverIssued, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = liveCount();
        prefabSpawner({"Box"}, {0.0f, 0.0f}, c.folder);
        frames(1);
        EXPECT_EQ(liveCount(), before + 2) << "the spawner and its clone, nothing else";
        const std::vector<unsigned> boxes = clonesNamed("Box");
        ASSERT_EQ(boxes.size(), 1u);
        const int group = ecs.GetComponent<BaseInfo>(boxes[0])->group;
        EXPECT_EQ(group != -1, c.grouped);
        if (c.grouped) {
            EXPECT_EQ(ecs.GetComponent<BaseInfo>(folder)->group, group);
        }
        ecs.destroyQueue.push_back(boxes[0]);
        frames(1);
    }
    EXPECT_FALSE(ecs.isLive(neverIssued));
    // Later entities pass the id that was never issued, each with its own id.
    std::set<unsigned> ids;
    for (int i = 0; i < 60; ++i) ids.insert(ecs.createEntity("later"));
    EXPECT_EQ(ids.size(), 60u);
    EXPECT_TRUE(ids.count(neverIssued));
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(neverIssued)->name, "later");
}

TEST_F(SpawnerTest, SwitchOffStopsAllSpawningAndTheFirstFrameOnCatchesUpOnlyPrefabSpawners) {
    usePrefabs(prefab_text::file({prefab_text::player(), prefab_text::box()}));
    editor->spawnFromSpawners = false;
    playerSpawner(0, {0.0f, 0.0f});
    const unsigned crates = prefabSpawner({"Box"});
    frames(330);  // 5.5 s: the crate spawner's clock runs past its respawn time
    EXPECT_TRUE(clonesNamed("Box").empty());
    EXPECT_TRUE(clonesNamed("Player1").empty());
    EXPECT_GT(scriptOn<SpawnerScript>(crates, "SpawnerScript")->timer, 5.0f);

    editor->spawnFromSpawners = true;
    frames(1);
    EXPECT_EQ(clonesNamed("Box").size(), 1u);
    frames(60);
    EXPECT_TRUE(clonesNamed("Player1").empty()) << "a player spawner spawns only when it starts";
}

// A level with a floor and the four player spawners in slot order.
std::string fourSpawnerLevel() {
    std::string text = "{\"Floor\": {\"Component: Transform\": {\"position\": {\"x\": 0.0, \"y\": -100.0}, "
                       "\"size\": {\"x\": 4000.0, \"y\": 100.0}, \"rotation\": 0.0}, "
                       "\"Component: BaseInfo\": {\"name\": \"Floor\", \"tag\": \"MAP\", \"group\": -1, \"active\": true, \"spawned\": false}, "
                       "\"Component: RigidBody\": {\"isDynamic\": false}, "
                       "\"Component: PolygonCollider\": {\"scale\": {\"x\": 4000.0, \"y\": 100.0}}}";
    for (int k = 0; k < kPlayerSlots; ++k) {
        const std::string name = "PlayerSpawn" + std::to_string(k + 1);
        text += ", \"" + name + "\": {\"Component: Transform\": {\"position\": {\"x\": " + std::to_string(400 * k) +
                ".0, \"y\": 50.0}, \"size\": {\"x\": 100.0, \"y\": 100.0}, \"rotation\": 0.0}, "
                "\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"DEFAULT\", \"group\": -1, \"active\": true, \"spawned\": false}, "
                "\"Component: NativeScriptComponent\": {\"Scripts\": [{\"SpawnerScript\": {\"spawnPlayer\": true, "
                "\"playerIndex\": " + std::to_string(k) + ", \"folder\": -1}}]}}";
    }
    return text + "}";
}

TEST_F(SpawnerTest, LevelStartWithoutPadsBringsInTwoColouredPlayersWithTheirFists) {
    usePrefabs(prefab_text::file({prefab_text::player()}));
    // The world's pads: none plugged in, no player slot on a pad.
    loadSceneText(fourSpawnerLevel());
    SceneManager& scenes = *getSceneManager();
    scenes.levelName.clear();  // the level is loaded already
    startLevel(scenes, 11);
    frames(1);
    EXPECT_EQ(scenes.playerCount, 2);
    const struct {
        const char *player, *fist, *texture;
    } expected[] = {{"Player1", "Player1 fist", "player1"}, {"Player2", "Player2 fist", "player2"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.player);
        const std::vector<unsigned> players = clonesNamed(e.player);
        const std::vector<unsigned> fists = clonesNamed(e.fist);
        ASSERT_EQ(players.size(), 1u);
        ASSERT_EQ(fists.size(), 1u);
        EXPECT_EQ(ecs.GetComponent<Texture>(players[0])->textureID, getRenderer().getTextureID(e.texture));
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(players[0])->group, ecs.GetComponent<BaseInfo>(fists[0])->group);
    }
    EXPECT_TRUE(clonesNamed("Player3").empty());
    EXPECT_TRUE(clonesNamed("Player4").empty());
    EXPECT_EQ(ecs.GetEntitiesWith<PlayerController>().size(), 2u);
}

}  // namespace
