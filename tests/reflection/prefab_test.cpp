// Prefab file operations and the editor's prefab lookup: save and load round
// trips, repeated loads, persistent duplicates, the file queries and removal.
#include "scene_fixture.h"

#include "ecs/base_info.h"
#include "ecs/script_passes.h"
#include "ecs/system.h"
#include "ecs/transform.h"
#include "physics/rigid_body.h"
#include "reflection/json_text.h"
#include "reflection/json_members.h"
#include "reflection/prefabs.h"
#include "reflection/scene_writer.h"

#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string nameOf(unsigned id) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    return info ? info->name : "<none>";
}

} // namespace

TEST_F(SceneFileTest, PrefabRoundTrip) {
    const unsigned crate = makeEntity("Crate");
    ecs.AddComponent<Transform>(crate)->size = {50.0f, 40.0f};
    ecs.AddComponent<RigidBody>(crate)->mass = 4.0f;
    EXPECT_FALSE(prefabExists("Crate"));
    ASSERT_NE(saveEntities(kPrefabFile, static_cast<int>(crate), true, false), "");
    EXPECT_TRUE(prefabExists("Crate"));
    EXPECT_FALSE(prefabExists("Crat"));

    ASSERT_TRUE(loadPrefabs(editor.get()));
    EXPECT_FALSE(editor->skipPrefabReload);
    ASSERT_EQ(editor->prefabEntities.size(), 1u);
    EXPECT_EQ(ecs.prefabEntities, editor->prefabEntities);
    const unsigned templ = editor->prefabEntities[0];
    EXPECT_EQ(nameOf(templ), "CratePREFAB");
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(templ)->active);
    EXPECT_FALSE(ecs.GetComponent<RigidBody>(templ)->isSimulated);
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(templ)->mass, 4.0f);
    EXPECT_EQ(ecs.GetComponent<Transform>(templ)->size, Vector2D(50.0f, 40.0f));
    EXPECT_EQ(editor->findPrefab("Crate"), templ);

    EXPECT_TRUE(deletePrefab(crate));
    EXPECT_FALSE(prefabExists("Crate"));
    EXPECT_EQ(readFile(kPrefabFile), "{}");
}

TEST_F(SceneFileTest, ReloadingReplacesTheTemplates) {
    writeFile(kPrefabFile, R"({"Box": {"Component: BaseInfo": {"name": "Box"}, "Component: RigidBody": {}},
                              "BombPREFAB": {"Component: BaseInfo": {"name": "BombPREFAB", "group": 3}}})");
    ASSERT_TRUE(loadPrefabs(editor.get()));
    const std::vector<unsigned> first = ecs.prefabEntities;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(nameOf(first[0]), "BoxPREFAB");
    EXPECT_EQ(nameOf(first[1]), "BombPREFABPREFAB");
    EXPECT_EQ(ecs.groups.count(3), 0u);

    ASSERT_TRUE(loadPrefabs(editor.get()));
    ASSERT_EQ(ecs.prefabEntities.size(), 2u);
    EXPECT_EQ(ecs.prefabEntities, editor->prefabEntities);
    for (unsigned old : first) EXPECT_FALSE(ecs.isLive(old));
    EXPECT_EQ(ecs.getAllEntities(), ecs.prefabEntities);
}

