// The "File" and "Load" menus in a scratch content folder: what each save
// writes, the save pass, refused (too long among them) and existing "Save
// as" names, files holding a persistent entity, the scene listing (one that
// fails part-way too), a load in place of the scene, and a designer's round
// trip over a shipped level.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "ecs/transform.h"
#include "editor/gizmo.h"
#include "editor/scene_files.h"
#include "editor/scene_guard.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "physics/rigid_body.h"
#include "render/opengl_renderer.h"
#include "platform/file_name_limit.h"
#include "reflection/scene_writer.h"
#include "render/texture_registry.h"
#include "support/failing_listing.h"
#include "support/name_slips.h"

namespace {

namespace fs = std::filesystem;

class FileMenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame();
    }
    bool openMenu(const char* name) { return gui.openMainMenu(name); }
    // File > button > the popup's button.
    void fileButton(const char* button, const char* confirm) {
        ASSERT_TRUE(openMenu("File"));
        ImGuiWindow* menu = topPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(clickInTopPopup(button)) << button;
        ASSERT_NE(topPopup(), menu) << "no popup";
        if (confirm) {
            ASSERT_TRUE(clickInTopPopup(confirm)) << confirm;
        }
    }
    // File > "Save as": types the name and presses "Save".
    void saveAs(const std::string& name) {
        fileButton("Save as", nullptr);
        ASSERT_TRUE(clickInTopPopup("New File Name"));
        replaceFieldText(name);
        ASSERT_TRUE(clickInTopPopup("Save"));
    }
    // "Load" > the named scene file.
    bool loadFromMenu(const std::string& name) {
        return openMenu("Load") && clickInTopPopup(name.c_str());
    }
    static std::vector<std::string> contentFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator("bin")) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileMenuTest, SaveWritesTheSceneFileAfterTheSavePassOfActiveScripts) {
    editor->sceneFile = "level.json";
    const unsigned active = ecs.createEntity("active");
    const unsigned inactive = ecs.createEntity("inactive");
    for (unsigned e : {active, inactive}) {
        ecs.AddComponent<NativeScriptComponent>(e);
        ecs.addScript(e, "InspectorTestScript");
    }
    ecs.GetComponent<BaseInfo>(inactive)->active = false;
    const unsigned spawned = ecs.createEntity("spawnedBox");
    ecs.GetComponent<BaseInfo>(spawned)->spawned = true;
    InspectorTestScript::saves = 0;
    fileButton("Save", "Overwrite");
    EXPECT_EQ(InspectorTestScript::saves, 1);
    EXPECT_EQ(editor->fileMenuNotice(), "Saved bin/content/level.json");
    const std::string text = readFile("bin/content/level.json");
    EXPECT_NE(text.find("\"active\""), std::string::npos);
    EXPECT_EQ(text.find("spawnedBox"), std::string::npos);
    closePopups();
    fileButton("Save Everything", "Overwrite");
    EXPECT_NE(readFile("bin/content/level.json").find("spawnedBox"), std::string::npos);
}

TEST_F(FileMenuTest, SaveAsWritesTheTypedNameAndTheNextCtrlSGoesThere) {
    editor->sceneFile = "level.json";
    writeFile("bin/content/level.json", "{}");
    ecs.createEntity("thing");
    saveAs("level2");
    EXPECT_NE(readFile("bin/content/level2.json").find("\"thing\""), std::string::npos);
    EXPECT_EQ(editor->sceneFile, "level2.json");
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/level2.json");
    closePopups();
    ecs.createEntity("later");
    ctrlChord(GLFW_KEY_S);
    EXPECT_NE(readFile("bin/content/level2.json").find("\"later\""), std::string::npos);
    EXPECT_EQ(readFile("bin/content/level.json"), "{}");
}

// Spaces typed before or after a name are dropped: " zz " writes zz.json,
// which becomes the scene's file, and typed so again it is the existing
// file, which asks first. Spaces inside a name stay.
TEST_F(FileMenuTest, SaveAsDropsTheSpacesAroundTheTypedName) {
    ecs.createEntity("thing");
    editor->sceneFile = "level.json";
    saveAs(" zz ");
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/zz.json");
    closePopups();
    EXPECT_TRUE(fs::exists("bin/content/zz.json"));
    EXPECT_FALSE(fs::exists("bin/content/ zz .json"));
    EXPECT_FALSE(fs::exists("bin/content/ zz.json"));
    EXPECT_EQ(editor->sceneFile, "zz.json");
    const std::vector<std::string> before = contentFiles();
    saveAs("  zz");
    EXPECT_EQ(editor->fileMenuNotice(), "bin/content/zz.json exists.");
    closePopups();
    EXPECT_EQ(contentFiles(), before);
    saveAs(" z z ");
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/z z.json");
    closePopups();
}

TEST_F(FileMenuTest, RefusedNamesWriteNothingAndSayWhy) {
    ecs.createEntity("thing");
    fs::create_directories("bin/content/a");
    const std::vector<std::string> before = contentFiles();
    for (const std::string name : {"", " ", "   ", "../x", "a/b", "a\\b", "..", "x..y", "prefab"}) {
        saveAs(name);
        EXPECT_EQ(contentFiles(), before) << name;
        EXPECT_FALSE(sceneNameRefusal(name).empty()) << name;
        EXPECT_EQ(editor->fileMenuNotice(), sceneNameRefusal(name)) << name;
        closePopups();
    }
    EXPECT_TRUE(sceneNameRefusal("level2").empty());
    EXPECT_EQ(sceneNameRefusal("   "), "Type a file name.");
    EXPECT_TRUE(sceneNameRefusal(" level 2 ").empty()) << "a name with blanks around letters is a name";
}

// A name is counted in bytes with ".json" against the file system's longest
// file name (255 bytes here): a letter beyond ASCII takes two to four.
TEST_F(FileMenuTest, ANameLongerThanTheFileSystemTakesIsRefused) {
    ASSERT_EQ(longestFileName("bin/content/"), 255u);
    const auto repeated = [](const std::string& letter, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += letter;
        return text;
    };
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {std::string(250, 'n'), true},
        {std::string(251, 'n'), false},
        {std::string(4000, 'n'), false},
        {repeated("\xc3\xa9", 125), true},   // e acute, two bytes: 250
        {repeated("\xc3\xa9", 126), false},  // 252
        {std::string(249, 'n') + "\xc3\xa9", false},  // 251
        {repeated("\xe2\x82\xac", 83), true},   // the euro sign, three bytes: 249
        {repeated("\xe2\x82\xac", 84), false},  // 252
        {repeated("\xf0\x9f\x99\x82", 62), true},   // a four-byte emoji: 248
        {repeated("\xf0\x9f\x99\x82", 63), false},  // 252
    };
    for (const auto& c : cases) {
        const std::string refusal = sceneNameRefusal(c.name);
        EXPECT_EQ(refusal.empty(), c.taken) << c.name.size() << " bytes: " << refusal;
        if (!c.taken) {
            EXPECT_EQ(refusal, "The name is too long: " + std::to_string(c.name.size() + 5) +
                                   " bytes with \".json\", at most 255 (accented and non-Latin letters take 2 to 4).");
        }
    }
}

