// Scene loading: paths, diagnostics, persistent entities, groups, component
// and property names the registration does not know, the value readers, a
// table of malformed files that must load without a crash, and the parts a
// load cannot read as written: counted and named, over small files, damaged
// copies of the shipped scenes and the shipped files themselves (none).
#include "scene_fixture.h"

#include "app/app_state.h"
#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "render/texture_registry.h"
#include "support/name_slips.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The tests rely on getAllEntities listing entities in the order they were made, so back() is the
// entity the latest load made last.
unsigned lastEntity() { return ecs.getAllEntities().back(); }

} // namespace

// Trace: "level.json" is opened as "bin/content/level.json". A name that already starts with
// "bin/content/" is opened as given. Each successful load adds the file's one entity, so the two
// loads leave two entities.
TEST_F(SceneFileTest, PathGetsTheContentPrefixOnlyAtItsStart) {
    writeFile("bin/content/level.json", "{\"L\": {\"Component: BaseInfo\": {\"name\": \"L\"}}}");
    EXPECT_TRUE(loadScene("level.json", editor.get()));
    EXPECT_EQ(editor->sceneFile, "level.json");
    EXPECT_TRUE(loadScene("bin/content/level.json", editor.get()));
    EXPECT_EQ(editor->sceneFile, "bin/content/level.json");
    EXPECT_EQ(ecs.getAllEntities().size(), 2u);

    // "x/bin/content/level.json" has the prefix only in its middle, so it gets a second prefix in
    // front. That path does not exist, and the line on standard error gives the system's reason.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadScene("x/bin/content/level.json", editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open file \"bin/content/x/bin/content/level.json\": No such file or directory\n");
    // The editor's sceneFile is set to the name as passed, even when the open fails.
    EXPECT_EQ(editor->sceneFile, "x/bin/content/level.json");
}

// With a null editor the scene is still added to the store, but no editor's sceneFile or record
// changes.
TEST_F(SceneFileTest, WithoutAnEditorTheSceneLoadsAndNothingIsRecorded) {
    writeFile("bin/content/level.json", "{\"L\": {\"Component: BaseInfo\": {\"name\": \"L\"}}}");
    editor->sceneFile = "before.json";
    // Without a caller's editor there is nothing to record in: the program's
    // own editor is never reached for (this process has none).
    EXPECT_TRUE(loadScene("level.json", nullptr));
    // The fixture's editor was not passed, so its sceneFile keeps the value set before the load.
    EXPECT_EQ(editor->sceneFile, "before.json");
    ASSERT_EQ(ecs.getAllEntities().size(), 1u);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(lastEntity())->name, "L");
}

// The loader's line says what is wrong with a file that does not load: one
// that does not parse or nests too deep is not said to lack a JSON object.
TEST_F(SceneFileTest, AFileThatDoesNotLoadIsToldForWhatItIsAndAddsNothing) {
    // A file that does not load prints one line on standard output, nothing on standard error, and
    // adds no entity. The three valid JSON values that are not objects share the "no object" line.
    // Parse failures carry rapidjson's message and byte offset; "{\"a\": " ends at offset 6, where
    // a value was expected. 300 nested arrays pass the 256-level limit and get their own line.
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
    // SCOPED_TRACE shows only the first 20 characters, so the 600-bracket case stays readable in a
    // failure.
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
    // The prefab path is the one file that goes through loadPrefabs. Every other case file is
    // loaded as a scene.
    const std::string prefabs = "bin/content/prefab.json";
    const struct {
        const char* file;
        const char* text;
        std::string line;
    } cases[] = {
        {"bin/content/s.json", R"({"Crate": 5})", "Not read from bin/content/s.json: entity \"Crate\": 5 is not an object"},
        {"bin/content/s.json", R"({"Crate": {"Component: BaseInfo": []}})",
         "Not read from bin/content/s.json: entity \"Crate\", BaseInfo: an array is not an object"},
        {"bin/content/prefab.json", R"({"Crate": []})", "Not read from " + prefabs + ": prefab \"Crate\": an array is not an object"},
        {"bin/content/prefab.json", R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": 3}}})",
         "Not read from " + prefabs + ": prefab \"Crate\", NativeScriptComponent.Scripts: 3 is not an array"},
        {"bin/content/prefab.json", R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": [1]}}})",
         "Not read from " + prefabs + ": prefab \"Crate\", NativeScriptComponent.Scripts[0]: 1 is not an object"},
        {"bin/content/prefab.json",
         R"({"Crate": {"Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": 2}]}}})",
         "Not read from " + prefabs +
             ": prefab \"Crate\", NativeScriptComponent.Scripts[0].SceneTestScript: 2 is not an object"},
    };
    // Both loaders return true here, because a skipped member does not fail the load. The line
    // names the path down to the member: the component, then ".Scripts", then "[index]", then the
    // script name, with "entity" or "prefab" chosen by the loader.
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
    // parseSceneFile puts only the bare reason into `why`, with no file name or prefix. The reason
    // is one of three: the no-object text, rapidjson's message with its offset, or the nesting
    // limit. Offset 15 in the third case is the position just after {"b": 1}, where a comma or '}'
    // was expected.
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
        // Output is captured and thrown away; only the reason string is checked.
        EXPECT_FALSE(parseSceneFile("bin/content/bad.json", document, &why));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(why, c.why) << c.text.substr(0, 20);
    }
    // A missing file fills `why` with the system's error text alone.
    std::string why;
    rapidjson::Document document;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parseSceneFile("bin/content/gone.json", document, &why));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "No such file or directory");
}