TEST_F(SceneFileTest, FailedPrefabLoadKeepsOldTemplates) {
    writeFile(kPrefabFile, R"({"Box": {"Component: BaseInfo": {"name": "Box"}}})");
    ASSERT_TRUE(loadPrefabs(editor.get()));
    const std::vector<unsigned> kept = editor->prefabEntities;
    writeFile(kPrefabFile, "[]");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadPrefabs(editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid file format: Expected a JSON object in \"" + std::string(kPrefabFile) + "\"\n");
    std::remove(kPrefabFile.c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadPrefabs(editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open file \"" + std::string(kPrefabFile) + "\": No such file or directory\n");
    EXPECT_EQ(editor->prefabEntities, kept);
    EXPECT_TRUE(ecs.isLive(kept[0]));
}

TEST_F(SceneFileTest, PersistentPrefabCopyIsQueuedAndPassedOver) {
    const unsigned keeper = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    writeFile(kPrefabFile, R"({"RoundManager": {
            "Component: Transform": {"rotation": 2},
            "Component: BaseInfo": {"name": "RoundManager", "tag": "PERSISTONSCENECHANGE"},
            "Component: RigidBody": {}},
        "RoundManager": {"Component: BaseInfo": {"name": "RoundManager"}}})");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadPrefabs(editor.get()));
    const unsigned copy = editor->prefabEntities.at(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Remove copy ID: " + std::to_string(copy) + "\n");
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{copy});
    EXPECT_NE(ecs.GetComponent<Transform>(copy), nullptr);
    EXPECT_EQ(ecs.GetComponent<RigidBody>(copy), nullptr);
    EXPECT_EQ(nameOf(copy), "RoundManagerPREFAB");

    ecs.flushDestroyQueue();
    ASSERT_EQ(editor->prefabEntities.size(), 2u);
    EXPECT_EQ(editor->findPrefab("RoundManager"), editor->prefabEntities[1]);
}

// Loaded templates lie where the per-frame passes do not look: a system
// that skips inactive entities is never handed one and their scripts stay
// waiting for their start, while a clone is handed to it and started.
TEST_F(SceneFileTest, LoadedTemplatesAreLeftOutOfThePassesAndTheirClonesAreNot) {
    writeFile(kPrefabFile, R"({"Crate": {"Component: Transform": {}, "Component: BaseInfo": {"name": "Crate"},
        "Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": {"count": 4}}]}}})");
    ASSERT_TRUE(loadPrefabs(editor.get()));
    const unsigned templ = ecs.prefabEntities.at(0);
    std::vector<unsigned> handed;
    System<BaseInfo, NativeScriptComponent> start(&ecs);
    System<BaseInfo, NativeScriptComponent> recorder(&ecs);
    start.setAction([](float dt, const std::vector<unsigned>& e, BaseInfo* b, NativeScriptComponent* n) {
        startScripts(ecs, dt, e, b, n);
    });
    recorder.setAction([&handed](float, const std::vector<unsigned>& rows, BaseInfo*, NativeScriptComponent*) {
        handed.insert(handed.end(), rows.begin(), rows.end());
    });
    const auto filed = ecs.systems;
    ecs.systems = {{255, {&start}}, {0, {&recorder}}};
    auto frame = [] {
        ecs.RunSystems(255, 0.0f);
        ecs.RunFixedUpdate(1.0f / 60.0f);
        ecs.RunSystems(0, 0.016f);
    };
    auto pending = [](unsigned e) { return ecs.GetComponent<NativeScriptComponent>(e)->Scripts.at(0).pendingStart; };
    frame();
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(pending(templ));
    const unsigned clone = ecs.cloneEntity(templ);
    frame();
    ecs.systems = filed;
    EXPECT_EQ(handed, std::vector<unsigned>{clone});
    EXPECT_TRUE(pending(templ));
    EXPECT_FALSE(pending(clone));
    const ScriptableEntity* started = ecs.GetComponent<NativeScriptComponent>(clone)->Scripts[0].instance;
    EXPECT_EQ(static_cast<const SceneTestScript*>(started)->count, 4);
}