// A listing of the content folder that fails part-way (a failing disk, a
// share gone away): Load offers the files read before the failure, and the
// status line says the list is not whole. A folder that cannot be listed at
// all offers none and says so.
TEST_F(FileMenuTest, ALoadListThatFailsPartWayOffersWhatWasReadAndSaysWhy) {
    for (int i = 0; i < 20; ++i) writeFile("bin/content/scene" + std::to_string(i) + ".json", "{}");
    // The entry half-way through the listing's own order fails.
    std::vector<std::string> order;
    for (const auto& entry : fs::directory_iterator("bin/content")) order.push_back(entry.path().filename().string());
    ASSERT_EQ(order.size(), 20u);
    const std::string failing = order[order.size() / 2];
    std::vector<std::string> before(order.begin(), order.begin() + order.size() / 2);
    std::sort(before.begin(), before.end());

    const support::FailingEntry failure(failing);
    std::string problem;
    std::vector<std::string> listed;
    EXPECT_NO_THROW(listed = listSceneFiles("bin/content/", &problem));
    EXPECT_EQ(listed, before);
    EXPECT_EQ(problem, "bin/content/ could not be listed whole (Input/output error)");

    EXPECT_NO_THROW(openMenu("Load"));
    ASSERT_NE(topPopup(), nullptr);
    EXPECT_EQ(editor->statusLine(), problem);
    EXPECT_GE(locate(nullptr, ImHashStr(before.front().c_str(), 0, topPopup()->ID)).x, 0.0f);
    EXPECT_LT(locate(nullptr, ImHashStr(failing.c_str(), 0, topPopup()->ID)).x, 0.0f);
    ASSERT_TRUE(clickInTopPopup(before.front().c_str()));
    EXPECT_EQ(editor->statusLine(), "Loaded " + before.front());

    EXPECT_TRUE(listSceneFiles("bin/missing/", &problem).empty());
    EXPECT_EQ(problem, "bin/missing/ could not be listed (No such file or directory)");
    EXPECT_EQ(listSceneFiles("bin/content/", &problem).size(), before.size());
}

TEST_F(FileMenuTest, ExistingNameAsksBeforeWriting) {
    writeFile("bin/content/old.json", "{}");
    ecs.createEntity("thing");
    saveAs("old");
    EXPECT_EQ(readFile("bin/content/old.json"), "{}");
    EXPECT_EQ(editor->fileMenuNotice(), "bin/content/old.json exists.");
    ASSERT_TRUE(clickInTopPopup("Overwrite"));
    EXPECT_NE(readFile("bin/content/old.json").find("\"thing\""), std::string::npos);
    EXPECT_EQ(editor->fileMenuNotice(), "Saved bin/content/old.json");
}

TEST_F(FileMenuTest, AFileThatCannotBeWrittenIsReportedNotCalledSaved) {
    editor->sceneFile = "missing/level.json";  // no such folder
    ecs.createEntity("thing");
    fileButton("Save", "Overwrite");
    EXPECT_FALSE(fs::exists("bin/content/missing"));
    EXPECT_EQ(editor->fileMenuNotice(), "Could not write bin/content/missing/level.json: No such file or directory");
}

TEST_F(FileMenuTest, ExistingNameClosedWithoutOverwriteWritesNothing) {
    writeFile("bin/content/old.json", "{}");
    ecs.createEntity("thing");
    saveAs("old");
    closePopups();
    fileButton("Save as", nullptr);
    EXPECT_LT(locate(nullptr, ImHashStr("Overwrite", 0, topPopup()->ID)).x, 0.0f);
    EXPECT_EQ(readFile("bin/content/old.json"), "{}");
}

TEST_F(FileMenuTest, NoSaveOverwritesAFileHoldingAPersistentEntity) {
    const std::string original =
        "{\"RoundManager\": {\"Component: BaseInfo\": {\"name\": \"RoundManager\", "
        "\"tag\": \"PERSISTONSCENECHANGE\"}}}";
    writeFile("bin/content/SplashScreen.json", original);
    editor->sceneFile = "SplashScreen.json";
    ecs.createEntity("thing");
    fileButton("Save", "Overwrite");
    closePopups();
    fileButton("Save Everything", "Overwrite");
    closePopups();
    saveAs("SplashScreen");
    ASSERT_TRUE(clickInTopPopup("Overwrite"));
    EXPECT_EQ(readFile("bin/content/SplashScreen.json"), original);
    EXPECT_EQ(editor->fileMenuNotice(), persistentRefusal("bin/content/SplashScreen.json"));
}

TEST_F(FileMenuTest, SceneListingTakesExactlyDotJsonSortedWithoutThePrefabFile) {
    for (const char* name : {"z.json", "a.json", "A.JSON", "b.json.bak", "c.Json", "notes.txt", "prefab.json", "m.json"})
        writeFile(std::string("bin/content/") + name, "{}");
    fs::create_directories("bin/content/folder.json");
    EXPECT_EQ(listSceneFiles("bin/content/"), (std::vector<std::string>{"a.json", "folder.json", "m.json", "z.json"}));
    EXPECT_TRUE(listSceneFiles("bin/missing/").empty());
    ASSERT_TRUE(openMenu("Load"));
    EXPECT_LT(locate(nullptr, ImHashStr("prefab.json", 0, topPopup()->ID)).x, 0.0f);
    EXPECT_GE(locate(nullptr, ImHashStr("m.json", 0, topPopup()->ID)).x, 0.0f);
}

