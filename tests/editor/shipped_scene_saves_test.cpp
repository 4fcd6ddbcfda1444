// Every entity of every shipped scene, Loaded into the editor after the
// splash scene (whose persistent round manager every scene switch keeps),
// changed as any route might change it and saved by every route: Ctrl+S,
// Save, Save Everything, "Save as" its own name over the file and "Save as" a
// new name. Each entity in turn renamed like a prefab template (three ways)
// or given the Type PERSISTONSCENECHANGE: every save refused, naming it, with
// every file byte for byte. Every entity given each other Type (all of them
// at once, one save per Type and route): every save written, and a real Load
// of the file makes the same entities (names, count, components, scripts)
// of that Type. The round manager given each Type: every save written while
// it stays persistent, refused, naming it, otherwise. Before the saves, the
// warning before Ctrl+Shift+J names the save that keeps the edits, or says
// none does until the change is undone, and every save then does as it said.
// "Save as Prefab" of each entity takes the same changes: named like a
// template or of Type PERSISTONSCENECHANGE it is refused, naming it, the
// prefab file byte for byte; of each other Type it is written, and the
// prefab file Loaded again makes its template with that Type and the
// entity's components and scripts. One shard per scene file.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/scene_guard.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"
#include "support/scene_damage.h"

namespace shipped_scene_saves {
namespace {

namespace fs = std::filesystem;

// The kinds of entity, as the inspector offers them (hand-written).
const struct TypeValue {
    const char* name;
    ENTITYTYPE value;
} kTypes[] = {{"MAP", MAP},
              {"FIST", FIST},
              {"UI", UI},
              {"BACKGROUND", BACKGROUND},
              {"PERSISTONSCENECHANGE", PERSISTONSCENECHANGE},
              {"FOLDER", FOLDER},
              {"DEFAULT", DEFAULT}};

// What a save of a change makes of the file.
enum class Outcome {
    Written,         // the file keeps every entity of the scene
    TemplateName,    // a scene entity named like a template: the file would lose it
    PersistentType,  // a scene entity of Type PERSISTONSCENECHANGE: the file would lose it
    Gained,          // the round manager with another Type: the file would gain it
    Persistent,      // the persistent round manager alone: nothing to write
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Why a save of `outcome` is refused, after "Not saved: <path>: ", and what
// the warning says lifts it (hand-written, as a designer reads them).
std::string refusal(Outcome outcome, const std::string& entity) {
    switch (outcome) {
    case Outcome::TemplateName:
        return "entity " + quoted(entity) +
               " has \"PREFAB\" in its name, which marks a prefab template, so the file would lose it; rename it";
    case Outcome::PersistentType:
        return "entity " + quoted(entity) +
               " has the Type PERSISTONSCENECHANGE, which no file keeps, so the file would lose it; give it another "
               "Type";
    case Outcome::Gained:
        return "entity " + quoted(entity) +
               " outlives scene changes, which no file keeps, so the file would gain it; set its Type back to "
               "PERSISTONSCENECHANGE";
    case Outcome::Persistent: return "no entity to write (persistent entities are never saved)";
    case Outcome::Written: break;
    }
    return "";
}

// Why "Save as Prefab" of an entity changed so is refused, as the status line
// says it (hand-written).
std::string prefabRefusal(Outcome outcome, const std::string& entity) {
    const std::string head = "Not saved: bin/content/prefab.json: entity " + quoted(entity);
    if (outcome == Outcome::TemplateName)
        return head + " has \"PREFAB\" in its name, so every copy of the prefab would keep it and be a template too; "
                      "rename it";
    return "Not saved: bin/content/prefab.json: " + refusal(outcome, entity);
}

std::string lifted(Outcome outcome, const std::string& entity) {
    switch (outcome) {
    case Outcome::TemplateName: return "entity " + quoted(entity) + " is renamed";
    case Outcome::PersistentType: return "entity " + quoted(entity) + " has another Type than PERSISTONSCENECHANGE";
    case Outcome::Gained: return "entity " + quoted(entity) + " has the Type PERSISTONSCENECHANGE again";
    case Outcome::Persistent:
    case Outcome::Written: break;
    }
    return "";
}

// Where a rename puts "PREFAB" in a name, which marks a prefab template
// wherever it stands.
const struct TemplateMark {
    const char* where;
    std::string (*rename)(const std::string&);
} kTemplateMarks[] = {
    {"PREFAB at the end", [](const std::string& name) { return name + "PREFAB"; }},
    {"PREFAB at the start", [](const std::string& name) { return "PREFAB" + name; }},
    {"PREFAB inside", [](const std::string& name) { return name.substr(0, 1) + "PREFAB" + name.substr(1); }},
};

// An entity as Load makes it: its name, Type, components and scripts.
struct Made {
    std::string name;
    ENTITYTYPE type;
    std::vector<std::string> components;
    std::vector<std::string> scripts;
    bool operator==(const Made& other) const {
        return name == other.name && type == other.type && components == other.components &&
               scripts == other.scripts;
    }
};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TB_SOURCE_DIR) / "bin" / "content")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name != "prefab.json") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kFresh = "bin/content/Fresh.json";
const std::string kPrefabs = "bin/content/prefab.json";

