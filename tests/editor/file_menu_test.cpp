// The "File" and "Load" menus in a scratch content folder: what each save
// writes, the save pass, refused and existing "Save as" names, files holding
// a persistent entity, the scene listing and a load in place of the scene.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <thread>

#include "editor/scene_files.h"

namespace {

namespace fs = std::filesystem;

class FileMenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame();
    }
    ImGuiWindow* menuBar() { return window("##MainMenuBar"); }
    bool openMenu(const char* name) {
        ImGuiWindow* bar = menuBar();
        return bar && clickItemIn(bar, ImHashStr(name, 0, ImHashStr("##menubar", 0, bar->ID)));
    }
    // File > button > the popup's button.
    void fileButton(const char* button, const char* confirm) {
        ASSERT_TRUE(openMenu("File"));
        ImGuiWindow* menu = topPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(clickItem(nullptr, ImHashStr(button, 0, menu->ID))) << button;
        ImGuiWindow* popup = topPopup();
        ASSERT_NE(popup, menu) << "no popup";
        if (confirm) ASSERT_TRUE(clickItem(nullptr, ImHashStr(confirm, 0, popup->ID))) << confirm;
    }
    // File > "Save as": types the name and presses "Save".
    void saveAs(const std::string& name) {
        fileButton("Save as", nullptr);
        ImGuiWindow* popup = topPopup();
        ASSERT_TRUE(clickItem(nullptr, ImHashStr("New File Name", 0, popup->ID)));
        setModifiers(true, false);
        tapKey(GLFW_KEY_A);
        setModifiers(false, false);
        tapKey(GLFW_KEY_BACKSPACE);
        type(name);
        ASSERT_TRUE(clickItem(nullptr, ImHashStr("Save", 0, popup->ID)));
    }
    void closePopups() {
        if (GImGui->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
        frame();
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
    const std::string text = readFile("bin/content/level.json");
    EXPECT_NE(text.find("\"active\""), std::string::npos);
    EXPECT_EQ(text.find("spawnedBox"), std::string::npos);
    closePopups();
    fileButton("Save Everything", "Overwrite");
    EXPECT_NE(readFile("bin/content/level.json").find("spawnedBox"), std::string::npos);
}

TEST_F(FileMenuTest, SaveAsWritesTheTypedNameAndKeepsTheSceneFile) {
    editor->sceneFile = "level.json";
    ecs.createEntity("thing");
    saveAs("level2");
    EXPECT_NE(readFile("bin/content/level2.json").find("\"thing\""), std::string::npos);
    EXPECT_EQ(editor->sceneFile, "level.json");
}

TEST_F(FileMenuTest, RefusedNamesWriteNothingAndSayWhy) {
    ecs.createEntity("thing");
    fs::create_directories("bin/content/a");
    const std::vector<std::string> before = contentFiles();
    for (const std::string name : {"", "../x", "a/b", "a\\b", "..", "x..y", "prefab"}) {
        saveAs(name);
        EXPECT_EQ(contentFiles(), before) << name;
        EXPECT_FALSE(sceneNameRefusal(name).empty()) << name;
        closePopups();
    }
    EXPECT_TRUE(sceneNameRefusal("level2").empty());
}

TEST_F(FileMenuTest, ExistingNameAsksBeforeWriting) {
    writeFile("bin/content/old.json", "{}");
    ecs.createEntity("thing");
    saveAs("old");
    EXPECT_EQ(readFile("bin/content/old.json"), "{}");
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Overwrite", 0, topPopup()->ID)));
    EXPECT_NE(readFile("bin/content/old.json").find("\"thing\""), std::string::npos);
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
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Overwrite", 0, topPopup()->ID)));
    EXPECT_EQ(readFile("bin/content/SplashScreen.json"), original);
}

TEST_F(FileMenuTest, SceneListingTakesExactlyDotJson) {
    for (const char* name : {"a.json", "A.JSON", "b.json.bak", "c.Json", "notes.txt"}) writeFile(std::string("bin/content/") + name, "{}");
    fs::create_directories("bin/content/folder.json");
    std::vector<std::string> names = listSceneFiles("bin/content/");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.json", "folder.json"}));
    EXPECT_TRUE(listSceneFiles("bin/missing/").empty());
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
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("next.json", 0, topPopup()->ID)));
    EXPECT_TRUE(editor->undoHistory.empty());
    EXPECT_FALSE(ecs.isLive(old));
    EXPECT_TRUE(ecs.isLive(keeper));
    EXPECT_EQ(editor->selectedEntity, -1);
    EXPECT_NE(ecs.findEntityByName("platform"), -1);
    ASSERT_EQ(editor->prefabEntities.size(), 1u);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(editor->prefabEntities[0])->name, "cratePREFAB");
    EXPECT_EQ(editor->sceneFile, "next.json");
}

}  // namespace
