// Scene loading: paths, diagnostics, persistent entities, groups, component
// and property names the registration does not know, the value readers, and
// a table of malformed files that must load without a crash.
#include "scene_fixture.h"

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

#include <cstdint>
#include <string>

namespace {

unsigned lastEntity() { return ecs.getAllEntities().back(); }

} // namespace

TEST_F(SceneFileTest, PathGetsTheContentPrefixOnlyAtItsStart) {
    writeFile("bin/content/level.json", "{\"L\": {\"Component: BaseInfo\": {\"name\": \"L\"}}}");
    EXPECT_TRUE(loadScene("level.json", editor.get()));
    EXPECT_EQ(editor->sceneFile, "level.json");
    EXPECT_TRUE(loadScene("bin/content/level.json", editor.get()));
    EXPECT_EQ(editor->sceneFile, "bin/content/level.json");
    EXPECT_EQ(ecs.getAllEntities().size(), 2u);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("x/bin/content/level.json", editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open file \"bin/content/x/bin/content/level.json\": No such file or directory\n");
    EXPECT_EQ(editor->sceneFile, "x/bin/content/level.json");
}

TEST_F(SceneFileTest, WithoutAnEditorTheSceneLoadsAndNothingIsRecorded) {
    writeFile("bin/content/level.json", "{\"L\": {\"Component: BaseInfo\": {\"name\": \"L\"}}}");
    editor->sceneFile = "before.json";
    // Without a caller's editor there is nothing to record in: the program's
    // own editor is never reached for (this process has none).
    EXPECT_TRUE(loadScene("level.json", nullptr));
    EXPECT_EQ(editor->sceneFile, "before.json");
    ASSERT_EQ(ecs.getAllEntities().size(), 1u);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(lastEntity())->name, "L");
}

// The loader's line says what is wrong with a file that does not load: one
// that does not parse or nests too deep is not said to lack a JSON object.
TEST_F(SceneFileTest, AFileThatDoesNotLoadIsToldForWhatItIsAndAddsNothing) {
    const std::string noObject = "Invalid file format: Expected a JSON object in \"bin/content/bad.json\"\n";
    const std::string notJson = "Invalid file format: \"bin/content/bad.json\" is not valid JSON (";
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"[1, 2]", noObject},
        {"null", noObject},
        {"\"scene\"", noObject},
        {"{\"a\": ", notJson + "Invalid value at offset 6)\n"},
        {"", notJson + "The document is empty at offset 0)\n"},
        {"{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}",
         "Invalid file format: \"bin/content/bad.json\" is nested deeper than 256 levels\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        writeFile("bin/content/bad.json", c.text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadScene("bad.json", editor.get()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_TRUE(ecs.getAllEntities().empty());
    }
}

// A member skipped for its kind is told with the file it is in: a prefab's
// is not said to be in a scene file.
TEST_F(SceneFileTest, ASkippedMemberIsToldWithItsFile) {
    const std::string prefabs = "bin/content/prefab.json";
    const struct {
        const char* file;
        const char* text;
        std::string line;
    } cases[] = {
        {"bin/content/s.json", R"({"Crate": 5})", "bin/content/s.json: entity Crate is not a JSON object; skipped"},
        {"bin/content/s.json", R"({"Crate": {"Component: BaseInfo": []}})",
         "bin/content/s.json: component BaseInfo is not a JSON object; skipped"},
        {"bin/content/prefab.json", R"({"Crate": []})", prefabs + ": prefab Crate is not a JSON object; skipped"},
        {"bin/content/prefab.json", R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": 3}}})",
         prefabs + ": \"Scripts\" is not an array; no scripts read"},
        {"bin/content/prefab.json", R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": [1]}}})",
         prefabs + ": a \"Scripts\" element is not an object; skipped"},
        {"bin/content/prefab.json",
         R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": 2}]}}})",
         prefabs + ": script SceneTestScript is not a JSON object; skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(c.file, c.text);
        testing::internal::CaptureStderr();
        if (prefabs == c.file) EXPECT_TRUE(loadPrefabs(editor.get()));
        else EXPECT_TRUE(loadScene(c.file, editor.get()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line + "\n");
    }
}

// What a file that is no scene is said to be, for the editor's status line.
TEST_F(SceneFileTest, AFileThatIsNoSceneSaysWhy) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"[1, 2]", "the file holds no JSON object"},
        {"", "The document is empty at offset 0"},
        {"{\"a\": {\"b\": 1} \"c\": 2}", "Missing a comma or '}' after an object member at offset 15"},
        {std::string(300, '[') + std::string(300, ']'), "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        writeFile("bin/content/bad.json", c.text);
        rapidjson::Document document;
        std::string why;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parseSceneFile("bin/content/bad.json", document, &why));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(why, c.why) << c.text.substr(0, 20);
    }
    std::string why;
    rapidjson::Document document;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parseSceneFile("bin/content/gone.json", document, &why));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "No such file or directory");
}