class ShippedSceneSaves : public EditorTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        useShippedContent();
        scene_ = GetParam();
        path = "bin/content/" + scene_;
        stem = fs::path(scene_).stem().string();
        shipped = readFile(path);
        persistentFile = sceneFileHoldsPersistentEntity(path);
    }

    // Loads a scene file as a designer does; the test fails unless it loads whole.
    bool load(const std::string& scene) {
        testing::internal::CaptureStderr();
        const bool loaded = editor->loadSceneFile(scene);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(editor->statusLine(), "Loaded " + scene);
        return loaded;
    }
    // The scene's entities in store order: neither prefab templates nor the
    // round manager.
    std::vector<unsigned> sceneEntities() const {
        std::vector<unsigned> ids;
        for (unsigned id : ecs.getAllEntities())
            if (id != roundManager && std::find(ecs.prefabEntities.begin(), ecs.prefabEntities.end(), id) ==
                                          ecs.prefabEntities.end())
                ids.push_back(id);
        return ids;
    }
    std::vector<Made> scene() const {
        std::vector<Made> entities;
        for (unsigned id : sceneEntities()) entities.push_back(madeOf(id));
        return entities;
    }

    // The warning before Ctrl+Shift+J over the change: what keeps the edits,
    // or what must change before any save does. A change that keeps the
    // scene from starting at all (a player spawner, the entity running the
    // screen or one its script finds, named like a template; the splash
    // scene's round manager no longer persistent) is told first instead,
    // naming the file and what it lacks, and no save.
    void expectWarning(Outcome outcome, const std::string& entity, const std::string& trace) {
        EXPECT_FALSE(editor->readyToHide()) << trace;
        if (editor->statusLine().rfind("Unsaved edits to ", 0) != 0) {
            EXPECT_EQ(editor->statusLine().rfind(scene_ + " ", 0), 0u) << trace << ": " << editor->statusLine();
            return;
        }
        const std::string keep = outcome != Outcome::Written ? "no save keeps them until " + lifted(outcome, entity)
                                 : persistentFile            ? "\"Save as\" a new name keeps them"
                                                             : "Ctrl+S keeps them";
        EXPECT_EQ(editor->statusLine(),
                  "Unsaved edits to " + scene_ + ": " + keep + ", Ctrl+Shift+J again plays without them")
            << trace;
    }
    // Saves by every route; each is written or refused as `outcome` says
    // (over the scene's own file, holding the persistent round manager, each
    // is refused for that). Returns the text written ("" when none was), left
    // in the scene's file and in a copy of another name, which becomes the
    // scene's file as "Save as" makes it.
    std::string saveEveryWay(Outcome outcome, const std::string& entity, const std::string& trace) {
        const struct {
            const char* what;
            std::function<void()> save;
            std::string path;
        } saves[] = {
            {"Ctrl+S", [this] { editor->quickSave(); }, path},
            {"Save", [this] { editor->saveScene(false); }, path},
            {"Save Everything", [this] { editor->saveScene(true); }, path},
            {"Save as its own name", [this] { editor->saveSceneAs(stem, true); }, path},
            {"Save as a new name", [this] { editor->saveSceneAs("Fresh", false); }, kFresh},
        };
        const std::string before = readFile(path);
        std::string written;
        for (const auto& save : saves) {
            testing::internal::CaptureStderr();
            save.save();
            testing::internal::GetCapturedStderr();
            std::string said = "Saved " + save.path;
            if (save.path == path && persistentFile) said = persistentRefusal(path);
            else if (outcome != Outcome::Written) said = "Not saved: " + save.path + ": " + refusal(outcome, entity);
            EXPECT_EQ(editor->statusLine(), said) << trace << ", " << save.what;
            if (said.rfind("Saved ", 0) != 0) {
                EXPECT_TRUE(readFile(path) == before) << trace << ", " << save.what << " changed the file";
                EXPECT_FALSE(fs::exists(kFresh)) << trace << ", " << save.what;
                EXPECT_EQ(editor->sceneFile, scene_) << trace << ", " << save.what;
                continue;
            }
            if (written.empty()) written = readFile(save.path);
            EXPECT_TRUE(readFile(save.path) == written) << trace << ", " << save.what << " wrote another text";
        }
        return written;
    }

    // "Save as Prefab" of the entity, refused as `outcome` says, the prefab
    // file byte for byte; "" then, else the prefab file written.
    std::string saveAsPrefab(unsigned id, Outcome outcome, const std::string& entity, const std::string& trace) {
        const std::string before = readFile(kPrefabs);
        testing::internal::CaptureStderr();
        editor->saveAsPrefab(static_cast<int>(id));
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(editor->confirmPrefabOverwrite) << trace << ": no scene entity is named like a prefab";
        if (outcome == Outcome::Written) {
            EXPECT_EQ(editor->statusLine(), "Saved prefab " + kPrefabs) << trace;
            return readFile(kPrefabs);
        }
        EXPECT_EQ(editor->statusLine(), prefabRefusal(outcome, entity)) << trace << ", Save as Prefab";
        EXPECT_TRUE(readFile(kPrefabs) == before) << trace << ", Save as Prefab changed the prefab file";
        return "";
    }
    // The template the prefab file, Loaded again, made of `name`, as Load
    // makes it (its name without the template's mark); none when there is none.
    std::vector<Made> templateOf(const std::string& name) {
        testing::internal::CaptureStderr();
        const std::string told = editor->reloadPrefabs();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, "");
        std::vector<Made> made;
        for (unsigned id : ecs.prefabEntities) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (!info || info->name != name + "PREFAB") continue;
            made.push_back(madeOf(id));
            made.back().name = name;
        }
        return made;
    }
    static Made madeOf(unsigned id) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        Made entity{info->name, info->tag, ecs.getComponentNames(id), {}};
        if (const NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id))
            for (const ScriptInstance& entry : scripts->Scripts) entity.scripts.push_back(entry.name);
        return entity;
    }

    // The splash scene Loaded, which makes the round manager every switch
    // keeps, then the scene; every file of the folder noted.
    void loadAfterTheSplash() {
        for (const auto& entry : fs::directory_iterator("bin/content"))
            if (entry.is_regular_file()) folder[entry.path().string()] = readFile(entry.path());
        ASSERT_TRUE(load("SplashScreen.json"));
        for (unsigned id : ecs.getAllEntities())
            if (!roundManager && ecs.GetComponent<BaseInfo>(id)->name == "RoundManager") roundManager = id;
        ASSERT_NE(roundManager, 0u);
        ASSERT_TRUE(load(scene_));
    }

    std::string scene_;  // the scene file's name
    std::string path;    // its path
    std::string stem;    // its name without ".json"
    std::string shipped;
    bool persistentFile = false;
    unsigned roundManager = 0;
    std::map<std::string, std::string> folder;  // every file of the folder as it was
};

