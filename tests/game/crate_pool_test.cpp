// A crate spawner's pool: every name of it that has a prefab comes, at
// random, as often as the pool lists it; the names it skips (no prefab, a
// prefab without a Transform, and a name or prefab that would clone a player
// or a fist) cost one line per spawner on standard error, naming a few of
// them and how many more, however long the pool and however many spawns and
// rounds;
// what the pool can spawn is worked out again once the prefab file is read
// again; the pool takes the first of two prefabs of one name, as every other
// lookup by name does.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/cloned_prefabs.h"
#include "game/editor_world.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/random_spawner.h"
#include "game/spawner_scripts.h"
#include "reflection/prefabs.h"
#include "spawn_world.h"
#include "support/cloned_prefab_parts.h"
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
         "skips \"Flat\" and \"Ghost\": " + file + " holds no prefab of those names with a Transform"},
        {{"Flat", "Ghost", "Flat"},
         "spawns nothing: " + file + " holds no prefab its pool names with a Transform (\"Flat\" and \"Ghost\")"},
        {{"Ghost", "Box", "Player1"},
         "skips \"Ghost\": " + file + " holds no prefab of that name; and \"Player1\": a crate pool never clones a "
         "player or a fist"},
        {{"Player1", "Ghost"},
         "spawns nothing: " + file + " holds no prefab its pool names (\"Ghost\") and a crate pool never clones a "
         "player or a fist (\"Player1\")"},
    };
    usePrefabs(prefab_text::file({prefab_text::box(), flat("Flat"), prefab_text::player()}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        testing::internal::CaptureStderr();
        loadSceneText(spawnerScene(c.pool));
        const std::map<std::string, int> came = spawns(20);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Spawner \"CrateSpawner\" " + c.told + "\n");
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

// The names a pool must not clone, each with the prefab the file holds under
// it: the player rows of the hand-written list (the real player and fist), a
// crate under each other name the spawners give a player or a fist (the
// round and the crown go by those names), and under other names the player's
// and the fist's bodies and a crate carrying a PlayerController or a
// PlayerFist (the round counts the one, the player and damage code take the
// other for a fist).
std::vector<std::pair<std::string, std::string>> playerLikePrefabs() {
    std::vector<std::pair<std::string, std::string>> named;
    for (const ClonedPrefab& row : support::handWrittenPrefabRows())
        if (row.player) named.emplace_back(row.name, "");  // prefab_text::player() holds them
    for (int slot = 1; slot <= 4; ++slot) {
        for (const std::string& name : {"Player" + std::to_string(slot), "Player" + std::to_string(slot) + " fist"})
            if (name != "Player1" && name != "Player1 fist") named.emplace_back(name, boxNamed(name));
    }
    rapidjson::Document players = support::parsedObject("{" + prefab_text::player() + "}");
    const auto renamed = [&players](const char* from, const std::string& to) {
        rapidjson::Document one(rapidjson::kObjectType);
        rapidjson::Value body(players[from], one.GetAllocator());
        body["Component: BaseInfo"]["name"].SetString(to.c_str(), one.GetAllocator());
        one.AddMember(rapidjson::Value(to.c_str(), one.GetAllocator()), body, one.GetAllocator());
        const std::string text = jsonText(one);
        return text.substr(1, text.size() - 2);
    };
    named.emplace_back("Hero", renamed("Player1", "Hero"));
    named.emplace_back("Glove", renamed("Player1 fist", "Glove"));
    std::string withController = boxNamed("Boss");
    withController.insert(withController.size() - 1, ", \"Component: PlayerController\": {}");
    named.emplace_back("Boss", withController);
    std::string withFist = boxNamed("Spiked Box");
    withFist.insert(withFist.size() - 1, ", \"Component: PlayerFist\": {}");
    named.emplace_back("Spiked Box", withFist);
    return named;
}

// No clone of a pool is a player or a fist, whatever the pool names: beside
// "Box" the name is skipped with one line, alone it leaves the spawner
// spawning nothing, with one line.
TEST_F(CratePool, NeverClonesAPlayerOrAFist) {
    for (const auto& [name, prefab] : playerLikePrefabs()) {
        SCOPED_TRACE(name);
        clearStore();
        usePrefabs(prefab.empty() ? prefab_text::file({prefab_text::box(), prefab_text::player()})
                                  : prefab_text::file({prefab_text::box(), prefab_text::player(), prefab}));
        const struct {
            std::vector<std::string> pool;
            std::map<std::string, int> came;
            std::string told;
        } cases[] = {
            {{name, "Box", name}, {{"Box", 30}},
             "skips \"" + name + "\": a crate pool never clones a player or a fist"},
            {{name}, {}, "spawns nothing: a crate pool never clones a player or a fist (\"" + name + "\")"},
        };
        for (const auto& c : cases) {
            testing::internal::CaptureStderr();
            loadSceneText(spawnerScene(c.pool));
            int players = 0;
            std::map<std::string, int> came;
            for (int k = 0; k < 30; ++k) {
                for (const auto& [spawned, count] : spawns(1)) came[spawned] += count;
                players += (int)(ecs.GetEntitiesWith<PlayerController>().size() + ecs.GetEntitiesWith<PlayerFist>().size());
            }
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "Spawner \"CrateSpawner\" " + c.told + "\n");
            EXPECT_EQ(came, c.came);
            EXPECT_EQ(players, 0);
            ecs.destroyQueue.push_back(named("CrateSpawner"));
            frames(1);
        }
    }
}

