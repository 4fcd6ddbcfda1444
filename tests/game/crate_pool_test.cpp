// A crate spawner's pool: every name of it that has a prefab comes, at
// random, as often as the pool lists it; the names it skips (no prefab, or a
// prefab without a Transform) cost one line per spawner, naming a few of
// them and how many more, however long the pool and however many spawns;
// what the pool can spawn is worked out again once the prefab file is read
// again.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/editor_world.h"
#include "game/random_spawner.h"
#include "game/spawner_scripts.h"
#include "reflection/prefabs.h"
#include "spawn_world.h"
#include "support/scene_damage.h"

namespace {

using support::jsonText;

// A level file of one crate spawner named "CrateSpawner" over `pool`, which
// respawns as soon as its clone is gone.
std::string spawnerScene(const std::vector<std::string>& pool) {
    rapidjson::Document names(rapidjson::kArrayType);
    for (const std::string& name : pool)
        names.PushBack(rapidjson::Value(name.c_str(), names.GetAllocator()), names.GetAllocator());
    return R"({"CrateSpawner": {
        "Component: Transform": {"position": {"x": 300.0, "y": 200.0}, "size": {"x": 100.0, "y": 100.0}},
        "Component: BaseInfo": {"name": "CrateSpawner", "tag": "DEFAULT", "group": -1, "active": true},
        "Component: RandomSpawner": {"prefabPool": )" + jsonText(names) + R"(, "respawnTime": 0.0},
        "Component: NativeScriptComponent": {"Scripts": [{"SpawnerScript": {"spawnPlayer": false}}]}}})";
}

// The Box prefab under another name.
std::string boxNamed(const std::string& name) {
    std::string text = prefab_text::box();
    for (size_t at = text.find("\"Box\""); at != std::string::npos; at = text.find("\"Box\"", at))
        text.replace(at, 5, "\"" + name + "\"");
    return text;
}

// A prefab that has no Transform: nowhere for its spawner to put it.
std::string flat(const std::string& name) {
    return "\"" + name + "\": {\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"DEFAULT\"}}";
}

class CratePool : public SpawnWorldTest {
protected:
    // Spawns and clears away `count` clones, one frame each; how many of
    // each name came.
    std::map<std::string, int> spawns(int count) {
        std::map<std::string, int> came;
        for (int frame = 0, seen = 0; frame < 4 * count && seen < count; ++frame) {
            frames(1);
            for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) {
                const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
                if (!info->spawned) continue;
                ++came[info->name];
                ++seen;
                ecs.destroyQueue.push_back(id);
            }
        }
        return came;
    }
};

// A pool with its repeats and names without a prefab in it: over many spawns
// every name that has one comes, the one listed twice about twice as often.
TEST_F(CratePool, EveryNameWithAPrefabComesAtRandomAsOftenAsThePoolListsIt) {
    usePrefabs(prefab_text::file({prefab_text::box(), prefab_text::explodyBox(), prefab_text::powerups()}));
    loadSceneText(spawnerScene({"Ghost", "PowerupJump", "Box", "", "Explody Box", "Box", "Ghost", "PowerupFist"}));
    const std::map<std::string, int> came = spawns(400);
    const auto times = [&came](const char* name) { return came.count(name) ? came.at(name) : 0; };
    int total = 0;
    for (const auto& [name, count] : came) total += count;
    EXPECT_EQ(total, 400);
    EXPECT_EQ(came.size(), 4u) << "Box, Explody Box, PowerupJump and PowerupFist, nothing else";
    for (const char* once : {"Explody Box", "PowerupJump", "PowerupFist"}) {
        SCOPED_TRACE(once);
        EXPECT_GT(times(once), 40);
        EXPECT_GT(times("Box"), 3 * times(once) / 2) << "listed twice";
    }
}