TEST_F(SceneFileTest, PersistentNamesAreNotMadeTwice) {
    const unsigned keeper = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    const unsigned bare = ecs.nextEntityId++;
    ecs.AddComponent<Transform>(bare);
    writeFile("bin/content/s.json", R"({
        "RoundManager": {"Component: BaseInfo": {"name": "RoundManager", "tag": "PERSISTONSCENECHANGE"}},
        "Music": {"Component: BaseInfo": {"name": "Music", "tag": "PERSISTONSCENECHANGE"}},
        "Twin": {"Component: BaseInfo": {"name": "Twin"}},
        "Twin": {"Component: BaseInfo": {"name": "Twin"}},
        "CratePREFAB": {"Component: BaseInfo": {"name": "Crate"}}
    })");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Entity " + std::to_string(bare) + " from ecs.getAllEntities() doesn't have BaseInfo\n"
              "Skipped making another RoundManager (Persistent)\n");
    std::vector<std::string> names;
    for (unsigned id : ecs.getAllEntities())
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(id)) names.push_back(info->name);
    EXPECT_EQ(names, (std::vector<std::string>{"RoundManager", "Music", "Twin", "Twin"}));
}

TEST_F(SceneFileTest, EmptyEntityUsesAnIdAndMakesNothing) {
    writeFile("bin/content/s.json", R"({"Nothing": {}, "Thing": {"Component: BaseInfo": {"name": "Thing"}}})");
    const unsigned before = ecs.nextEntityId;
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    EXPECT_EQ(ecs.nextEntityId, before + 2);
    ASSERT_EQ(ecs.getAllEntities().size(), 1u);
    EXPECT_EQ(ecs.getAllEntities()[0], before + 1);
}

TEST_F(SceneFileTest, UnknownAndRenamedNamesAreSkippedAndTheRestLoads) {
    writeFile("bin/content/s.json", R"({"Hero": {
        "Component: Transform": {"position": {"x": 4, "y": 5, "z": 6}, "spin": 3, "rotation": 0.5},
        "Component: Rigidbody": {"mass": 9},
        "Component:Texture": {"index": 3},
        "Texture": {"textureID": "Player", "layer": 2},
        "Component: Shiny": {"glow": true},
        "Component: BaseInfo": {"name": "Hero", "tag": "HERO", "group": "x", "active": false},
        "Component: RigidBody": {"mass": 3, "massive": 10},
        "Component: NativeScriptComponent": {"Scripts": [{"GoneScript": {"count": 4}}, {},
            {"SceneTestScript": {"count": 4, "colour": "red"}}]}
    }})");
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    const unsigned id = lastEntity();
    const Transform* t = ecs.GetComponent<Transform>(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, Vector2D(4.0f, 5.0f));
    EXPECT_EQ(t->size, Vector2D(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(t->rotation, 0.5f);
    const Texture* texture = ecs.GetComponent<Texture>(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->textureID, 1u);
    EXPECT_EQ(texture->index, 0u);
    EXPECT_EQ(texture->layer, 2);
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    EXPECT_EQ(info->tag, MAP);
    EXPECT_EQ(info->group, -1);
    EXPECT_FALSE(info->active);
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(id)->mass, 3.0f);
    const auto& scripts = ecs.GetComponent<NativeScriptComponent>(id)->Scripts;
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].name, "SceneTestScript");
    EXPECT_EQ(static_cast<SceneTestScript*>(scripts[0].instance)->count, 4);
    EXPECT_TRUE(scripts[0].pendingStart);
}