// The keeper is a persistent RoundManager already in the store. `bare` has only a Transform, so
// the loader's pass over existing entities prints that it has no BaseInfo. The file's RoundManager
// is then skipped with a line, Music is made, and both "Twin" members are made although their keys
// repeat. "CratePREFAB" is left out of the scene.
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
    // `bare` has no BaseInfo and so drops out of the list. The keeper heads it because it was made
    // first.
    std::vector<std::string> names;
    for (unsigned id : ecs.getAllEntities())
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(id)) names.push_back(info->name);
    EXPECT_EQ(names, (std::vector<std::string>{"RoundManager", "Music", "Twin", "Twin"}));
}

// An entity member that gets no BaseInfo (no list shows it, no save writes
// it, no unload takes it) uses up its id and leaves nothing in the store,
// whatever else it holds.
TEST_F(SceneFileTest, AnEntityWithoutBaseInfoUsesAnIdAndMakesNothing) {
    // Each member lacks a usable BaseInfo: it is empty, holds only other components, holds only a
    // script, or gives BaseInfo as a string. Trace with nextEntityId at N: "Nothing" takes N and
    // "Thing" takes N+1. nextEntityId therefore ends at N+2 while only one new entity, N+1, is
    // listed.
    const char* const members[] = {
        "{}",
        R"({"Component: Transform": {"size": {"x": 4, "y": 4}}, "Component: PolygonCollider": {}})",
        R"({"Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": {"count": 2}}]}})",
        R"({"Component: BaseInfo": "Thing", "Component: Transform": {}})",
    };
    for (const char* member : members) {
        SCOPED_TRACE(member);
        // "Thing" follows "Nothing" in the file, so its id shows that "Nothing" used one up.
        const std::string thing = R"("Thing": {"Component: BaseInfo": {"name": "Thing"}})";
        writeFile("bin/content/s.json", std::string(R"({"Nothing": )") + member + ", " + thing + "}");
        const unsigned before = ecs.nextEntityId;
        const size_t had = ecs.getAllEntities().size();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(loadScene("s.json", editor.get()));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ecs.nextEntityId, before + 2);
        ASSERT_EQ(ecs.getAllEntities().size(), had + 1);
        EXPECT_EQ(ecs.getAllEntities().back(), before + 1);
    }
}

// One entity mixes known parts with names the registration does not know: a misspelt RigidBody,
// "Component:" without its blank, an unknown component, unknown properties and an unknown script.
// The known parts still load. "Texture" without any prefix is read as the Texture component.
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
    // Position x and y are read. Size keeps its default of 1 by 1 because the file gives none.
    // "spin" is unknown, and rotation 0.5 is read.
    EXPECT_EQ(t->position, Vector2D(4.0f, 5.0f));
    EXPECT_EQ(t->size, Vector2D(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(t->rotation, 0.5f);
    const Texture* texture = ecs.GetComponent<Texture>(id);
    ASSERT_NE(texture, nullptr);
    // "Player" maps to 1 through the fixture's table. index stays 0, because the only index in the
    // file sits under the misspelt "Component:Texture" key.
    EXPECT_EQ(texture->textureID, 1u);
    EXPECT_EQ(texture->index, 0u);
    EXPECT_EQ(texture->layer, 2);
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    // "HERO" is not a name of the entity type, so tag keeps MAP. "x" is not a whole number, so
    // group keeps -1. active false is read as written.
    EXPECT_EQ(info->tag, MAP);
    EXPECT_EQ(info->group, -1);
    EXPECT_FALSE(info->active);
    // Only the correctly spelt RigidBody is read, so mass is 3. The misspelt one's 9 and the
    // unknown "massive" are dropped.
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(id)->mass, 3.0f);
    const auto& scripts = ecs.GetComponent<NativeScriptComponent>(id)->Scripts;
    // Of the three script entries, the unregistered one and the empty object make no script. Only
    // SceneTestScript remains, with its count read and its unknown "colour" dropped.
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].name, "SceneTestScript");
    EXPECT_EQ(static_cast<SceneTestScript*>(scripts[0].instance)->count, 4);
    EXPECT_TRUE(scripts[0].pendingStart);
}