// Ctrl+S that cannot write leaves the file as it was and says so once on
// standard error and in the status line, as the File menu's Save does in its
// popup.
TEST_F(FileMenuTest, QuickSaveThatCannotWriteSaysSoAndLeavesTheFile) {
    fs::create_directories("bin/content/folder.json");
    fs::create_directories("bin/content/locked");
    writeFile("bin/content/locked/level.json", "{}");
    fs::permissions("bin/content/locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool lockHolds = !std::ofstream("bin/content/locked/probe").is_open();  // not when run as root
    ecs.createEntity("thing");
    std::vector<std::pair<std::string, std::string>> targets = {{"missing/level.json", "No such file or directory"},
                                                                {"folder.json", "Is a directory"}};
    if (lockHolds) targets.emplace_back("locked/level.json", "Permission denied");
    for (const auto& [target, reason] : targets) {
        editor->sceneFile = target;
        testing::internal::CaptureStderr();
        ctrlChord(GLFW_KEY_S);
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::string message = "Could not write bin/content/" + target + ": " + reason;
        EXPECT_EQ(editor->statusLine(), message);
        EXPECT_EQ(printed, message + "\n");
    }
    EXPECT_TRUE(fs::is_directory("bin/content/folder.json"));
    EXPECT_FALSE(fs::exists("bin/content/missing"));
    EXPECT_EQ(readFile("bin/content/locked/level.json"), "{}");
    fs::permissions("bin/content/locked", fs::perms::owner_all);
}

// Backups a designer keeps beside a scene (".backup", ".before", ".orig01")
// survive every save of it: Ctrl+S, Save, Save Everything and Save as.
TEST_F(FileMenuTest, EverySaveKeepsTheDesignersBackupsBesideTheScene) {
    const std::vector<std::string> backups = {".backup", ".before", ".orig01"};
    for (const std::string& suffix : backups) writeFile("bin/content/ZeroHourTower.json" + suffix, "mine" + suffix);
    editor->sceneFile = "ZeroHourTower.json";
    ecs.createEntity("thing");
    const std::vector<std::pair<const char*, std::function<void()>>> saves = {
        {"Ctrl+S", [this] { ctrlChord(GLFW_KEY_S); }},
        {"Save", [this] { fileButton("Save", "Overwrite"); }},
        {"Save Everything", [this] { fileButton("Save Everything", "Overwrite"); }},
        {"Save as", [this] {
             saveAs("ZeroHourTower");
             ASSERT_TRUE(clickInTopPopup("Overwrite"));
         }},
    };
    for (const auto& [what, save] : saves) {
        writeFile("bin/content/ZeroHourTower.json", "{}");
        save();
        closePopups();
        EXPECT_NE(readFile("bin/content/ZeroHourTower.json").find("\"thing\""), std::string::npos) << what;
        for (const std::string& suffix : backups)
            EXPECT_EQ(readFile("bin/content/ZeroHourTower.json" + suffix), "mine" + suffix) << what << " " << suffix;
    }
}

TEST_F(FileMenuTest, CtrlSDuringAStartedMatchIsRefusedAndSaysHowToEditTheLevel) {
    writeFile("bin/content/level.json", "{}");
    editor->sceneFile = "level.json";
    const unsigned player = ecs.createEntity("Player1");
    ecs.AddComponent<PlayerController>(player);
    testing::internal::CaptureStderr();
    ctrlChord(GLFW_KEY_S);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("bin/content/level.json"), "{}");
    EXPECT_NE(editor->statusLine().find("started match"), std::string::npos) << editor->statusLine();
    EXPECT_NE(editor->statusLine().find("Load it from the \"Load\" menu"), std::string::npos);
    EXPECT_EQ(printed, editor->statusLine() + "\n");
    testing::internal::CaptureStderr();
    fileButton("Save", "Overwrite");
    printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("bin/content/level.json"), "{}");
    EXPECT_EQ(editor->fileMenuNotice(), editor->statusLine());
    EXPECT_EQ(printed, editor->statusLine() + "\n");
}

// A number the file cannot hold (1e39 typed into a float is infinity) refuses
// the save: Ctrl+S, "Save" and "Save Everything" keep the file, and the
// status line and the popup say what standard error says (once a save),
// entity and field.
TEST_F(FileMenuTest, RefusedSaveNamesEntityAndFieldInTheStatusLine) {
    writeFile("bin/content/level.json", "{}");
    editor->sceneFile = "level.json";
    const unsigned crate = ecs.createEntity("crate");
    ecs.AddComponent<Transform>(crate)->size.y = std::numeric_limits<float>::infinity();
    const std::string message = "Not saved: bin/content/level.json: entity \"crate\" field \"Transform.size.y\" "
                                "holds inf, a number the file cannot hold";
    ASSERT_EQ(editor->statusLine(), "");
    testing::internal::CaptureStderr();
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(editor->statusLine(), message);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n");
    for (const char* button : {"Save", "Save Everything"}) {
        testing::internal::CaptureStderr();
        fileButton(button, "Overwrite");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n") << button;
        EXPECT_EQ(editor->statusLine(), message) << button;
        EXPECT_EQ(editor->fileMenuNotice(), message) << button;
        closePopups();
    }
    EXPECT_EQ(readFile("bin/content/level.json"), "{}");
}

// An entity renamed like the persistent round manager would be written, and
// Load would then make no entity of that name and count the file damaged, so
// no save could ever write over it again: every scene save refuses it, writing
// nothing, and once renamed the scene saves and reads back whole.
TEST_F(FileMenuTest, AnEntityNamedLikeAPersistentOneIsRefusedByEverySceneSave) {
    writeFile("bin/content/level.json", "{}");
    editor->sceneFile = "level.json";
    const unsigned keeper = ecs.createEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    unloadScene();  // a scene switch keeps it, as it keeps the splash scene's round manager
    ecs.flushDestroyQueue();
    const unsigned renamed = ecs.createEntity("RoundManager");
    ecs.createEntity("platform");
    const std::vector<std::string> before = contentFiles();
    const std::string message = "Not saved: bin/content/level.json: entity \"RoundManager\" has the name of a "
                                "persistent entity, so Load would not make it; rename it";
    testing::internal::CaptureStderr();
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n");
    EXPECT_EQ(editor->statusLine(), message);
    for (const char* button : {"Save", "Save Everything"}) {
        testing::internal::CaptureStderr();
        fileButton(button, "Overwrite");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message + "\n") << button;
        EXPECT_EQ(editor->fileMenuNotice(), message) << button;
        closePopups();
    }
    saveAs("copy");
    EXPECT_EQ(editor->statusLine(), "Not saved: bin/content/copy.json: entity \"RoundManager\" has the name of a "
                                    "persistent entity, so Load would not make it; rename it");
    closePopups();
    EXPECT_EQ(contentFiles(), before);
    EXPECT_EQ(readFile("bin/content/level.json"), "{}");

    ecs.GetComponent<BaseInfo>(renamed)->name = "Scoreboard";
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/level.json");
    ASSERT_TRUE(loadFromMenu("level.json"));
    EXPECT_EQ(editor->statusLine(), "Loaded level.json");
    EXPECT_NE(ecs.findEntityByName("Scoreboard"), -1);
}