TEST_F(SceneFileTest, TextureAndEnumerationValues) {
    writeFile("bin/content/s.json", R"({
        "A": {"Component: Texture": {"textureID": "NoSuchTexture"},
              "Component: ParticleEmitter": {"particleProps": {"rotateStyle": "ZERO", "fadeStyle": "NONE"}}},
        "B": {"Component: Texture": {"textureID": 2},
              "Component: ParticleEmitter": {"particleProps": {"rotateStyle": 7, "fadeStyle": 2}}}
    })");
    const size_t namesBefore = getRenderer().textureIDs.size();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    testing::internal::GetCapturedStdout();
    const unsigned a = ecs.getAllEntities()[0];
    const unsigned b = ecs.getAllEntities()[1];
    EXPECT_EQ(ecs.GetComponent<Texture>(a)->textureID, 0u);
    EXPECT_EQ(getRenderer().textureIDs.size(), namesBefore);
    EXPECT_EQ(ecs.GetComponent<Texture>(b)->textureID, 2u);
    const ParticleProps& propsA = ecs.GetComponent<ParticleEmitter>(a)->particleProps;
    EXPECT_EQ(propsA.rotateStyle, PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN);
    EXPECT_EQ(propsA.fadeStyle, PARTICLE_FADE_STYLE::NONE);
    const ParticleProps& propsB = ecs.GetComponent<ParticleEmitter>(b)->particleProps;
    EXPECT_EQ(propsB.rotateStyle, PARTICLE_ROTATE_STYLE::RANDOM_SPIN);  // 7 names no style: kept
    EXPECT_EQ(propsB.fadeStyle, PARTICLE_FADE_STYLE::FADE_IN_OUT);
    EXPECT_EQ(propsB.textureID, PARTICLE_NO_TEXTURE);
}

TEST_F(SceneFileTest, GroupsKeepFileNumbersAndOrder) {
    const unsigned existing = makeEntity("Old");
    ecs.GetComponent<BaseInfo>(existing)->group = 7;
    ecs.groups[7].push_back(existing);
    writeFile("bin/content/s.json", R"({
        "P": {"Component: BaseInfo": {"name": "P", "group": 7}},
        "Q": {"Component: BaseInfo": {"name": "Q", "group": -1}},
        "R": {"Component: BaseInfo": {"name": "R", "group": 7}},
        "S": {"Component: BaseInfo": {"name": "S", "group": 7}}
    })");
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    const auto all = ecs.getAllEntities();
    EXPECT_EQ(ecs.groups[7], (std::vector<unsigned>{existing, all[1], all[3], all[4]}));
}

TEST_F(SceneFileTest, ReadArrayResizesToTheFileArray) {
    SceneTestScript script;
    script.values = {1.0f, 2.0f, 3.0f};
    rapidjson::Document doc;
    doc.Parse(R"({"values": [9], "count": 2.0, "speed": "fast"})");
    readObject(doc, script);
    EXPECT_EQ(script.values, std::vector<float>{9.0f});
    EXPECT_EQ(script.count, 2);
    EXPECT_FLOAT_EQ(script.speed, 1.5f);
    doc.Parse(R"({"values": [4, 5.5, "x", null, 6]})");
    readObject(doc, script);
    EXPECT_EQ(script.values, (std::vector<float>{4.0f, 5.5f, 0.0f, 0.0f, 6.0f}));
}