// A texture name missing from the table leaves textureID at 0 and adds no name to the renderer's
// table. A number is taken as given. Enumerations read by name or by number: "ZERO" gives
// INITIAL_VELOCITY_AND_SPIN and 2 gives FADE_IN_OUT, while 7 matches no value and the default
// stays.
TEST_F(SceneFileTest, TextureAndEnumerationValues) {
    writeFile("bin/content/s.json", R"({
        "A": {"Component: BaseInfo": {"name": "A"}, "Component: Texture": {"textureID": "NoSuchTexture"},
              "Component: ParticleEmitter": {"particleProps": {"rotateStyle": "ZERO", "fadeStyle": "NONE"}}},
        "B": {"Component: BaseInfo": {"name": "B"}, "Component: Texture": {"textureID": 2},
              "Component: ParticleEmitter": {"particleProps": {"rotateStyle": 7, "fadeStyle": 2}}}
    })");
    const size_t namesBefore = getRenderer().textureIDs.size();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    testing::internal::GetCapturedStdout();
    // The store starts empty, so the first two entities are A and B in file order.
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
    // The file gives particleProps no textureID, so it keeps PARTICLE_NO_TEXTURE.
    EXPECT_EQ(propsB.textureID, PARTICLE_NO_TEXTURE);
}

// "Old" is already in group 7. Loaded members of group 7 are appended after it in file order, and
// Q, with group -1, joins no group. all[0] is Old, so P, R and S are all[1], all[3] and all[4],
// and Q is all[2].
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
    // The vector takes the file array's length of 5. The string and the null inside it become 0
    // instead of being dropped.
    doc.Parse(R"({"values": [4, 5.5, "x", null, 6]})");
    readObject(doc, script);
    EXPECT_EQ(script.values, (std::vector<float>{4.0f, 5.5f, 0.0f, 0.0f, 6.0f}));
}

// The variant's type follows the narrowest kind rapidjson stores. -5 fits int, and 3000000000 is
// too big for int but fits unsigned. -3000000000 needs int64 and 1e19 needs uint64. 1e20 fits no
// integer and becomes double, and a number written with a point or exponent stays double even when
// whole. null, objects and arrays give an invalid variant.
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
    // The escaped NUL ends the extracted string, so only "ab" comes back.
    rapidjson::Document doc;
    doc.Parse("[\"ab\\u0000cd\"]");
    EXPECT_EQ(extractBasicValue(doc[0]).get_value<std::string>(), "ab");
}

// Each file puts a wrong kind, range or name at some level, and the last two nest 100000 and 50000
// arrays, far past the 256-level limit. Results and output are ignored: the test only requires
// that no load crashes and that the store still works afterward.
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

// "E" as a number is skipped, and "F" still loads. Its Transform given as a number is not added at
// all, but the script component is added with an empty list when Scripts is not an array. The
// three lines appear in file order, with no repeats.
TEST_F(SceneFileTest, WrongKindsAreReportedOnceEach) {
    writeFile("bin/content/s.json", R"({"E": 5, "F": {"Component: BaseInfo": {"name": "F"},
        "Component: Transform": 3, "Component: NativeScriptComponent": {"Scripts": 4}}})");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadScene("s.json", editor.get()));
    const std::string err = testing::internal::GetCapturedStderr();
    // One line for each wrong kind.
    EXPECT_EQ(err,
              "Not read from bin/content/s.json: entity \"E\": 5 is not an object\n"
              "Not read from bin/content/s.json: entity \"F\", Transform: 3 is not an object\n"
              "Not read from bin/content/s.json: entity \"F\", NativeScriptComponent.Scripts: 4 is not an array\n");
    const unsigned f = lastEntity();
    EXPECT_EQ(ecs.GetComponent<Transform>(f), nullptr);
    ASSERT_NE(ecs.GetComponent<NativeScriptComponent>(f), nullptr);
    EXPECT_TRUE(ecs.GetComponent<NativeScriptComponent>(f)->Scripts.empty());
}

// ---- Parts a load could not read as written ---------------------------------

namespace {

// One entity "E" with a BaseInfo named "E" (plus `info`, members of its
// BaseInfo) and the further component members `components`.
std::string entityE(const std::string& info, const std::string& components = "") {
    // `info` is spliced inside the BaseInfo object, so when it is not empty it must begin with a
    // comma. For example, entityE(R"(, "group": 2)") gives {"E": {"Component: BaseInfo": {"name":
    // "E", "group": 2}}}, and `components` follows after a comma.
    return R"({"E": {"Component: BaseInfo": {"name": "E")" + info + "}" +
           (components.empty() ? "" : ", " + components) + "}}";
}

// `parts` holds the lines addSceneEntities reports for what it could not read, in the order it
// reports them.
struct ReadOutcome {
    std::vector<std::string> parts;
    std::string log;  // standard error
};

// The file must parse. The document then goes straight to addSceneEntities, so no editor record is
// touched, and the path passed here is the one each line names. Standard error is kept and
// standard output is discarded.
ReadOutcome addScene(const std::string& text) {
    writeFile("bin/content/s.json", text);
    rapidjson::Document document;
    EXPECT_TRUE(parseSceneFile("bin/content/s.json", document));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ReadSkips skips = addSceneEntities(document, "bin/content/s.json");
    ReadOutcome outcome{skips.parts(), testing::internal::GetCapturedStderr()};
    testing::internal::GetCapturedStdout();
    return outcome;
}

}  // namespace