// A link in the content folder that points at itself: the file system
// cannot tell whether the name exists, nor open, read or replace it. Every
// save and the Load over it say why on the status line, nothing is thrown
// (an exception here ended the game with every unsaved edit) and nothing is
// written. The Load list still shows the folder.
TEST_F(FileMenuTest, ALinkLoopInTheContentFolderIsToldByEverySaveAndLoadNeverThrown) {
    fs::create_symlink("loop.json", "bin/content/loop.json");
    writeFile("bin/content/level.json", "{}");
    ecs.createEntity("thing");
    const std::vector<std::string> before = contentFiles();
    const std::string path = "bin/content/loop.json";
    const std::string written = "Could not write " + path + ": Too many levels of symbolic links";
    const struct {
        const char* what;
        std::function<void()> act;
        std::string said;
    } routes[] = {
        {"Save as through the menu", [this] { saveAs("loop"); }, written},
        {"Save as", [this] { EXPECT_EQ(editor->saveSceneAs("loop", false), Editor::SaveAs::NotWritten); }, written},
        {"Save as, Overwrite",
         [this] { EXPECT_EQ(editor->saveSceneAs("loop", true), Editor::SaveAs::NotWritten); }, written},
        {"Ctrl+S", [this] { ctrlChord(GLFW_KEY_S); }, written},
        {"Save", [this] { EXPECT_FALSE(editor->saveScene(false)); }, written},
        {"Save Everything", [this] { EXPECT_FALSE(editor->saveScene(true)); }, written},
        // The file Load read without parts, named another way: the two are
        // compared on disk.
        {"Ctrl+S after a Load without parts",
         [this, path] {
             editor->unreadParts = UnreadParts{fs::absolute(path).string(), 1};
             ctrlChord(GLFW_KEY_S);
             editor->unreadParts = UnreadParts{};
         },
         written},
        {"Load", [this] { EXPECT_FALSE(editor->loadSceneFile("loop.json")); },
         "Could not load loop.json: Too many levels of symbolic links"},
        {"Save as Prefab, the prefab file a loop",
         [this] {
             fs::create_symlink("prefab.json", "bin/content/prefab.json");
             editor->saveAsPrefab((int)ecs.findEntityByName("thing"));
             fs::remove("bin/content/prefab.json");
         },
         "Not saved: bin/content/prefab.json could not be read (Too many levels of symbolic links)"},
    };
    for (const auto& route : routes) {
        editor->sceneFile = "loop.json";
        CoutCapture out;
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(route.act()) << route.what;
        testing::internal::GetCapturedStderr();
        closePopups();
        EXPECT_EQ(editor->statusLine(), route.said) << route.what;
        EXPECT_EQ(contentFiles(), before) << route.what;
        EXPECT_NE(ecs.findEntityByName("thing"), -1) << route.what << ": the scene was replaced";
    }
    EXPECT_EQ(listSceneFiles("bin/content/"), (std::vector<std::string>{"level.json", "loop.json"}));
}

TEST_F(FileMenuTest, LoadReplacesTheSceneKeepsPersistentEntitiesAndReloadsPrefabs) {
    writeFile("bin/content/prefab.json", "{\"crate\": {\"Component: BaseInfo\": {\"name\": \"crate\"}}}");
    writeFile("bin/content/next.json", "{\"platform\": {\"Component: BaseInfo\": {\"name\": \"platform\"}}}");
    const unsigned keeper = ecs.createEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    const unsigned old = ecs.createEntity("old");
    editor->skipPrefabReload = false;
    editor->selectedEntity = (int)old;
    editor->pushUndo(UndoCommand{});
    frame();
    ASSERT_TRUE(openMenu("Load"));
    ASSERT_TRUE(clickInTopPopup("next.json"));
    EXPECT_TRUE(editor->undoHistory.empty());
    EXPECT_FALSE(ecs.isLive(old));
    EXPECT_TRUE(ecs.isLive(keeper));
    EXPECT_EQ(editor->selectedEntity, -1);
    EXPECT_NE(ecs.findEntityByName("platform"), -1);
    ASSERT_EQ(editor->prefabEntities.size(), 1u);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(editor->prefabEntities[0])->name, "cratePREFAB");
    EXPECT_EQ(editor->sceneFile, "next.json");
}

// A designer's session over a shipped level, in a scratch copy of the
// content folder: texture names come from the texture batch (index = place in
// the batch, no picture is loaded), the prefabs load as at start-up, and no
// game frame runs.
class RoundTripTest : public FileMenuTest {
protected:
    void SetUp() override {
        FileMenuTest::SetUp();
        useShippedContent();
    }
    static int positionOf(unsigned entity) {
        const std::vector<unsigned> all = ecs.getAllEntities();
        return (int)(std::find(all.begin(), all.end(), entity) - all.begin());
    }
    // Clicks the entity's row in the entity list.
    bool selectInList(unsigned entity) {
        ImGuiWindow* list = windowStartingWith("test/Entities_");
        if (!list) return false;
        const int position = positionOf(entity);
        const std::string& name = ecs.GetComponent<BaseInfo>(entity)->name;
        return clickItemIn(list, ImHashStr(name.c_str(), 0, ImHashData(&position, sizeof(position), list->ID)));
    }
    // The x field of the Transform's position in "Properties".
    static ImGuiID positionXId() {
        const int component = 0;
        const ImGuiID field = idIn("Properties", {"Transform_position", "position"});
        return ImHashStr("", 0, ImHashData(&component, sizeof(component), field));
    }
    static double positionX(const std::string& text, const char* entity) {
        rapidjson::Document document;
        document.Parse(text.c_str());
        if (document.HasParseError() || !document.HasMember(entity)) return -1.0;
        return document[entity]["Component: Transform"]["position"]["x"].GetDouble();
    }
    static std::string prettyText(const rapidjson::Document& document) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // Ctrl+S, File > Save, Save Everything, and "Save as" the scene's own
    // name with Overwrite: each leaves the file as `text` and the status line
    // starting with `refusal`.
    void expectEverySaveOverRefused(const std::string& file, const std::string& text, const std::string& refusal) {
        const std::string stem = fs::path(file).stem().string();
        const std::vector<std::pair<const char*, std::function<void()>>> saves = {
            {"Ctrl+S", [this] { ctrlChord(GLFW_KEY_S); }},
            {"Save", [this] { fileButton("Save", "Overwrite"); }},
            {"Save Everything", [this] { fileButton("Save Everything", "Overwrite"); }},
            {"Save as", [this, &stem] {
                 saveAs(stem);
                 ASSERT_TRUE(clickInTopPopup("Overwrite"));
             }},
        };
        for (const auto& [what, save] : saves) {
            CoutCapture out;
            testing::internal::CaptureStderr();
            save();
            closePopups();
            testing::internal::GetCapturedStderr();
            EXPECT_TRUE(readFile("bin/content/" + file) == text) << what << " wrote over " << file;
            EXPECT_EQ(editor->statusLine().rfind(refusal, 0), 0u) << what << ": " << editor->statusLine();
        }
    }
    // An empty store (with the slip's persistent namesake, when it needs
    // one) and the slip's damaged file in place of the shipped one, whose
    // text it returns.
    std::string putInPlace(const support::NameSlip& slip) {
        for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
        ecs.prefabEntities.clear();
        editor->prefabEntities.clear();
        if (!slip.persistentNamesake.empty())
            ecs.GetComponent<BaseInfo>(makeEntity(slip.persistentNamesake))->tag = PERSISTONSCENECHANGE;
        const std::string shipped = readFile("bin/content/" + slip.file);
        writeFile("bin/content/" + slip.file, slip.text);
        return shipped;
    }
};