TEST_F(SceneFileTest, PrefabWithoutBaseInfoGetsAnInactiveOne) {
    writeFile(kPrefabFile, R"({"Rock": {"Component: Transform": {}}, "Bad": 3})");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadPrefabs(editor.get()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad"), std::string::npos);
    ASSERT_EQ(editor->prefabEntities.size(), 1u);
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(editor->prefabEntities[0]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "PREFAB");
    EXPECT_FALSE(info->active);
}

TEST_F(SceneFileTest, PrefabExistsNeedsAnObjectFile) {
    EXPECT_FALSE(prefabExists("Box"));
    for (const char* text : {"", "[\"Box\"]", "{\"Box\": ", "\"Box\""}) {
        writeFile(kPrefabFile, text);
        EXPECT_FALSE(prefabExists("Box")) << text;
    }
    writeFile(kPrefabFile, R"({"Box": 1})");
    EXPECT_TRUE(prefabExists("Box"));
}

TEST_F(SceneFileTest, DeletePrefabMovesTheLastMemberIntoPlace) {
    const unsigned a = makeEntity("A");
    writeFile(kPrefabFile, R"({"A": {"n": 1}, "B": {"n": 2}, "C": {"n": 3}, "A": {"n": 4}})");
    EXPECT_TRUE(deletePrefab(a));
    EXPECT_EQ(readFile(kPrefabFile),
              "{\n    \"A\": {\n        \"n\": 4\n    },\n    \"B\": {\n        \"n\": 2\n    },\n"
              "    \"C\": {\n        \"n\": 3\n    }\n}");

    const unsigned missing = makeEntity("Z");
    writeFile(kPrefabFile, "{\"A\": 1}");
    EXPECT_TRUE(deletePrefab(missing));
    EXPECT_EQ(readFile(kPrefabFile), "{\"A\": 1}");
    writeFile(kPrefabFile, "");
    EXPECT_TRUE(deletePrefab(a)) << "an empty file holds no prefab";
    EXPECT_EQ(readFile(kPrefabFile), "");
}

// A deletion that cannot be made says why, on standard error and to the
// caller, and leaves the file as it was: a file that is not parsed, parsed
// but no object, cut short, or no file at all (a folder).
TEST_F(SceneFileTest, DeletePrefabThatCannotBeMadeSaysWhyAndKeepsTheFile) {
    const unsigned a = makeEntity("A");
    const std::string notAnObject = "Not deleted: " + kPrefabFile + " does not hold a JSON object";
    const struct {
        const char* text;
        std::string problem;
    } cases[] = {
        {"[1]", notAnObject},
        {"\"A\"", notAnObject},
        {"{\"A\": 1", notAnObject},
        {"{\"A\": {}, \"B\": ", notAnObject},
        {"nonsense", notAnObject},
    };
    for (const auto& c : cases) {
        writeFile(kPrefabFile, c.text);
        std::string problem;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(deletePrefab(a, &problem)) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.problem + "\n") << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(readFile(kPrefabFile), c.text);
    }
    fs::remove(kPrefabFile);
    fs::create_directory(kPrefabFile);
    std::string problem;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(deletePrefab(a, &problem));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem, "Not deleted: " + kPrefabFile + " could not be read (not a regular file)");
    EXPECT_TRUE(fs::is_directory(kPrefabFile));
}