// A damaged copy of each kind is one part not read: counted, and named in the
// log with where it is and why.
TEST_F(SceneFileTest, EachPartThatCannotBeReadAsWrittenIsCountedAndNamed) {
    // Each case must give exactly one part, and standard error must hold exactly that line once.
    const struct {
        std::string text;
        const char* line;  // after "Not read from bin/content/s.json: "
    } cases[] = {
        {R"({"E": "oops"})", R"(entity "E": "oops" is not an object)"},
        {R"({"E": {"Component: Transform": {}}})", R"(entity "E": no BaseInfo)"},
        {R"({"E": {}})", R"(entity "E": no BaseInfo)"},
        {R"({"E": {"Component: BaseInfo": {"tag": "MAP"}}})", R"(entity "E": no "name" in its BaseInfo)"},
        {entityE("", R"("Component: RigidBody": [])"), R"(entity "E", RigidBody: an array is not an object)"},
        {entityE("", R"("Component: Transform": {}, "Component: Transform": {"rotation": 2.0})"),
         R"(entity "E", Transform: a second Transform of the entity; only the first is read)"},
        {entityE(R"(, "spawned": -1)"), R"(entity "E", BaseInfo.spawned: -1 is not a flag (true, false, 0 or 1))"},
        {entityE(R"(, "active": "yes")"), R"(entity "E", BaseInfo.active: "yes" is not a flag (true, false, 0 or 1))"},
        {entityE(R"(, "active": 0.5)"), R"(entity "E", BaseInfo.active: 0.5 is not a flag (true, false, 0 or 1))"},
        {R"({"E": {"Component: BaseInfo": {"name": 12}}})", R"(entity "E", BaseInfo.name: 12 is not a string)"},
        {entityE(R"(, "group": 1.5)"), R"(entity "E", BaseInfo.group: 1.5 is not a whole number)"},
        {entityE(R"(, "group": "2")"), R"(entity "E", BaseInfo.group: "2" is not a whole number)"},
        {entityE(R"(, "group": 1e300)"), R"(entity "E", BaseInfo.group: 1e300 is out of range)"},
        {entityE(R"(, "tag": "HERO")"), R"(entity "E", BaseInfo.tag: "HERO" is not a name of "Entity Type")"},
        {entityE(R"(, "tag": 99)"), R"(entity "E", BaseInfo.tag: 99 is not a value of "Entity Type")"},
        {entityE("", R"("Component: Transform": {"position": "12"})"),
         R"(entity "E", Transform.position: "12" is not an object)"},
        {entityE("", R"("Component: Transform": {"position": {"x": "far"}})"),
         R"(entity "E", Transform.position.x: "far" is not a number)"},
        {entityE("", R"("Component: Transform": {"rotation": "1.5"})"),
         R"(entity "E", Transform.rotation: "1.5" is not a number)"},
        {entityE("", R"("Component: Transform": {"rotation": {"x": 1}})"),
         R"(entity "E", Transform.rotation: an object is not a number)"},
        {entityE("", R"("Component: Transform": {"rotation": [1]})"),
         R"(entity "E", Transform.rotation: an array is not a number)"},
        {entityE("", R"("Component: RigidBody": {"mass": null})"), R"(entity "E", RigidBody.mass: null is not a number)"},
        {entityE("", R"("Component: RigidBody": {"mass": 1e39})"), R"(entity "E", RigidBody.mass: 1e39 is out of range)"},
        {entityE("", R"("Component: Texture": {"index": -1})"), R"(entity "E", Texture.index: -1 is out of range)"},
        {entityE("", R"("Component: Texture": {"textureID": "NoSuchTexture"})"),
         R"(entity "E", Texture.textureID: "NoSuchTexture" is not a registered texture)"},
        {entityE("", R"("Component: ParticleEmitter": {"particleProps": [1]})"),
         R"(entity "E", ParticleEmitter.particleProps: an array is not an object)"},
        {entityE("", R"("Component: ParticleEmitter": {"particleProps": {"rotateStyle": 7}})"),
         R"(entity "E", ParticleEmitter.particleProps.rotateStyle: 7 is not a value of "ParticleRotateStyle")"},
        {entityE("", R"("Component: ParticleEmitter": {"particleProps": {"fadeStyle": "FADE"}})"),
         R"(entity "E", ParticleEmitter.particleProps.fadeStyle: "FADE" is not a name of "ParticleFadeStyle")"},
        {entityE("", R"("Component: Audio": {"Sounds": {"source": "x"}})"),
         R"(entity "E", Audio.Sounds: an object is not an array)"},
        {entityE("", R"("Component: Audio": {"Sounds": [1]})"), R"(entity "E", Audio.Sounds[0]: 1 is not an object)"},
        {entityE("", R"("Component: RandomSpawner": {"prefabPool": ["Box", 3]})"),
         R"(entity "E", RandomSpawner.prefabPool[1]: 3 is not a string)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": {}})"),
         R"(entity "E", NativeScriptComponent.Scripts: an object is not an array)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [1]})"),
         R"(entity "E", NativeScriptComponent.Scripts[0]: 1 is not an object)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{"GoneScript": {}}]})"),
         R"(entity "E", NativeScriptComponent.Scripts[0].GoneScript: no script is registered under this name)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{}, {"SceneTestScript": 3}]})"),
         R"(entity "E", NativeScriptComponent.Scripts[1].SceneTestScript: 3 is not an object)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": {"values": [1, "x"]}}]})"),
         R"(entity "E", NativeScriptComponent.Scripts[0].SceneTestScript.values[1]: "x" is not a number)"},
        // Names the registration does not know, at every level.
        {entityE("", R"("Component: Rigidbody": {"mass": 9})"),
         R"(entity "E": "Component: Rigidbody" names no component)"},
        {entityE("", R"("Component:Texture": 5)"), R"(entity "E": "Component:Texture" names no component)"},
        {entityE("", R"("Component: Texture ": {})"), R"(entity "E": "Component: Texture " names no component)"},
        {entityE("", R"("": {})"), R"(entity "E": "" names no component)"},
        {entityE(R"(, "colour": "red")"), R"(entity "E", BaseInfo: "colour" names no property)"},
        {entityE("", R"("Component: Transform": {"positon": {"x": 4}})"),
         R"(entity "E", Transform: "positon" names no property)"},
        {entityE("", R"("Component: Transform": {"position": {"x": 4, "y": 2, "z": []}})"),
         R"(entity "E", Transform.position: "z" names no property)"},
        {entityE("", R"("Component: ParticleEmitter": {"particleProps": {"sizeBegn": 2}})"),
         R"(entity "E", ParticleEmitter.particleProps: "sizeBegn" names no property)"},
        {entityE("", R"("Component: RandomSpawner": {"prefabPoolx": ["Box"]})"),
         R"(entity "E", RandomSpawner: "prefabPoolx" names no property)"},
        {entityE("", R"("Component: Audio": {"Sounds": [{"source": "Jump"}, {"sorce": "Jump"}]})"),
         R"(entity "E", Audio.Sounds[1]: "sorce" names no property)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [], "Other": 1})"),
         R"(entity "E", NativeScriptComponent: "Other" names no property)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{"SceneTestScript": {"cont": 4}}]})"),
         R"(entity "E", NativeScriptComponent.Scripts[0].SceneTestScript: "cont" names no property)"},
        {entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{"PlainTestScript": {"count": 4}}]})"),
         R"(entity "E", NativeScriptComponent.Scripts[0].PlainTestScript: "count" names no property)"},
        // A record registered without properties is written as {}.
        {entityE("", R"("Component: EmoteEmitter": {"particleProps": {"textureID": 999}})"),
         R"(entity "E", EmoteEmitter.particleProps: "textureID" names no property)"},
        {entityE("", R"("Component: Transform": {"rotation": 1.0, "rotation": 2.0})"),
         R"(entity "E", Transform: a second "rotation"; only the first is read)"},
        // A misspelt BaseInfo or "name" is the one part: the entity's missing
        // BaseInfo or name is not counted again.
        {R"({"E": {"Component: BaseInf": {"name": "E"}}})", R"(entity "E": "Component: BaseInf" names no component)"},
        {R"({"E": {"Component: BaseInfo": {"nam": "E"}}})", R"(entity "E", BaseInfo: "nam" names no property)"},
        // A component's texture number that no texture has is written as "".
        {entityE("", R"("Component: Texture": {"textureID": 999})"),
         R"(entity "E", Texture.textureID: 999 is not a registered texture)"},
        {entityE("", R"("Component: Texture": {"textureID": 3.0})"),
         R"(entity "E", Texture.textureID: 3.0 is not a registered texture)"},
        // Entities a save would write under another name, or leave out.
        {R"({"E": {"Component: BaseInfo": {"name": ""}}})", R"(entity "E": an empty "name" in its BaseInfo)"},
        {R"({"CratePREFAB": 5})",
         R"(entity "CratePREFAB": "PREFAB" in its name marks a prefab template, which only the prefab file holds)"},
        {R"({"Crate": {"Component: BaseInfo": {"name": "PREFABCrate"}}})",
         R"(entity "Crate": "PREFAB" in its name marks a prefab template, which only the prefab file holds )"
         R"((its BaseInfo name "PREFABCrate"))"},
        {R"({"RoundManager": 7})",
         R"(entity "RoundManager": a persistent entity of this name exists, so this one is not made)"},
        {R"({"RoundManager": {"Component: BaseInfo": {"name": "RoundManager", "tag": "MAP"}}})",
         R"(entity "RoundManager": a persistent entity of this name exists, so this one is not made)"},
    };
    // The keeper is made once, before the loop. The two RoundManager cases need a persistent
    // entity of that name to exist so their member is refused.
    const unsigned keeper = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    for (const auto& c : cases) {
        const ReadOutcome read = addScene(c.text);
        const std::string line = std::string("Not read from bin/content/s.json: ") + c.line;
        EXPECT_EQ(read.parts, std::vector<std::string>{line}) << c.text;
        EXPECT_EQ(read.log, line + "\n") << c.text;
    }
}