TEST_F(RoundTripTest, LoadSaveAsDragSaveAsLoadChangesOnlyTheDraggedValue) {
    const std::string shipped = readFile("bin/content/ZeroHourTower.json");
    ASSERT_FALSE(shipped.empty());

    ASSERT_TRUE(loadFromMenu("ZeroHourTower.json"));
    EXPECT_EQ(editor->sceneFile, "ZeroHourTower.json");
    EXPECT_FALSE(editor->prefabEntities.empty());
    const int found = ecs.findEntityByName("TowerF1W");
    ASSERT_NE(found, -1);
    const unsigned platform = (unsigned)found;

    saveAs("ZeroHourTowerEdit");
    closePopups();
    const std::string edit = readFile("bin/content/ZeroHourTowerEdit.json");
    EXPECT_TRUE(edit == shipped) << "an untouched save changed the level";

    const Transform before = *ecs.GetComponent<Transform>(platform);
    ASSERT_TRUE(selectInList(platform));
    ASSERT_EQ(editor->selectedEntity, (int)platform);
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"Transform"})));
    const ImVec2 field = locate("Properties", positionXId());
    ASSERT_GE(field.x, 0.0f);
    drag(field, ImVec2(40.0f, 0.0f));
    const Transform after = *ecs.GetComponent<Transform>(platform);
    const float movedX = after.position.x;
    EXPECT_GT(movedX, before.position.x);
    EXPECT_EQ(after.position.y, before.position.y);
    EXPECT_EQ(after.size.x, before.size.x);
    EXPECT_EQ(after.size.y, before.size.y);
    EXPECT_EQ(after.rotation, before.rotation);

    saveAs("ZeroHourTowerEdit2");
    closePopups();
    const std::string edit2 = readFile("bin/content/ZeroHourTowerEdit2.json");
    const std::vector<std::string> a = lines(edit), b = lines(edit2);
    ASSERT_EQ(a.size(), b.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u) << "the saves differ in more than the dragged value";
    EXPECT_NE(b[changed[0]].find("\"x\": "), std::string::npos) << b[changed[0]];
    EXPECT_EQ(positionX(edit, "TowerF1W"), (double)before.position.x);
    EXPECT_EQ(positionX(edit2, "TowerF1W"), (double)movedX);

    ASSERT_TRUE(loadFromMenu("ZeroHourTowerEdit2.json"));
    EXPECT_EQ(editor->sceneFile, "ZeroHourTowerEdit2.json");
    const int reloaded = ecs.findEntityByName("TowerF1W");
    ASSERT_NE(reloaded, -1);
    const Transform* loaded = ecs.GetComponent<Transform>((unsigned)reloaded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->position.x, movedX);
    EXPECT_EQ(loaded->position.y, before.position.y);
}

// Every shipped scene, loaded from the menu's list and saved with Ctrl+S
// untouched, stays byte for byte what it was.
TEST_F(RoundTripTest, EveryShippedSceneLoadedAndQuickSavedStaysByteIdentical) {
    const std::vector<std::string> names = listSceneFiles("bin/content/");
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        const std::string shipped = readFile("bin/content/" + name);
        editor->loadSceneFile(name);
        EXPECT_EQ(editor->statusLine(), "Loaded " + name);
        frames(3);
        ctrlChord(GLFW_KEY_S);
        EXPECT_TRUE(readFile("bin/content/" + name) == shipped) << name << " changed by Load and Ctrl+S";
        const bool persistent = sceneFileHoldsPersistentEntity("bin/content/" + name);
        EXPECT_EQ(editor->statusLine(), persistent ? persistentRefusal("bin/content/" + name)
                                                   : "Saved bin/content/" + name);
    }
}

// MistyMountains with three slips of a hand edit: the entity "SkyLimit" is the
// string "oops", WallEast's RigidBody is [], and Floor's position is "12".
// Load leaves the three out and says so; no save writes over the file, which
// would drop them; "Save as" a new name writes what was read; a later Load of
// a file read whole lifts the refusal.
TEST_F(RoundTripTest, ALevelLoadedWithoutPartsItCouldNotReadIsNeverSavedOver) {
    rapidjson::Document level;
    level.Parse(readFile("bin/content/MistyMountains.json").c_str());
    ASSERT_TRUE(level.IsObject() && level.HasMember("SkyLimit") && level.HasMember("WallEast") &&
                level.HasMember("Floor"));
    const size_t shippedEntities = level.MemberCount();
    level["SkyLimit"].SetString("oops");
    level["WallEast"]["Component: RigidBody"].SetArray();
    level["Floor"]["Component: Transform"]["position"].SetString("12");
    const std::string damaged = prettyText(level);
    writeFile("bin/content/MistyMountains.json", damaged);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadFromMenu("MistyMountains.json"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor->statusLine(), "Loaded MistyMountains.json: 3 parts could not be read, see the log");
    // In the file's order.
    EXPECT_EQ(log,
              "Not read from bin/content/MistyMountains.json: entity \"Floor\", Transform.position: \"12\" is not "
              "an object\n"
              "Not read from bin/content/MistyMountains.json: entity \"WallEast\", RigidBody: an array is not an "
              "object\n"
              "Not read from bin/content/MistyMountains.json: entity \"SkyLimit\": \"oops\" is not an object\n");
    const unsigned wall = (unsigned)ecs.findEntityByName("WallEast");
    EXPECT_EQ(ecs.GetComponent<RigidBody>(wall), nullptr);

    expectEverySaveOverRefused("MistyMountains.json", damaged,
                               "Not saved: 3 parts of bin/content/MistyMountains.json could not be read");

    saveAs("MistyMountainsRead");
    closePopups();
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/MistyMountainsRead.json");
    rapidjson::Document copy;
    copy.Parse(readFile("bin/content/MistyMountainsRead.json").c_str());
    ASSERT_TRUE(copy.IsObject());
    EXPECT_EQ(copy.MemberCount(), shippedEntities - 1);
    EXPECT_FALSE(copy.HasMember("SkyLimit"));
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/MistyMountainsRead.json");

    ASSERT_TRUE(loadFromMenu("ZeroHourTower.json"));
    EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json");
    saveAs("MistyMountains");
    ASSERT_TRUE(clickInTopPopup("Overwrite"));
    closePopups();
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/MistyMountains.json");
}