// A prefab file holding two prefabs named "Box" (the first 60 wide, the
// second 140) and two named "Explody Box", "deathEffect", "Player1" and
// "Player1 fist" likewise: the pool's crates, the clone lookup's prefabs and
// the player lookup all take the first.
TEST_F(CratePool, TakesTheFirstOfTwoPrefabsOfANameAsEveryLookupDoes) {
    const auto sized = [](std::string text, int width) {
        const std::string from = "\"size\": {\"x\": ";
        const size_t at = text.find(from) + from.size();
        return text.replace(at, text.find(',', at) - at, std::to_string(width) + ".0");
    };
    const std::string deathEffect =
        "\"deathEffect\": {\"Component: Transform\": {\"size\": {\"x\": 10.0, \"y\": 10.0}}, "
        "\"Component: BaseInfo\": {\"name\": \"deathEffect\"}, "
        "\"Component: NativeScriptComponent\": {\"Scripts\": [{\"DeathEffectScript\": {}}]}}";
    usePrefabs(prefab_text::file({sized(prefab_text::box(), 60), sized(prefab_text::explodyBox(), 60),
                                  sized(deathEffect, 60), sized(prefab_text::player(), 60), prefab_text::box(),
                                  sized(prefab_text::explodyBox(), 140), sized(deathEffect, 140),
                                  sized(prefab_text::player(), 140)}));
    const auto width = [](unsigned id) { return id ? ecs.GetComponent<Transform>(id)->size.x : 0.0f; };
    for (const ClonedPrefab* row : {&kExplodyBoxPrefab, &kDeathEffectPrefab}) {
        EXPECT_EQ(width(editor->prefabToClone(*row)), 60.0f) << row->name;
        EXPECT_EQ(editor->prefabToClone(*row), editor->prefabNamed(row->name)) << row->name;
    }
    EXPECT_EQ(width(editor->findPrefab("Player1")), 60.0f);
    EXPECT_EQ(width(editor->findPrefab("Box")), 60.0f);
    const std::vector<unsigned> named = editor->prefabsNamed({"Box", "Explody Box", "Box", "Player1"});
    EXPECT_EQ(named, (std::vector<unsigned>{editor->prefabNamed("Box"), editor->prefabNamed("Explody Box"),
                                            editor->prefabNamed("Box"), editor->prefabNamed("Player1")}));
    loadSceneText(spawnerScene({"Box", "Explody Box"}));
    std::map<std::string, std::set<float>> widths;
    for (int k = 0; k < 80; ++k) {
        frames(1);
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) {
            if (!ecs.GetComponent<BaseInfo>(id)->spawned) continue;
            widths[ecs.GetComponent<BaseInfo>(id)->name].insert(ecs.GetComponent<Transform>(id)->size.x);
            ecs.destroyQueue.push_back(id);
        }
    }
    EXPECT_EQ(widths, (std::map<std::string, std::set<float>>{{"Box", {60.0f}}, {"Explody Box", {60.0f}}}));
}