// What was not read keeps its default: a flag of -1 is no "spawned", so the
// entity is not left out of a save as a spawned one.
TEST_F(SceneFileTest, AValueNotReadKeepsItsDefault) {
    // Five values of the wrong kind in one file. Each one keeps the default the component starts
    // with rather than a converted value.
    writeFile("bin/content/s.json", entityE(R"(, "spawned": -1, "active": "no", "group": 2.5)",
                     R"("Component: Transform": {"position": "12", "rotation": "1.5"})"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadScene("s.json", editor.get()));
    testing::internal::GetCapturedStderr();
    const unsigned e = lastEntity();
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(e);
    // -1 is refused as a flag, so spawned stays false. A wrongly read flag cannot mark the entity
    // as spawned.
    EXPECT_FALSE(info->spawned);
    EXPECT_TRUE(info->active);
    EXPECT_EQ(info->group, -1);
    EXPECT_EQ(ecs.GetComponent<Transform>(e)->position, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(ecs.GetComponent<Transform>(e)->rotation, 0.0f);
}

// What the writer writes and the other forms a value of its kind may take
// count as read; so do a component name after another word than
// "Component:", a texture number inside a record (999 is "no texture" in a
// particle preset, and the writer keeps the number), the run-time state of an enumeration
// registered without names, and a persistent entity's own member.
TEST_F(SceneFileTest, ValuesReadAsWrittenCountNothing) {
    // With the keeper present, a file member RoundManager tagged persistent, by name or by number,
    // counts as the keeper's own member and is not reported. The MAP-tagged one in the earlier
    // test is. The cases also cover flags written 0 and 1, a whole-valued 2.0 group, a vector with
    // only some axes, prefixes other than "Component:", and property names containing blanks and
    // colons.
    const unsigned keeper = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    const std::string cases[] = {
        entityE(R"(, "tag": "UI", "group": 3, "active": false, "spawned": true)"),
        entityE(R"(, "active": 0, "spawned": 1, "group": 2.0, "tag": 3)"),
        entityE("", R"("Component: Transform": {"position": {"x": 4, "y": -5.5}, "size": {"x": 1e3}, "rotation": 3})"),
        entityE("", R"("Component: Texture": {"textureID": "Crown", "index": 0, "flags": 3, "tint": {"x": 1}})"),
        entityE("", R"("Component: Texture": {"textureID": 2})"),
        entityE("", R"("Component: Texture": {"textureID": ""})"),  // the writer's for an index no texture has
        entityE("", R"("Texture": {"layer": 2}, "Shape: PolygonCollider": {})"),
        entityE("", R"("Component: ParticleEmitter": {"particleProps": {"rotateStyle": "ZERO", "fadeStyle": 2,
            "textureID": 999}, "layer": 5})"),
        entityE("", R"("Component: PlayerFist": {"DEBUG: fistState": 4, "Fist range": 300})"),
        entityE("", R"("Component: Audio": {"Sounds": [{"source": "Jump", "soundPos": {"x": 1, "y": 2}}, {}]})"),
        entityE("", R"("Component: NativeScriptComponent": {"Scripts": [{}, {"SceneTestScript": {"count": 4,
            "values": [1, 2.5]}}, {"PlainTestScript": {}}]})"),
        R"({"RoundManager": {"Component: BaseInfo": {"name": "RoundManager", "tag": "PERSISTONSCENECHANGE"}}})",
        R"({"RoundManager": {"Component: BaseInfo": {"name": "RoundManager", "tag": 4}}})",
        R"({"": {"Component: BaseInfo": {"name": ""}}})",  // a nameless entity as the writer writes it
    };
    // Every case must report no part and write nothing to standard error.
    for (const std::string& text : cases) {
        const ReadOutcome read = addScene(text);
        EXPECT_TRUE(read.parts.empty()) << text << "\n" << read.log;
        EXPECT_EQ(read.log, "") << text;
    }
}