// Every component, property and script name the shipped scenes use, misspelt
// once (a letter changed, a trailing blank), and the slips a name makes
// without a misspelling (an extra member in a vector, a texture number naming
// no texture, an empty name, a persistent entity's namesake, "PREFAB" in a
// name): Load counts the one part and names it in the log, and no save
// writes over the file.
TEST_F(RoundTripTest, EveryMisspeltNameOfTheShippedScenesIsCountedAndNoSaveWritesOverIt) {
    const std::vector<support::NameSlip> slips =
        support::shippedSceneNameSlips(fs::path(TB_SOURCE_DIR) / "bin" / "content");
    ASSERT_GE(slips.size(), 200u);
    for (const support::NameSlip& slip : slips) {
        SCOPED_TRACE(slip.file + ", " + slip.what);
        const std::string path = "bin/content/" + slip.file;
        const std::string shipped = putInPlace(slip);

        testing::internal::CaptureStderr();
        const bool listed = loadFromMenu(slip.file);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(listed);
        EXPECT_EQ(editor->statusLine(), "Loaded " + slip.file + ": 1 part could not be read, see the log");
        EXPECT_EQ(log, "Not read from " + path + ": " + slip.line + "\n");
        expectEverySaveOverRefused(slip.file, slip.text, "Not saved: 1 part of " + path + " could not be read");
        writeFile(path, shipped);
    }
}

// Each row of the same table "Save as" a new name writes what Load read, and
// that copy is the writer's own: Load reads it with nothing counted, and
// Ctrl+S over it writes it again byte for byte. The first row goes through
// the menus and keys, the others through the same calls of the editor.
TEST_F(RoundTripTest, EveryMisspeltNameSavedAsANewNameLoadsWholeAndSavesBackUnchanged) {
    const std::vector<support::NameSlip> slips =
        support::shippedSceneNameSlips(fs::path(TB_SOURCE_DIR) / "bin" / "content");
    ASSERT_GE(slips.size(), 200u);
    const std::string copy = "bin/content/Copy.json";
    bool throughTheMenus = true;
    for (const support::NameSlip& slip : slips) {
        SCOPED_TRACE(slip.file + ", " + slip.what);
        const std::string path = "bin/content/" + slip.file;
        const std::string shipped = putInPlace(slip);
        fs::remove(copy);
        const auto load = [&](const std::string& name) {
            return throughTheMenus ? loadFromMenu(name) : editor->loadSceneFile(name);
        };

        testing::internal::CaptureStderr();
        const bool damagedListed = load(slip.file);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(damagedListed);
        ASSERT_EQ(editor->statusLine(), "Loaded " + slip.file + ": 1 part could not be read, see the log");
        if (throughTheMenus) saveAs("Copy");
        else editor->saveSceneAs("Copy", false);
        closePopups();
        ASSERT_EQ(editor->statusLine().rfind("Saved " + copy, 0), 0u) << editor->statusLine();
        const std::string written = readFile(copy);

        testing::internal::CaptureStderr();
        const bool copyListed = load("Copy.json");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(copyListed);
        EXPECT_EQ(editor->statusLine(), "Loaded Copy.json");
        EXPECT_EQ(log, "");
        if (throughTheMenus) ctrlChord(GLFW_KEY_S);
        else editor->quickSave();
        // A slip that takes what runs the scene is said after "Saved".
        EXPECT_EQ(editor->statusLine().rfind("Saved " + copy, 0), 0u) << editor->statusLine();
        EXPECT_TRUE(readFile(copy) == written) << "Ctrl+S changed the copy";
        writeFile(path, shipped);
        throughTheMenus = false;
    }
}

std::string templateRefusal(const std::string& path, const std::string& entity) {
    return "Not saved: " + path + ": entity \"" + entity +
           "\" has \"PREFAB\" in its name, which marks a prefab template, so the file would lose it; rename it";
}

// Every entity of every shipped scene renamed like a template, or given each
// Type, and saved every way: shipped_scene_saves_test.cpp.

// A spawned crate named like a template: "Save Everything", which writes
// spawned entities, refuses it; Ctrl+S and Save, which leave every spawned
// entity out, lose nothing of it and write.
TEST_F(RoundTripTest, ASpawnedEntityNamedLikeATemplateRefusesOnlyTheSaveThatWritesSpawnedEntities) {
    const std::string path = "bin/content/ZeroHourTower.json";
    const std::string shipped = readFile(path);
    ASSERT_TRUE(editor->loadSceneFile("ZeroHourTower.json"));
    const unsigned crate = ecs.cloneEntity(editor->findPrefab("Box"));
    ecs.GetComponent<BaseInfo>(crate)->spawned = true;
    ecs.GetComponent<BaseInfo>(crate)->name = "BoxPREFAB2";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor->saveScene(true));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor->statusLine(), templateRefusal(path, "BoxPREFAB2"));
    EXPECT_TRUE(readFile(path) == shipped);
    editor->quickSave();
    EXPECT_EQ(editor->statusLine(), "Saved " + path);
    EXPECT_TRUE(editor->saveScene(false));
    EXPECT_TRUE(readFile(path) == shipped);
}