// A shipped level with its three crate spawners' pools rewritten by `fill`
// and a respawn time of 0.1 s, written over the level's file.
class CratePoolLevel : public EditorWorld {
protected:
    void usePools(const std::function<void(rapidjson::Value& pool, rapidjson::Document& level)>& fill) {
        std::map<std::string, std::string> shipped = useCopyOfShippedContent();
        rapidjson::Document level;
        level.Parse(shipped["ZeroHourTower.json"].c_str());
        ASSERT_TRUE(level.IsObject());
        int spawners = 0;
        for (auto& entity : level.GetObject()) {
            if (!entity.value.HasMember("Component: RandomSpawner")) continue;
            rapidjson::Value& pool = entity.value["Component: RandomSpawner"]["prefabPool"];
            pool.SetArray();
            fill(pool, level);
            entity.value["Component: RandomSpawner"]["respawnTime"].SetDouble(0.1);
            ++spawners;
        }
        ASSERT_EQ(spawners, 3);
        writeContentFile("ZeroHourTower.json", jsonText(level));
    }
    // The spawners' lines of what was printed on standard error.
    static std::vector<std::string> spawnerLines(const std::string& printed) {
        std::istringstream in(printed);
        std::vector<std::string> told;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Spawner ", 0) == 0) told.push_back(line);
        return told;
    }
    static int crates() {
        int count = 0;
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) count += ecs.GetComponent<BaseInfo>(id)->name == "Box";
        return count;
    }
};

// The shipped level whose three crate spawners' pools hold "Box" and two
// thousand names no prefab has (each listed twice), started as a player
// starts it: three crates, one line per spawner, and none more at the
// respawns after the crates are broken nor in the next round.
TEST_F(CratePoolLevel, ALongPoolOfUnknownNamesCostsOneLinePerSpawner) {
    ASSERT_NO_FATAL_FAILURE(usePools([](rapidjson::Value& pool, rapidjson::Document& level) {
        pool.PushBack("Box", level.GetAllocator());
        for (int copy = 0; copy < 2; ++copy)
            for (int n = 0; n < 2000; ++n)
                pool.PushBack(rapidjson::Value(("Crate" + std::to_string(n)).c_str(), level.GetAllocator()),
                              level.GetAllocator());
    }));
    testing::internal::CaptureStderr();
    startFromLevelSelect("ZeroHourTower");
    runFrames(3, kEditorFrame);
    for (int round = 0; round < 3; ++round) {
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>())
            if (ecs.GetComponent<BaseInfo>(id)->name == "Box") ecs.destroyQueue.push_back(id);
        runFrames(15, kEditorFrame);
    }
    EXPECT_EQ(crates(), 3);
    getSceneManager()->requestLevel("ZeroHourTower");  // the next round
    runFrames(3, kEditorFrame);
    const std::string rest = "\" skips \"Crate0\", \"Crate1\", \"Crate2\" and 1997 more: bin/content/prefab.json holds "
                             "no prefab of those names";
    EXPECT_EQ(spawnerLines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Spawner \"CrateSpawnerWest" + rest, "Spawner \"CrateSpawnerTower" + rest,
                                        "Spawner \"CrateSpawnerEast" + rest}));
    EXPECT_EQ(crates(), 3);
}

// The shipped level whose crate spawners' pools name "Player1": the match
// has its two players and no more, each spawner says in the first round only
// that it spawns nothing, and Ctrl+Shift+1 ends the round with player 2's
// win, round after round.
TEST_F(CratePoolLevel, PoolsNamingThePlayerBringNoExtraPlayerAndTheRoundsEnd) {
    ASSERT_NO_FATAL_FAILURE(usePools(
        [](rapidjson::Value& pool, rapidjson::Document& level) { pool.PushBack("Player1", level.GetAllocator()); }));
    testing::internal::CaptureStderr();
    startFromLevelSelect("ZeroHourTower");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        runUntilFight();
        EXPECT_EQ(ecs.GetEntitiesWith<PlayerController>().size(), 2u);
        EXPECT_EQ(ecs.GetEntitiesWith<PlayerFist>().size(), 2u);
        EXPECT_EQ(playerNames(), (std::set<std::string>{"Player1", "Player2"}));
        captureStdout();
        developerKey(GLFW_KEY_1);
        runFrames(150, kEditorFrame);
        const std::string printed = takeStdout();
        EXPECT_NE(printed.find("Round " + std::to_string(round) + " over! Player 2 wins!"), std::string::npos);
    }
    const std::string rest = "\" spawns nothing: a crate pool never clones a player or a fist (\"Player1\")";
    EXPECT_EQ(spawnerLines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Spawner \"CrateSpawnerWest" + rest, "Spawner \"CrateSpawnerTower" + rest,
                                        "Spawner \"CrateSpawnerEast" + rest}));
}

}  // namespace