// The scene manager's loads go through loadScene: the editor record keeps
// what the load that put the scene in the store could not read, and any later
// load replaces it.
TEST_F(SceneFileTest, LoadSceneRecordsWhatItCouldNotReadInTheEditorRecord) {
    // damaged.json has three parts: A as a string, then B's -1 flag and B's missing name.
    // clean.json has none. loadScene keeps the count and the prefixed path in the editor.
    writeFile("bin/content/damaged.json", R"({"A": "oops", "B": {"Component: BaseInfo": {"spawned": -1}}})");
    writeFile("bin/content/clean.json", entityE(""));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadScene("damaged.json", editor.get()));
    EXPECT_EQ(editor->unreadParts.file, "bin/content/damaged.json");
    EXPECT_EQ(editor->unreadParts.count, 3u);  // A, B's flag, B's name
    // A clean load replaces the earlier record with a count of 0.
    ASSERT_TRUE(loadScene("clean.json", editor.get()));
    EXPECT_EQ(editor->unreadParts.count, 0u);
    // A name that already has the prefix records the same path as the short name did.
    ASSERT_TRUE(loadScene("bin/content/damaged.json", editor.get()));
    EXPECT_EQ(editor->unreadParts.file, "bin/content/damaged.json");
    EXPECT_EQ(editor->unreadParts.count, 3u);
    // A failed load also clears the count, so the count never outlives the scene it described.
    EXPECT_FALSE(loadScene("gone.json", editor.get()));
    EXPECT_EQ(editor->unreadParts.count, 0u);
    testing::internal::GetCapturedStderr();
}