TEST_F(SceneFileTest, FindPrefabReportsMissingNames) {
    writeFile(kPrefabFile, R"({"Box": {"Component: BaseInfo": {"name": "Box"}},
                              "Box": {"Component: BaseInfo": {"name": "Box"}}})");
    ASSERT_TRUE(loadPrefabs(editor.get()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(editor->findPrefab("Crate"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO PREFAB OF NAME 'CratePREFAB' FOUND\n");

    // Ids without a BaseInfo (here: destroyed) are passed over.
    const unsigned first = editor->prefabEntities[0];
    ecs.destroyQueue.push_back(first);
    ecs.flushDestroyQueue();
    EXPECT_EQ(editor->findPrefab("Box"), editor->prefabEntities[1]);
}

TEST_F(SceneFileTest, SceneChangeReloadsPrefabsUnlessSkipped) {
    writeFile(kPrefabFile, R"({"Box": {"Component: BaseInfo": {"name": "Box"}}})");
    editor->selectedEntity = 12;
    editor->onSceneChange();
    EXPECT_EQ(editor->selectedEntity, -1);
    EXPECT_TRUE(editor->prefabEntities.empty());
    editor->skipPrefabReload = false;
    editor->onSceneChange();
    EXPECT_EQ(editor->prefabEntities.size(), 1u);
}

TEST_F(SceneFileTest, MalformedPrefabFilesLoadWithoutCrashing) {
    const std::vector<std::string> files = {
        R"({"P": null})",
        R"({"P": {"Component: BaseInfo": 1}})",
        R"({"P": {"Component: BaseInfo": {"name": ["x"], "tag": {}}, "Component: RigidBody": [true]}})",
        R"({"P": {"Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": []}]}}})",
        R"({"P": {"Component: BaseInfo": {"tag": "PERSISTONSCENECHANGE"}}})",
        std::string(80000, '{'),
    };
    for (const std::string& text : files) {
        writeFile(kPrefabFile, text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadPrefabs(editor.get());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        for (unsigned id : editor->prefabEntities) {
            if (!ecs.isLive(id)) continue;
            EXPECT_NE(nameOf(id).find("PREFAB"), std::string::npos) << text;
        }
    }
}

// A prefab file with a member nested 100,000 levels deep once overflowed the
// stack when Save as Prefab (merge) or the overwrite wrote the file back. It is
// refused with a message naming the file and never changed.
TEST_F(SceneFileTest, DeeplyNestedPrefabFileIsRefusedAndLeftAlone) {
    const int levels = 100000;
    const std::string deep = R"({"Crate": {"Component: BaseInfo": {"name": "Crate"}}, "Deep": {"x": )" +
                             std::string(levels, '[') + std::string(levels, ']') + "}}";
    writeFile(kPrefabFile, deep);
    const unsigned crate = makeEntity("Crate");

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadPrefabs(editor.get()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid file format: \"" + std::string(kPrefabFile) +
                                                          "\" is nested deeper than " +
                                                          std::to_string(kJsonDepthLimit) + " levels\n");
    EXPECT_TRUE(editor->prefabEntities.empty());
    EXPECT_TRUE(ecs.prefabEntities.empty());

    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities(kPrefabFile, static_cast<int>(crate), true, false), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nested deeper than"), std::string::npos);
    EXPECT_EQ(readFile(kPrefabFile), deep);

    testing::internal::CaptureStderr();
    deletePrefab(crate);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nested deeper than"), std::string::npos);
    EXPECT_EQ(readFile(kPrefabFile), deep);
    EXPECT_FALSE(prefabExists("Crate"));
}

// Nesting up to the limit still loads; strings full of brackets do not count.
TEST_F(SceneFileTest, NestingUpToTheLimitStillLoads) {
    const int inner = kJsonDepthLimit - 2;  // below the root and the member: exactly the limit
    writeFile(kPrefabFile, R"({"Box": {"Component: BaseInfo": {"name": "[[[{{{"}, "x": )" +
                               std::string(inner, '[') + std::string(inner, ']') + "}}");
    ASSERT_TRUE(loadPrefabs(editor.get()));
    ASSERT_EQ(editor->prefabEntities.size(), 1u);
    EXPECT_EQ(nameOf(editor->prefabEntities[0]), "[[[{{{PREFAB");
    EXPECT_FALSE(jsonTextDeeperThan(R"(["\"[[[", {"a": "\\"}])", 2));
    EXPECT_TRUE(jsonTextDeeperThan(R"([[{}]])", 2));
}

// A prefab is written as the entity stands, spawned or not; the copy in the
// file is never marked spawned, and the entity keeps its mark.
TEST_F(SceneFileTest, SavePrefabWritesSpawnedEntitiesUnmarked) {
    writeFile(kPrefabFile, "{\n    \"Crown\": {}\n}");
    const unsigned box = makeEntity("Box");
    ecs.GetComponent<BaseInfo>(box)->spawned = true;
    ecs.AddComponent<Transform>(box)->position.x = 5.0f;
    const SaveOutcome outcome = savePrefab(box, false);
    ASSERT_TRUE(outcome.written()) << outcome.problem;
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(box)->spawned);
    rapidjson::Document file;
    ASSERT_TRUE(parseJson(file, readFile(kPrefabFile)) && file.IsObject());
    ASSERT_EQ(file.MemberCount(), 2u);
    EXPECT_STREQ((file.MemberBegin() + 1)->name.GetString(), "Box");
    EXPECT_FALSE(file["Box"]["Component: BaseInfo"]["spawned"].GetBool());

    // Replaced: still one "Box", now with the new position.
    ecs.GetComponent<Transform>(box)->position.x = 6.0f;
    ASSERT_TRUE(savePrefab(box, true).written());
    ASSERT_TRUE(parseJson(file, readFile(kPrefabFile)) && file.IsObject());
    ASSERT_EQ(file.MemberCount(), 2u);
    EXPECT_EQ(file["Box"]["Component: Transform"]["position"]["x"].GetDouble(), 6.0);
}

// A prefab write that would put no entity into the file is a failure, and a
// prefab file the reader refuses (anything but a missing file) is never
// written over. Either way the file stays as it was and the reason is given.
TEST_F(SceneFileTest, PrefabSaveThatCannotAddAnEntityChangesNothing) {
    const std::string old = "{\n    \"Crown\": {}\n}";
    writeFile(kPrefabFile, old);
    const unsigned keeper = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    testing::internal::CaptureStderr();
    const SaveOutcome persistent = savePrefab(keeper, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), persistent.problem + "\n");
    EXPECT_FALSE(persistent.written());
    EXPECT_EQ(persistent.problem, "Not saved: " + kPrefabFile + ": entity \"RoundManager\" has the Type "
                                  "PERSISTONSCENECHANGE, which no file keeps, so the file would lose it; give it "
                                  "another Type");
    EXPECT_EQ(readFile(kPrefabFile), old);

    // A merge that leaves spawned entities out (includeSpawned false) has
    // nothing to write when the entity is spawned.
    const unsigned spawned = makeEntity("Box");
    ecs.GetComponent<BaseInfo>(spawned)->spawned = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities(kPrefabFile, static_cast<int>(spawned), true, false), "");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(kPrefabFile), old);

    // A FIFO in the file's place is not read and not replaced.
    std::remove(kPrefabFile.c_str());
    ASSERT_EQ(::mkfifo(kPrefabFile.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    const SaveOutcome fifo = savePrefab(spawned, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fifo.problem, "Not saved: " + std::string(kPrefabFile) + " could not be read (not a regular file)");
    EXPECT_EQ(fifo.text, "");
    EXPECT_TRUE(std::filesystem::is_fifo(kPrefabFile));

    // Only a missing file is "no file yet".
    std::remove(kPrefabFile.c_str());
    ASSERT_TRUE(savePrefab(spawned, true).written());
    EXPECT_TRUE(prefabExists("Box"));
}

namespace {

// The member names of the prefab file's text, in order.
std::vector<std::string> prefabMemberNames(const std::string& text) {
    std::vector<JsonMemberSpan> members;
    EXPECT_TRUE(listJsonMembers(text, members)) << text;
    std::vector<std::string> names;
    for (const JsonMemberSpan& member : members) names.push_back(member.name);
    return names;
}

} // namespace

// A player and its fist are one group. Saved over their names, each member
// takes the place of its own old member, from whichever member the save
// starts and however often: every name stays as often in the file as it
// was, and every other member stays byte for byte.
TEST_F(SceneFileTest, GroupSavedOverItsNamesReplacesEachMemberInItsPlace) {
    writeFile(kPrefabFile, "{\n    \"Player1 fist\": {\"old\": 2},\n    \"Box\": {\"keep\": 1.50},\n"
                           "    \"Player1\": {\"old\": 1},\n    \"Crown\": {}\n}");
    const unsigned player = makeEntity("Player1");
    const unsigned fist = makeEntity("Player1 fist");
    ecs.AddComponent<Transform>(player);
    ecs.AddComponent<Transform>(fist);
    ecs.groupEntities(fist, player);  // dropped on the player, which heads the group
    ASSERT_TRUE(prefabExistsFor(player));
    const std::vector<std::string> names = {"Player1 fist", "Box", "Player1", "Crown"};
    for (const unsigned from : {player, player, fist}) {
        ecs.GetComponent<Transform>(player)->position.x += 1.0f;
        const SaveOutcome outcome = savePrefab(from, true);
        ASSERT_TRUE(outcome.written()) << outcome.problem;
        const std::string text = readFile(kPrefabFile);
        EXPECT_EQ(prefabMemberNames(text), names) << text;
        EXPECT_NE(text.find("\"Box\": {\"keep\": 1.50},\n    \"Player1\": {\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("\"old\""), std::string::npos) << "an old member is left\n" << text;
        rapidjson::Document file;
        ASSERT_TRUE(parseJson(file, text) && file.IsObject());
        EXPECT_EQ(file["Player1"]["Component: Transform"]["position"]["x"].GetDouble(),
                  ecs.GetComponent<Transform>(player)->position.x);
    }
}

// Whether Save as Prefab asks: any name the save writes that the file holds
// (the group's head or any other member) counts.
TEST_F(SceneFileTest, PrefabExistsForLooksAtEveryMemberOfTheGroup) {
    writeFile(kPrefabFile, "{\"Player1 fist\": {}}");
    const unsigned renamed = makeEntity("Player5");
    const unsigned fist = makeEntity("Player1 fist");
    const unsigned alone = makeEntity("Spring");
    EXPECT_FALSE(prefabExistsFor(renamed));
    ecs.groupEntities(fist, renamed);
    EXPECT_TRUE(prefabExistsFor(renamed));
    EXPECT_FALSE(prefabExistsFor(alone));
    writeFile(kPrefabFile, "[\"Spring\"]");
    EXPECT_FALSE(prefabExistsFor(alone));
}

// Some editors put a UTF-8 byte-order mark at the start of a file. The
// prefab file still takes every save, and keeps the mark.
TEST_F(SceneFileTest, PrefabFileWithAByteOrderMarkTakesSavesAndKeepsTheMark) {
    const std::string mark = "\xEF\xBB\xBF";
    writeFile(kPrefabFile, mark + "{\n    \"Box\": {},\n    \"Crown\": {}\n}");
    const unsigned box = makeEntity("Box");
    ecs.AddComponent<Transform>(box)->position.x = 4.0f;
    ASSERT_TRUE(prefabExists("Box"));
    const SaveOutcome over = savePrefab(box, true);
    ASSERT_TRUE(over.written()) << over.problem;
    const SaveOutcome added = savePrefab(makeEntity("Spring"), false);
    ASSERT_TRUE(added.written()) << added.problem;
    const std::string text = readFile(kPrefabFile);
    EXPECT_EQ(text.compare(0, mark.size(), mark), 0) << "the mark was dropped";
    EXPECT_EQ(prefabMemberNames(text), (std::vector<std::string>{"Box", "Crown", "Spring"}));
    EXPECT_NE(text.find("\"x\": 4.0"), std::string::npos) << text;
    ASSERT_TRUE(loadPrefabs(editor.get()));
    EXPECT_EQ(ecs.prefabEntities.size(), 3u);

    writeFile(kPrefabFile, mark + "{}");
    ASSERT_TRUE(savePrefab(box, false).written());
    EXPECT_EQ(readFile(kPrefabFile).compare(0, mark.size() + 1, mark + "{"), 0);
    EXPECT_EQ(prefabMemberNames(readFile(kPrefabFile)), (std::vector<std::string>{"Box"}));
}