TEST_P(ShippedSceneSaves, EveryEntityChangedIsWrittenWholeOrRefusedByEverySave) {
    CoutCapture out;
    ASSERT_NO_FATAL_FAILURE(loadAfterTheSplash());
    const std::vector<Made> shippedScene = scene();
    ASSERT_EQ(shippedScene.size(), support::entityNames(shipped).size() - (persistentFile ? 1 : 0));

    // Each entity in turn: named like a template, or made persistent.
    for (size_t index = 0; index < shippedScene.size(); ++index) {
        BaseInfo& info = *ecs.GetComponent<BaseInfo>(sceneEntities()[index]);
        const BaseInfo was = info;
        for (const TemplateMark& mark : kTemplateMarks) {
            info.name = mark.rename(was.name);
            const std::string trace = scene_ + ", " + was.name + ", " + mark.where;
            if (&mark == &kTemplateMarks[0]) expectWarning(Outcome::TemplateName, info.name, trace);
            EXPECT_EQ(saveEveryWay(Outcome::TemplateName, info.name, trace), "") << trace;
            saveAsPrefab(sceneEntities()[index], Outcome::TemplateName, info.name, trace);
            info.name = was.name;
        }
        info.tag = PERSISTONSCENECHANGE;
        const std::string trace = scene_ + ", " + was.name + ", Type PERSISTONSCENECHANGE";
        expectWarning(Outcome::PersistentType, was.name, trace);
        EXPECT_EQ(saveEveryWay(Outcome::PersistentType, was.name, trace), "") << trace;
        saveAsPrefab(sceneEntities()[index], Outcome::PersistentType, was.name, trace);
        info.tag = was.tag;
    }

    // Every entity given each other Type: written, and read back whole.
    for (const TypeValue& type : kTypes) {
        if (type.value == PERSISTONSCENECHANGE) continue;
        const std::string trace = scene_ + ", every entity of Type " + type.name;
        std::vector<Made> expected = scene();
        bool edited = false;
        for (unsigned id : sceneEntities()) {
            edited = edited || ecs.GetComponent<BaseInfo>(id)->tag != type.value;
            ecs.GetComponent<BaseInfo>(id)->tag = type.value;
        }
        for (Made& entity : expected) entity.type = type.value;
        if (edited) expectWarning(Outcome::Written, "", trace);
        const std::string written = saveEveryWay(Outcome::Written, "", trace);
        ASSERT_FALSE(written.empty()) << trace;
        EXPECT_TRUE(readFile(kFresh) == written) << trace;
        ASSERT_TRUE(load(persistentFile ? "Fresh.json" : scene_)) << trace;
        EXPECT_TRUE(scene() == expected) << trace << ": Load made other entities than were saved";
        fs::remove(kFresh);
        if (persistentFile) {
            ASSERT_TRUE(load(scene_));
        }
    }
    // The scene as shipped again: Ctrl+S writes the file back byte for byte.
    const std::vector<unsigned> ids = sceneEntities();
    for (size_t index = 0; index < ids.size(); ++index)
        ecs.GetComponent<BaseInfo>(ids[index])->tag = shippedScene[index].type;
    EXPECT_TRUE(scene() == shippedScene);
    if (!persistentFile) {
        editor->quickSave();
        EXPECT_EQ(editor->statusLine(), "Saved " + path);
    }
    EXPECT_TRUE(readFile(path) == shipped) << scene_ << " not written back as shipped";
    for (const auto& [file, text] : folder) EXPECT_TRUE(readFile(file) == text) << file << " changed";
}