// Every shipped scene file and the prefab file read whole, with the texture
// names the game registers, so the count never misfires on shipped content.
TEST_F(SceneFileTest, EveryShippedFileLoadsWithoutAPartNotRead) {
    // The texture table is rebuilt from the batch file's order, giving the i-th name the number i.
    // It is built again after each reset, because each shipped .json, prefab.json included, is
    // read in a store of its own.
    const std::filesystem::path shipped = std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content";
    auto& names = getRenderer().textureIDs;
    names.clear();
    const std::vector<std::string> order = batchOrder((shipped / "textures" / "texturebatch.json").string());
    ASSERT_FALSE(order.empty());
    for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const ReadOutcome read = addScene(support::readFile(entry.path()));
        EXPECT_TRUE(read.parts.empty()) << name << "\n" << read.log;
        resetProcessState();
        for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
    }
    // The lower bound keeps an empty or wrong directory from passing without checking anything.
    EXPECT_GE(files, 15);
    // loadPrefabs reads the fixed path under the working directory, so the shipped prefab file is
    // copied into the temporary folder first.
    writeFile("bin/content/prefab.json", support::readFile(shipped / "prefab.json"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadPrefabs(editor.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(editor->prefabEntities.empty());
}

namespace {

// One slip of a hand edit made to the first entity of a scene document that
// has what the slip needs; false when no entity has it.
using Slip = bool (*)(rapidjson::Document&);

// Returns the first object-valued entity in document order that has the member, or null. Members
// that are not objects are passed over.
rapidjson::Value* firstWith(rapidjson::Document& scene, const char* component) {
    for (auto& entity : scene.GetObject())
        if (entity.value.IsObject() && entity.value.HasMember(component)) return &entity.value;
    return nullptr;
}

// Turns the first member into a string whatever it held, which makes the slip apply to any file
// with at least one entity.
bool entityAsString(rapidjson::Document& scene) {
    if (scene.MemberCount() == 0) return false;
    scene.MemberBegin()->value.SetString("oops");
    return true;
}

// The old "spawned" is removed before the new one is added. Otherwise the copy would hold two
// "spawned" keys, and the second would be a part of its own.
bool spawnedMinusOne(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: BaseInfo");
    if (!entity) return false;
    (*entity)["Component: BaseInfo"].RemoveMember("spawned");
    (*entity)["Component: BaseInfo"].AddMember("spawned", -1, scene.GetAllocator());
    return true;
}

// RemoveMember returns false when there was no name. A BaseInfo without a name therefore yields no
// copy, rather than a copy with nothing changed.
bool withoutName(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: BaseInfo");
    return entity && (*entity)["Component: BaseInfo"].RemoveMember("name");
}

// Only an existing tag is changed, so the copy differs from the original by that one value.
bool unknownKind(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: BaseInfo");
    if (!entity || !(*entity)["Component: BaseInfo"].HasMember("tag")) return false;
    (*entity)["Component: BaseInfo"]["tag"].SetString("NOSUCHKIND");
    return true;
}

// Changes the first Transform that has a position. A Transform without one yields no copy.
bool positionAsString(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: Transform");
    if (!entity || !(*entity)["Component: Transform"].HasMember("position")) return false;
    (*entity)["Component: Transform"]["position"].SetString("12");
    return true;
}

// The whole component becomes an empty array, one part at the component level.
bool bodyAsArray(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: RigidBody");
    if (!entity) return false;
    (*entity)["Component: RigidBody"].SetArray();
    return true;
}

// The first RigidBody with a mass gets a string in its place. A RigidBody without a mass yields no
// copy.
bool massAsText(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: RigidBody");
    if (!entity || !(*entity)["Component: RigidBody"].HasMember("mass")) return false;
    (*entity)["Component: RigidBody"]["mass"].SetString("heavy");
    return true;
}

// The name is missing from the table the test builds, so the load reports it as not registered.
bool unknownTexture(rapidjson::Document& scene) {
    rapidjson::Value* entity = firstWith(scene, "Component: Texture");
    if (!entity || !(*entity)["Component: Texture"].HasMember("textureID")) return false;
    (*entity)["Component: Texture"]["textureID"].SetString("NoSuchTexture");
    return true;
}

// Renames the first script of the first entity whose script list is not empty. Scripts is indexed
// without a check, so this relies on every shipped NativeScriptComponent holding a Scripts array
// of objects.
bool unknownScript(rapidjson::Document& scene) {
    for (auto& entity : scene.GetObject()) {
        if (!entity.value.IsObject() || !entity.value.HasMember("Component: NativeScriptComponent")) continue;
        rapidjson::Value& scripts = entity.value["Component: NativeScriptComponent"]["Scripts"];
        if (scripts.Empty() || scripts[0].MemberCount() == 0) continue;
        scripts[0].MemberBegin()->name.SetString("NoSuchScript");
        return true;
    }
    return false;
}

}  // namespace

// A damaged copy of every shipped scene file for each slip a hand edit may
// make: each loads with exactly that one part counted.
TEST_F(SceneFileTest, EveryDamagedCopyOfAShippedSceneCountsItsOneSlip) {
    // Each slip starts from a fresh parse of each scene file, prefab.json excluded, and a slip
    // that finds nothing to change makes no copy. A changed copy is written back to text and read
    // into a reset store with the batch's texture names. Exactly one part must be counted.
    const std::filesystem::path shipped = std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content";
    const std::vector<std::string> order = batchOrder((shipped / "textures" / "texturebatch.json").string());
    const std::pair<const char*, Slip> slips[] = {
        {"entity as a string", entityAsString},
        {"spawned -1", spawnedMinusOne},
        {"no name", withoutName},
        {"unknown kind", unknownKind},
        {"position as a string", positionAsString},
        {"RigidBody as an array", bodyAsArray},
        {"mass as text", massAsText},
        {"unknown texture", unknownTexture},
        {"unknown script", unknownScript},
    };
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || name == "prefab.json") continue;
        const std::string text = support::readFile(entry.path());
        for (const auto& [what, slip] : slips) {
            rapidjson::Document scene;
            scene.Parse(text.c_str());
            ASSERT_TRUE(scene.IsObject()) << name;
            if (!slip(scene)) continue;
            ++copies;
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            // Compact output is enough, because only the parser reads the copy.
            scene.Accept(writer);
            resetProcessState();
            auto& names = getRenderer().textureIDs;
            for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
            const ReadOutcome read = addScene(buffer.GetString());
            EXPECT_EQ(read.parts.size(), 1u) << name << ", " << what << "\n" << read.log;
        }
    }
    // The lower bound ensures that most slips found something to change across the shipped files.
    EXPECT_GE(copies, 60);
}