TEST_F(SceneFileTest, ExtractBasicValueKeepsTheJsonKind) {
    struct Case {
        const char* json;
        rttr::type type;
    };
    const std::vector<Case> cases = {
        {"[null]", rttr::type::get<void>()},
        {"[true]", rttr::type::get<bool>()},
        {"[\"text\"]", rttr::type::get<std::string>()},
        {"[-5]", rttr::type::get<int>()},
        {"[1.0]", rttr::type::get<double>()},
        {"[1e2]", rttr::type::get<double>()},
        {"[3000000000]", rttr::type::get<unsigned int>()},
        {"[-3000000000]", rttr::type::get<int64_t>()},
        {"[10000000000000000000]", rttr::type::get<uint64_t>()},
        {"[100000000000000000000]", rttr::type::get<double>()},
        {"[{}]", rttr::type::get<void>()},
        {"[[]]", rttr::type::get<void>()},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        doc.Parse(c.json);
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        const rttr::variant value = extractBasicValue(doc[0]);
        if (c.type == rttr::type::get<void>()) {
            EXPECT_FALSE(value.is_valid()) << c.json;
        } else {
            EXPECT_EQ(value.get_type(), c.type) << c.json;
        }
    }
    rapidjson::Document doc;
    doc.Parse("[\"ab\\u0000cd\"]");
    EXPECT_EQ(extractBasicValue(doc[0]).get_value<std::string>(), "ab");
}

TEST_F(SceneFileTest, MalformedScenesLoadWithoutCrashing) {
    const std::vector<std::string> files = {
        R"({"E": 5})",
        R"({"E": [1, 2]})",
        R"({"E": {"Component: Transform": 3}})",
        R"({"E": {"Component: Transform": [1]}})",
        R"({"E": {"Component: Transform": {"position": 5, "size": [1, 2], "rotation": {"x": 1}}}})",
        R"({"E": {"Component: Transform": {"position": {"x": "far", "y": true}, "rotation": "1.5"}}})",
        R"({"E": {"Component: BaseInfo": {"name": 12, "group": 1e300, "tag": -1, "active": "yes"}}})",
        R"({"E": {"Component: NativeScriptComponent": 1}})",
        R"({"E": {"Component: NativeScriptComponent": {"Scripts": {"SceneTestScript": {}}}}})",
        R"({"E": {"Component: NativeScriptComponent": {"Scripts": [1, "x", null, [], {"SceneTestScript": 3}]}}})",
        R"({"E": {"Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": {"values": [[1], {"a": 1}]}}]}}})",
        R"({"E": {"Component: Audio": {"Sounds": [1, [2], {"source": 3, "soundPos": []}, null]}}})",
        R"({"E": {"Component: Audio": {"Sounds": {"source": "x"}}}})",
        R"({"E": {"Component: RandomSpawner": {"prefabPool": [1, {"x": 2}, [3], "Box"], "respawnTime": null}}})",
        R"({"E": {"Component: Texture": {"textureID": null, "tint": "red", "flags": -7}}})",
        R"({"E": {"Component: ParticleEmitter": {"particleProps": [1], "layer": 99999999999}}})",
        R"({"E": {"": {}, " ": {}, "Component: ": {}}})",
        R"({"": {"Component: BaseInfo": {}}})",
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"E\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
    };
    for (const std::string& text : files) {
        writeFile("bin/content/bad.json", text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadScene("bad.json", editor.get());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    // Whatever was made is usable: a later good file still loads.
    writeFile("bin/content/good.json", R"({"Good": {"Component: BaseInfo": {"name": "Good"}}})");
    EXPECT_TRUE(loadScene("good.json", editor.get()));
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(lastEntity())->name, "Good");
}

TEST_F(SceneFileTest, WrongKindsAreReportedOnceEach) {
    writeFile("bin/content/s.json", R"({"E": 5, "F": {"Component: Transform": 3,
        "Component: NativeScriptComponent": {"Scripts": 4}}})");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadScene("s.json", editor.get()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    const unsigned f = lastEntity();
    EXPECT_EQ(ecs.GetComponent<Transform>(f), nullptr);
    ASSERT_NE(ecs.GetComponent<NativeScriptComponent>(f), nullptr);
    EXPECT_TRUE(ecs.GetComponent<NativeScriptComponent>(f)->Scripts.empty());
}