// Each entity of each Type but PERSISTONSCENECHANGE saved as a prefab: the
// prefab file Loaded again makes its template of that Type, with its
// components and scripts. The prefab file is put back between saves, so each
// save adds one prefab to the shipped file.
TEST_P(ShippedSceneSaves, EveryEntityOfEachTypeSavedAsAPrefabLoadsBackAsItsTemplate) {
    CoutCapture out;
    ASSERT_NO_FATAL_FAILURE(loadAfterTheSplash());
    const std::string prefabs = readFile(kPrefabs);
    const std::vector<unsigned> ids = sceneEntities();
    for (unsigned id : ids) {
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        const ENTITYTYPE was = info->tag;
        for (const TypeValue& type : kTypes) {
            if (type.value == PERSISTONSCENECHANGE) continue;
            const std::string trace = scene_ + ", " + info->name + " of Type " + type.name;
            ecs.GetComponent<BaseInfo>(id)->tag = type.value;
            Made expected = madeOf(id);
            if (saveAsPrefab(id, Outcome::Written, info->name, trace).empty()) continue;
            const std::vector<Made> made = templateOf(expected.name);
            EXPECT_TRUE(made == std::vector<Made>{expected}) << trace << ": the prefab Loaded is not the entity saved";
            writeFile(kPrefabs, prefabs);
            info = ecs.GetComponent<BaseInfo>(id);
        }
        ecs.GetComponent<BaseInfo>(id)->tag = was;
    }
    EXPECT_TRUE(sceneEntities() == ids);
    EXPECT_TRUE(readFile(kPrefabs) == prefabs);
}

// The round manager given each Type, as a script or an older inspector could
// set it: no scene's entity, it is written only while it stays persistent
// (and so left out). "Save as Prefab" of it is refused whatever its Type:
// no file keeps it.
TEST_P(ShippedSceneSaves, TheRoundManagerIsNoEntityOfTheSceneWhateverItsType) {
    CoutCapture out;
    ASSERT_NO_FATAL_FAILURE(loadAfterTheSplash());
    for (const TypeValue& type : kTypes) {
        ecs.GetComponent<BaseInfo>(roundManager)->tag = type.value;
        const bool persistent = type.value == PERSISTONSCENECHANGE;
        const Outcome outcome = persistent ? Outcome::Written : Outcome::Gained;
        const std::string trace = scene_ + ", the round manager of Type " + type.name;
        if (!persistent) expectWarning(outcome, "RoundManager", trace);
        const std::string written = saveEveryWay(outcome, "RoundManager", trace);
        saveAsPrefab(roundManager, persistent ? Outcome::Persistent : Outcome::Gained, "RoundManager", trace);
        if (persistent) {
            EXPECT_TRUE(written == shipped || (persistentFile && !written.empty())) << trace;
        }
        fs::remove(kFresh);
        if (persistent) {
            ASSERT_TRUE(load(scene_));  // the scene's file again, not the copy
        }
        ecs.GetComponent<BaseInfo>(roundManager)->tag = PERSISTONSCENECHANGE;
    }
    for (const auto& [file, text] : folder) EXPECT_TRUE(readFile(file) == text) << file << " changed";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedSceneSaves, testing::ValuesIn(shippedScenes()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
}  // namespace shipped_scene_saves