namespace {

// The texture names the game registers, by their place in the texture batch.
void registerShippedTextureNames() {
    // Gives the i-th name of the batch file the number i, after clearing any names already in the
    // table.
    const std::filesystem::path shipped = std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content";
    const std::vector<std::string> order = batchOrder((shipped / "textures" / "texturebatch.json").string());
    auto& names = getRenderer().textureIDs;
    names.clear();
    for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
}

}  // namespace

// Every component, property and script name the shipped scenes use, misspelt
// once (a letter changed, a trailing blank), and the slips a name makes
// without a misspelling: each copy loads with exactly that part counted and
// named.
TEST_F(SceneFileTest, EveryNameOfTheShippedScenesMisspeltIsCountedOnce) {
    // Each slip carries its altered text, the expected line and, where needed, a name for a
    // persistent entity that must exist before the load.
    const std::vector<support::NameSlip> slips =
        support::shippedSceneNameSlips(std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content");
    for (const support::NameSlip& slip : slips) {
        resetProcessState();
        registerShippedTextureNames();
        // The persistent namesake is made before the load so the copy's member meets an existing
        // entity of that name.
        if (!slip.persistentNamesake.empty())
            ecs.GetComponent<BaseInfo>(makeEntity(slip.persistentNamesake))->tag = PERSISTONSCENECHANGE;
        const ReadOutcome read = addScene(slip.text);
        const std::string line = "Not read from bin/content/s.json: " + slip.line;
        EXPECT_EQ(read.parts, std::vector<std::string>{line}) << slip.file << ", " << slip.what;
        EXPECT_EQ(read.log, line + "\n") << slip.file << ", " << slip.what;
    }
    // 12 component names, 81 property names, 24 script names, each twice.
    EXPECT_GE(slips.size(), 2u * (12 + 81 + 24) + 6);
}

// The prefab loader reads names as the scene loader does: each name of the
// shipped prefab file misspelt once is one line naming the prefab.
TEST_F(SceneFileTest, EveryNameOfTheShippedPrefabFileMisspeltIsNamedOnce) {
    // addMisspeltNames fills `slips` with altered copies of prefab.json labelled "prefab". Each
    // copy overwrites the fixed prefab path, and loadPrefabs must still succeed, writing only that
    // one line to standard error.
    const std::filesystem::path shipped = std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content";
    std::set<std::string> seen;
    std::vector<support::NameSlip> slips;
    support::addMisspeltNames("prefab.json", support::readFile(shipped / "prefab.json"), "prefab",
                              support::namesUsed(shipped, {"prefab.json"}), seen, slips);
    for (const support::NameSlip& slip : slips) {
        resetProcessState();
        registerShippedTextureNames();
        writeFile("bin/content/prefab.json", slip.text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(loadPrefabs(editor.get())) << slip.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not read from bin/content/prefab.json: " + slip.line + "\n")
            << slip.what;
        testing::internal::GetCapturedStdout();
    }
    // The lower bound ensures the prefab file yields a substantial set of altered names to check.
    EXPECT_GE(slips.size(), 2u * 40);
}
