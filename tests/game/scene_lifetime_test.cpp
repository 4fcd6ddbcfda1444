// No entity outlives its scene: an entity member of a scene file that gives
// no BaseInfo (none, one that is no object, a misspelt component name) is
// counted as not read and not made, so after the editor's Load, a full
// switch or the close of an overlay the store holds the persistent entities
// and the scene shown, nothing of the damaged file's entity.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/editor_world.h"
#include "game/scene_manager.h"

// A namespace of its own: the test programs are built in unity batches.
namespace scene_lifetime {
namespace {

// The ways an entity member of a file ends up without a BaseInfo.
struct Damage {
    const char* what;
    std::function<void(rapidjson::Value& entity, rapidjson::Document::AllocatorType&)> apply;
};

void setBaseInfo(rapidjson::Value& entity, rapidjson::Value value) {
    entity["Component: BaseInfo"] = value;
}

void renameBaseInfo(rapidjson::Value& entity, const char* name, rapidjson::Document::AllocatorType& allocator) {
    for (auto& member : entity.GetObject())
        if (std::string(member.name.GetString()) == "Component: BaseInfo") member.name.SetString(name, allocator);
}

const Damage kDamages[] = {
    {"BaseInfo left out", [](rapidjson::Value& e, auto&) { e.RemoveMember("Component: BaseInfo"); }},
    {"BaseInfo a string", [](rapidjson::Value& e, auto&) { setBaseInfo(e, rapidjson::Value("oops")); }},
    {"BaseInfo a number", [](rapidjson::Value& e, auto&) { setBaseInfo(e, rapidjson::Value(3)); }},
    {"BaseInfo null", [](rapidjson::Value& e, auto&) { setBaseInfo(e, rapidjson::Value()); }},
    {"BaseInfo an array", [](rapidjson::Value& e, auto&) { setBaseInfo(e, rapidjson::Value(rapidjson::kArrayType)); }},
    {"BaseInfo misspelt", [](rapidjson::Value& e, auto& a) { renameBaseInfo(e, "Component: BaseInf", a); }},
    {"BaseInfo named with a trailing blank",
     [](rapidjson::Value& e, auto& a) { renameBaseInfo(e, "Component: BaseInfo ", a); }},
};

// A member of the file that the scene draws and that holds no script (so the
// screen keeps everything its scripts need): the first non-persistent entity
// with a Transform and a Texture or a text.
rapidjson::Value* plainEntity(rapidjson::Document& scene) {
    for (auto& member : scene.GetObject()) {
        rapidjson::Value& e = member.value;
        if (!e.IsObject() || !e.HasMember("Component: BaseInfo") || !e.HasMember("Component: Transform")) continue;
        if (e.HasMember("Component: NativeScriptComponent")) continue;
        if (!e.HasMember("Component: Texture") && !e.HasMember("Component: TextComponent")) continue;
        const rapidjson::Value& info = e["Component: BaseInfo"];
        if (info.HasMember("tag") && info["tag"] == "PERSISTONSCENECHANGE") continue;
        return &e;
    }
    return nullptr;
}

// The shipped text with the damage done to its plain entity.
std::string damaged(const std::string& text, const Damage& damage) {
    rapidjson::Document scene;
    scene.Parse(text.c_str());
    rapidjson::Value* entity = scene.IsObject() ? plainEntity(scene) : nullptr;
    EXPECT_NE(entity, nullptr) << "no plain entity to damage";
    if (!entity) return text;
    damage.apply(*entity, scene.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    scene.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Every entity in the store by its name; an entity without a BaseInfo counts
// under "(no BaseInfo)".
std::map<std::string, int> storeByName() {
    std::map<std::string, int> names;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        ++names[info ? info->name : "(no BaseInfo)"];
    }
    return names;
}

int entitiesWithoutBaseInfo() {
    const std::vector<unsigned> all = ecs.getAllEntities();
    return (int)std::count_if(all.begin(), all.end(), [](unsigned id) { return !ecs.GetComponent<BaseInfo>(id); });
}

class SceneLifetimeTest : public EditorWorld {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }
    // A step whose lines on standard output (the loads' own) are dropped.
    void quietly(const std::function<void()>& step) {
        captureStdout();
        step();
        takeStdout();
    }
    std::map<std::string, std::string> shipped;
};

// A way from a damaged file to the next scene: `into` shows the file the
// damage is in, `onward` the scene after it.
struct Path {
    const char* what;
    const char* file;
    std::function<void()> into, onward;
};

TEST_F(SceneLifetimeTest, AnEntityWithoutBaseInfoIsNotMadeAndTheNextSceneHoldsNothingOfIt) {
    const Path paths[] = {
        {"the editor's Load, then Load again", "ZeroHourTower.json",
         [this] { editor->loadSceneFile("ZeroHourTower.json"); },
         [this] { editor->loadSceneFile("PinwheelPyramid.json"); }},
        {"the editor's Load, then a scene switch", "MistyMountains.json",
         [this] { editor->loadSceneFile("MistyMountains.json"); },
         [this] { switchScene("Credits"); }},
        {"a full switch, then another", "credits.json", [this] { switchScene("Credits"); },
         [this] { switchScene("LevelSelect"); }},
        {"a full switch, then the editor's Load", "levelSelectScene.json",
         [this] { switchScene("LevelSelect"); },
         [this] { editor->loadSceneFile("men2.json"); }},
    };
    for (const Path& path : paths) {
        // What the way leaves from the shipped file: the persistent entities
        // and the next scene.
        writeContentFile(path.file, shipped.at(path.file));
        quietly(path.into);
        quietly(path.onward);
        const std::map<std::string, int> expected = storeByName();
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(path.what) + ", " + path.file + " with an entity's " + damage.what);
            writeContentFile(path.file, damaged(shipped.at(path.file), damage));
            quietly(path.into);
            EXPECT_EQ(entitiesWithoutBaseInfo(), 0) << "the entity without a BaseInfo was made";
            quietly(path.onward);
            EXPECT_EQ(storeByName(), expected);
        }
        writeContentFile(path.file, shipped.at(path.file));
    }
}

// An overlay's entities go when it closes and the game is resumed: the store
// holds the game as it was before the pause.
TEST_F(SceneLifetimeTest, AnOverlaysEntityWithoutBaseInfoIsNotMadeAndTheResumedGameIsAsBefore) {
    quietly([this] { startFromLevelSelect("ZeroHourTower"); });
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(std::string("options.json with an entity's ") + damage.what);
        writeContentFile("options.json", damaged(shipped.at("options.json"), damage));
        const std::vector<unsigned> game = ecs.getAllEntities();
        quietly([this] {
            for (const char* scene : {"Pause", "Options"}) switchScene(scene);
        });
        EXPECT_EQ(getSceneManager()->currentScene, "Options");
        EXPECT_EQ(entitiesWithoutBaseInfo(), 0) << "the entity without a BaseInfo was made";
        quietly([this] {
            for (const char* scene : {"Pause", "Game"}) {
                switchScene(scene);
                ecs.flushDestroyQueue();
            }
        });
        EXPECT_EQ(ecs.getAllEntities(), game);
    }
}

}  // namespace
}  // namespace scene_lifetime