// The warning before a hide over unsaved edits, after each kind of refusal a
// save can meet, made on a Loaded shipped scene as a designer makes it. It
// names a save, and that save is taken and lets the next press hide; or it
// says no save keeps the edits, and every save is then refused or, written,
// leaves them out (the press still warns); or, in a started match, which no
// save writes, the press hides at once.
TEST_F(RoundTripTest, TheWarningAfterEachKindOfRefusalNamesNoSaveThatIsThenRefused) {
    const unsigned keeper = makeEntity("RoundManager");  // as the splash scene leaves it in the store
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    ecs.addScript(keeper, "RoundManager");
    rapidjson::Document misty;
    misty.Parse(readFile("bin/content/MistyMountains.json").c_str());
    misty["Floor"]["Component: Transform"]["position"].SetString("12");
    writeFile("bin/content/Unread.json", prettyText(misty));
    const auto entity = [](const char* name) { return (unsigned)ecs.findEntityByName(name); };
    const auto rename = [entity](const char* from, const char* to) {
        ecs.GetComponent<BaseInfo>(entity(from))->name = to;
    };
    const auto spawnedCrate = [this] {
        const unsigned crate = ecs.cloneEntity(editor->findPrefab("Box"));
        ecs.GetComponent<BaseInfo>(crate)->spawned = true;
        return crate;
    };
    const std::string noSave = "no save keeps them until ";
    const std::string saveAs = "\"Save as\" a new name keeps them";
    const struct {
        const char* kind;
        const char* file;
        std::function<void()> edit;
        std::string keep;  // after "Unsaved edits to <file>: "; "" for none
    } rows[] = {
        {"none (a value edited)", "ZeroHourTower.json",
         [&] { ecs.GetComponent<Transform>(entity("Sky"))->rotation = 1.0f; }, "Ctrl+S keeps them"},
        {"none (a spawned crate turned)", "ZeroHourTower.json",
         [&] { ecs.GetComponent<Transform>(spawnedCrate())->rotation = 1.0f; }, "\"Save Everything\" keeps them"},
        {"a persistent entity's name", "ZeroHourTower.json", [&] { rename("WallWest", "RoundManager"); },
         noSave + "entity \"RoundManager\" is renamed"},
        {"a template's name", "ZeroHourTower.json", [&] { rename("Floor", "FloorPREFAB"); },
         noSave + "entity \"FloorPREFAB\" is renamed"},
        {"a number no file holds", "ZeroHourTower.json",
         [&] { ecs.GetComponent<Transform>(entity("Floor"))->size.x = std::numeric_limits<float>::infinity(); },
         noSave + "field \"Transform.size.x\" of entity \"Floor\" holds a finite number"},
        {"a spawned crate's number", "ZeroHourTower.json",
         [&] { ecs.GetComponent<Transform>(spawnedCrate())->rotation = std::numeric_limits<float>::quiet_NaN(); },
         noSave + "field \"Transform.rotation\" of entity \"Box\" holds a finite number"},
        {"parts Load could not read", "Unread.json",
         [&] { ecs.GetComponent<Transform>(entity("Sky"))->rotation = 1.0f; }, saveAs},
        {"a file holding a persistent entity", "SplashScreen.json",
         [&] { ecs.GetComponent<Transform>(entity("Splash"))->rotation = 1.0f; }, saveAs},
        {"parts Load could not read and a template's name", "Unread.json", [&] { rename("Sky", "PREFABSky"); },
         noSave + "entity \"PREFABSky\" is renamed"},
        {"a started match", "ZeroHourTower.json", [&] { ecs.cloneEntity(editor->findPrefab("Player1")); }, ""},
    };
    std::map<std::string, std::string> shipped;
    for (const auto& entry : fs::directory_iterator("bin/content"))
        if (entry.is_regular_file()) shipped[entry.path().string()] = readFile(entry.path().string());
    // The saves, Save as last: a copy written becomes the scene's file.
    const std::vector<std::pair<std::string, std::function<void()>>> saves = {
        {"Ctrl+S", [this] { editor->quickSave(); }},
        {"\"Save Everything\"", [this] { editor->saveScene(true); }},
        {"Save", [this] { editor->saveScene(false); }},
        {"\"Save as\" a new name", [this] { editor->saveSceneAs("Kept", false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        CoutCapture out;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(editor->loadSceneFile(row.file));
        const std::string loaded = editor->statusLine();
        row.edit();
        const auto warning = [this, &row] {
            return "Unsaved edits to " + editor->sceneFile + ": " + row.keep +
                   ", Ctrl+Shift+J again plays without them";
        };
        EXPECT_EQ(editor->readyToHide(), row.keep.empty());
        EXPECT_EQ(editor->statusLine(), row.keep.empty() ? loaded : warning());
        for (const auto& [name, save] : saves) {
            if (row.keep.empty() || row.keep.rfind(noSave, 0) == 0) {
                save();
                if (editor->statusLine().rfind("Saved ", 0) == 0) {
                    EXPECT_FALSE(editor->readyToHide()) << name << " kept the edits";
                    EXPECT_EQ(editor->statusLine(), warning()) << name;
                } else {
                    EXPECT_EQ(editor->statusLine().rfind("Not saved", 0), 0u) << name << ": " << editor->statusLine();
                }
            } else if (row.keep == name + " keeps them") {
                save();
                EXPECT_EQ(editor->statusLine().rfind("Saved ", 0), 0u) << name << ": " << editor->statusLine();
                EXPECT_TRUE(editor->readyToHide()) << name << " left edits: " << editor->statusLine();
            }
        }
        testing::internal::GetCapturedStderr();
        for (const auto& [path, text] : shipped) writeFile(path, text);
        fs::remove("bin/content/Kept.json");
    }
}

// Leaves that differ between two JSON values, as paths.
void differences(const rapidjson::Value& a, const rapidjson::Value& b, const std::string& path,
                 std::vector<std::string>& found) {
    if (a.IsObject() && b.IsObject()) {
        for (const auto& member : a.GetObject()) {
            const std::string key = member.name.GetString();
            auto other = b.FindMember(member.name);
            if (other == b.MemberEnd()) found.push_back(path + "/" + key + " (gone)");
            else differences(member.value, other->value, path + "/" + key, found);
        }
        for (const auto& member : b.GetObject())
            if (!a.HasMember(member.name)) found.push_back(path + "/" + member.name.GetString() + " (new)");
        if (a.MemberCount() != b.MemberCount() && found.empty()) found.push_back(path + " (members)");
    } else if (a.IsArray() && b.IsArray() && a.Size() == b.Size()) {
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) differences(a[i], b[i], path + "/" + std::to_string(i), found);
    } else if (a != b) {
        found.push_back(path);
    }
}

// MistyMountains with WallEast's RigidBody under "Component: RigidBdy" and
// Floor's position under "positon", as Typos.json: Load counts both, Ctrl+S
// leaves the file, and "Save as" a new name writes what was read (WallEast
// without a body, Floor at the origin, the rest as shipped), which then loads
// whole.
TEST_F(RoundTripTest, SaveAsANewNameWritesWhatALevelWithMisspeltNamesReadAs) {
    rapidjson::Document level;
    level.Parse(readFile("bin/content/MistyMountains.json").c_str());
    ASSERT_TRUE(level.IsObject());
    rapidjson::Document shipped;
    shipped.CopyFrom(level, shipped.GetAllocator());
    level["WallEast"].FindMember("Component: RigidBody")->name.SetString("Component: RigidBdy");
    level["Floor"]["Component: Transform"].FindMember("position")->name.SetString("positon");
    const std::string typos = prettyText(level);
    writeFile("bin/content/Typos.json", typos);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadFromMenu("Typos.json"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not read from bin/content/Typos.json: entity \"Floor\", Transform: \"positon\" names no property\n"
              "Not read from bin/content/Typos.json: entity \"WallEast\": \"Component: RigidBdy\" names no component\n");
    EXPECT_EQ(editor->statusLine(), "Loaded Typos.json: 2 parts could not be read, see the log");
    ctrlChord(GLFW_KEY_S);
    EXPECT_TRUE(readFile("bin/content/Typos.json") == typos);
    EXPECT_EQ(editor->statusLine().rfind("Not saved: 2 parts of bin/content/Typos.json could not be read", 0), 0u)
        << editor->statusLine();

    saveAs("TyposRead");
    closePopups();
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/TyposRead.json");
    rapidjson::Document copy;
    copy.Parse(readFile("bin/content/TyposRead.json").c_str());
    std::vector<std::string> changed;
    differences(shipped, copy, "", changed);
    EXPECT_EQ(changed, (std::vector<std::string>{"/Floor/Component: Transform/position/x",
                                                 "/Floor/Component: Transform/position/y",
                                                 "/WallEast/Component: RigidBody (gone)"}));
    EXPECT_EQ(copy["Floor"]["Component: Transform"]["position"]["x"].GetDouble(), 0.0);
    EXPECT_EQ(copy["Floor"]["Component: Transform"]["position"]["y"].GetDouble(), 0.0);
    ASSERT_TRUE(loadFromMenu("TyposRead.json"));
    EXPECT_EQ(editor->statusLine(), "Loaded TyposRead.json");
}

TEST_F(RoundTripTest, LoadGizmoDragOfAPlatformAndCtrlSChangeOnlyItsPosition) {
    const std::string shipped = readFile("bin/content/ZeroHourTower.json");
    ASSERT_TRUE(loadFromMenu("ZeroHourTower.json"));
    EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json");
    // A platform of the tower whose gizmo lies in the picture between the
    // editor's windows.
    moveMouse(ImVec2(1.0f, 700.0f));
    unsigned platform = NO_ENTITY;
    glm::vec2 centre(0.0f);
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || info->name.rfind("TowerF", 0) != 0 || !ecs.GetComponent<Transform>(id)) continue;
        editor->selectedEntity = (int)id;
        frame();
        const Transform* t = ecs.GetComponent<Transform>(id);
        centre = gizmo::worldToScreen(glm::vec2(t->position.x, t->position.y));
        if (centre.x > 400.0f && centre.x < 800.0f && centre.y > 100.0f && centre.y < 450.0f) {
            platform = id;
            break;
        }
    }
    ASSERT_NE(platform, NO_ENTITY) << "no platform of the tower in the open picture";
    const std::string name = ecs.GetComponent<BaseInfo>(platform)->name;
    const Transform before = *ecs.GetComponent<Transform>(platform);
    drag(ImVec2(centre.x + 50.0f, centre.y), ImVec2(64.0f, 0.0f));
    ASSERT_GT(ecs.GetComponent<Transform>(platform)->position.x, before.position.x) << "the drag missed the X arrow";
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/ZeroHourTower.json");

    rapidjson::Document original, saved;
    original.Parse(shipped.c_str());
    const std::string text = readFile("bin/content/ZeroHourTower.json");
    saved.Parse(text.c_str());
    ASSERT_FALSE(original.HasParseError() || saved.HasParseError());
    std::vector<std::string> changed;
    differences(original, saved, "", changed);
    EXPECT_EQ(changed, (std::vector<std::string>{"/" + name + "/Component: Transform/position/x"}));
    EXPECT_EQ(positionX(text, name.c_str()), (double)ecs.GetComponent<Transform>(platform)->position.x);
}