// The one line of a spawner for each way its pool names skip, told once over
// many spawns.
TEST_F(CratePool, TheNamesSkippedAreToldInOneLineNamingAFewOfThem) {
    const std::string file = "bin/content/prefab.json";
    const struct {
        std::vector<std::string> pool;
        std::string told;
    } cases[] = {
        {{"Box", "Ghost", "Ghost"}, "skips \"Ghost\": " + file + " holds no prefab of that name"},
        {{"n0", "Box", "n1", "n2", "n1", "n3", "n4", "Box"},
         "skips \"n0\", \"n1\", \"n2\" and 2 more: " + file + " holds no prefab of those names"},
        {{"Box", "Flat", "Ghost"},
         "skips \"Flat\", \"Ghost\": " + file + " holds no prefab of those names with a Transform"},
        {{"Flat", "Ghost", "Flat"},
         "spawns nothing: " + file + " holds no prefab its pool names with a Transform (\"Flat\", \"Ghost\")"},
    };
    usePrefabs(prefab_text::file({prefab_text::box(), flat("Flat")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        captureStdout();
        loadSceneText(spawnerScene(c.pool));
        const std::map<std::string, int> came = spawns(20);
        EXPECT_EQ(takeStdout(), "Spawner \"CrateSpawner\" " + c.told + "\n");
        EXPECT_EQ(came.count("Flat") + came.count("Ghost"), 0u);
        ecs.destroyQueue.push_back(named("CrateSpawner"));
        frames(1);
    }
}

// A name the prefab file did not hold comes once the file, holding it now,
// is read again; until then the spawner keeps to what it worked out.
TEST_F(CratePool, ThePoolIsWorkedOutAgainWhenThePrefabFileIsReadAgain) {
    usePrefabs(prefab_text::file({prefab_text::box()}));
    loadSceneText(spawnerScene({"Box", "Crate"}));
    EXPECT_EQ(spawns(40), (std::map<std::string, int>{{"Box", 40}}));
    writeContentFile("prefab.json", prefab_text::file({prefab_text::box(), boxNamed("Crate")}));
    EXPECT_EQ(spawns(40), (std::map<std::string, int>{{"Box", 40}})) << "the file not read again";
    ASSERT_TRUE(loadPrefabs(editor.get()));
    std::map<std::string, int> came = spawns(60);
    EXPECT_GT(came["Crate"], 10);
    EXPECT_GT(came["Box"], 10);
}

// The shipped level whose three crate spawners' pools hold "Box" and two
// thousand names no prefab has (each listed twice), started as a player
// starts it: three crates, one line per spawner, and none more at the
// respawns after the crates are broken.
class CratePoolLevel : public EditorWorld {};

TEST_F(CratePoolLevel, ALongPoolOfUnknownNamesCostsOneLinePerSpawner) {
    std::map<std::string, std::string> shipped = useCopyOfShippedContent();
    rapidjson::Document level;
    level.Parse(shipped["ZeroHourTower.json"].c_str());
    ASSERT_TRUE(level.IsObject());
    int spawners = 0;
    for (auto& entity : level.GetObject()) {
        if (!entity.value.HasMember("Component: RandomSpawner")) continue;
        rapidjson::Value& pool = entity.value["Component: RandomSpawner"]["prefabPool"];
        pool.SetArray();
        pool.PushBack("Box", level.GetAllocator());
        for (int copy = 0; copy < 2; ++copy)
            for (int n = 0; n < 2000; ++n)
                pool.PushBack(rapidjson::Value(("Crate" + std::to_string(n)).c_str(), level.GetAllocator()),
                              level.GetAllocator());
        entity.value["Component: RandomSpawner"]["respawnTime"].SetDouble(0.1);
        ++spawners;
    }
    ASSERT_EQ(spawners, 3);
    writeContentFile("ZeroHourTower.json", jsonText(level));
    captureStdout();
    startFromLevelSelect("ZeroHourTower");
    runFrames(3, kEditorFrame);
    for (int round = 0; round < 3; ++round) {
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>())
            if (ecs.GetComponent<BaseInfo>(id)->name == "Box") ecs.destroyQueue.push_back(id);
        runFrames(15, kEditorFrame);
    }
    std::istringstream printed(takeStdout());
    std::vector<std::string> told;
    for (std::string line; std::getline(printed, line);)
        if (line.rfind("Spawner ", 0) == 0) told.push_back(line);
    const std::string rest = "\" skips \"Crate0\", \"Crate1\", \"Crate2\" and 1997 more: bin/content/prefab.json holds "
                             "no prefab of those names";
    EXPECT_EQ(told, (std::vector<std::string>{"Spawner \"CrateSpawnerWest" + rest, "Spawner \"CrateSpawnerTower" + rest,
                                              "Spawner \"CrateSpawnerEast" + rest}));
    int crates = 0;
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) crates += ecs.GetComponent<BaseInfo>(id)->name == "Box";
    EXPECT_EQ(crates, 3);
}

}  // namespace