// A content folder where a designer's "Save as" copies have piled up: more
// scene files than the display is tall, on several displays and font sizes.
// The scene being edited has an unsaved edit and an undo step.
struct ListDisplay {
    float width, height;
    int fontSize;
};

std::string describe(const ListDisplay& d) {
    return std::to_string((int)d.width) + "x" + std::to_string((int)d.height) + "_font" + std::to_string(d.fontSize);
}
void PrintTo(const ListDisplay& d, std::ostream* out) { *out << describe(d); }
std::string displayName(const testing::TestParamInfo<ListDisplay>& info) { return describe(info.param); }

class TallLoadListTest : public FileMenuTest, public testing::WithParamInterface<ListDisplay> {
protected:
    void SetUp() override {
        FileMenuTest::SetUp();
        ImGui::GetIO().DisplaySize = ImVec2(GetParam().width, GetParam().height);
        editor->fontSize = GetParam().fontSize;
        for (int i = 1; i <= kCopies; ++i) {
            const std::string name = copyName(i);
            writeFile("bin/content/" + name + ".json",
                      "{\"marker\": {\"Component: BaseInfo\": {\"name\": \"" + name + "\"}}}");
        }
        editor->sceneFile = "level.json";
        edited = makeEntity("edited");
        editor->pushUndo(UndoCommand{});
        frames(2);
    }
    static std::string copyName(int i) { return (i < 10 ? "Copy0" : "Copy") + std::to_string(i); }
    ImGuiWindow* bar() { return window("##MainMenuBar"); }
    ImVec2 loadOnBar() { return locateIn(bar(), ImHashStr("Load", 0, ImHashStr("##menubar", 0, bar()->ID)), true); }
    // Nothing of the Load happened: the scene, its file and its history stay.
    void expectNothingLoaded() {
        EXPECT_EQ(editor->sceneFile, "level.json");
        EXPECT_TRUE(ecs.isLive(edited));
        EXPECT_EQ(editor->undoHistory.size(), 1u);
        EXPECT_EQ(ecs.findEntityByName(copyName(1)), -1);
        EXPECT_TRUE(editor->pendingScene().empty());
    }
    static constexpr int kCopies = 80;
    unsigned edited = 0;
};

TEST_P(TallLoadListTest, OpensBelowTheBarPicksNothingOnTheOpeningClickAndScrollsToTheLast) {
    const ImVec2 load = loadOnBar();
    ASSERT_GE(load.x, 0.0f);
    gui.heldClick(load, 0.25f);
    frames(2);
    expectNothingLoaded();
    ImGuiWindow* list = topPopup();
    ASSERT_NE(list, nullptr) << "the click did not open the list";
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    EXPECT_GE(list->Pos.y, bar()->Pos.y + bar()->Size.y - 1.0f);
    EXPECT_LE(list->Pos.y + list->Size.y, display.y);

    // The wheel brings the last copy into the list, and a click loads it.
    const std::string last = copyName(kCopies) + ".json";
    const ImVec2 middle(list->Pos.x + list->Size.x / 2.0f, list->Pos.y + list->Size.y / 2.0f);
    ImVec2 at = locate(nullptr, ImHashStr(last.c_str(), 0, list->ID));
    for (int turns = 0; at.x < 0.0f && turns < 100; ++turns) {
        gui.wheel(middle, -5.0f);
        at = locate(nullptr, ImHashStr(last.c_str(), 0, list->ID));
    }
    ASSERT_GE(at.x, 0.0f) << last << " cannot be reached";
    EXPECT_LE(at.y, display.y);
    click(at);
    EXPECT_EQ(editor->sceneFile, last);
    EXPECT_NE(ecs.findEntityByName(copyName(kCopies)), -1);
    EXPECT_FALSE(ecs.isLive(edited));
}

INSTANTIATE_TEST_SUITE_P(DisplaysAndFontSizes, TallLoadListTest,
                         testing::Values(ListDisplay{1280.0f, 720.0f, 18}, ListDisplay{1280.0f, 720.0f, 30},
                                         ListDisplay{1600.0f, 900.0f, 18}, ListDisplay{1000.0f, 600.0f, 40},
                                         ListDisplay{1280.0f, 1024.0f, 24}),
                         displayName);

}  // namespace
