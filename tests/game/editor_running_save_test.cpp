// Saves from the editor over screens the game has run, in a copy of the
// shipped content: the end screen after its cards turned, the main menu during
// the title's slam, the level select, the credits, and the pause menu and a
// dialog over a match. Every save over an existing file (Ctrl+S, Save, Save
// Everything, Save as over an existing name) is refused, printed on standard
// error, and leaves every file byte for byte; Save as to a new name writes.
// A scene Loaded from the menu is saved until the editor is hidden and the
// game starts it. "Save as" a name too long for the file system is refused
// like any refused name, and the game goes on.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "ecs/ecs.h"
#include "editor/scene_files.h"
#include "game/editor_world.h"
#include "game/menu_scripts.h"
#include "game/scene_manager.h"
#include "platform/window_record.h"
#include "support/gui_driver.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::GuiDriver;

const ImVec2 kMouseOffThePicture(1.0f, 700.0f);

class RunningSaveTest : public EditorWorld {
public:
    // The running screens, reached as a player reaches them; each leaves the
    // editor hidden.
    void endScreenAfterSpace() {
        ASSERT_NO_FATAL_FAILURE(startMatch());
        developerKey(GLFW_KEY_F);  // the match ends
        runFrames(30, kEditorFrame);
        tapKey(GLFW_KEY_SPACE);  // the cards turn to the stats
        runFrames(30, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Endgame");
    }
    void menuDuringTheSlam() {
        switchScene("Menu");
        runFrames(5, kEditorFrame);
        const unsigned title = entityNamed("Title");
        ASSERT_NE(title, NO_ENTITY);
        auto* slam = script<TitleSlamScript>(title, "TitleSlamScript");
        ASSERT_NE(slam, nullptr);
        EXPECT_FALSE(slam->slammed) << "not during the slam";
    }
    void levelSelectCardEnlarged() {
        switchScene("LevelSelect");
        runFrames(10, kEditorFrame);
        tapKey(GLFW_KEY_D);  // the next card grows
        runFrames(30, kEditorFrame);
    }
    void creditsPage() {
        switchScene("Credits");
        runFrames(10, kEditorFrame);
        tapKey(GLFW_KEY_SPACE);  // the second page
        runFrames(10, kEditorFrame);
    }
    void pauseOverAMatch() {
        ASSERT_NO_FATAL_FAILURE(startMatch());
        tapKey(GLFW_KEY_ESCAPE);
        runFrames(10, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Pause");
    }
    void optionsOverThePause() {
        ASSERT_NO_FATAL_FAILURE(pauseOverAMatch());
        getSceneManager()->requestScene("Options");
        runFrames(10, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Options");
    }

protected:
    void SetUp() override {
        EditorWorld::SetUp();
        shipped = useCopyOfShippedContent();
        context = GuiDriver::makeContext();
        gui.moveMouse(kMouseOffThePicture);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    void showEditor() {
        developerKey(GLFW_KEY_J);
        ASSERT_TRUE(editorVisible);
        gui.frames(2);
    }
    void hideEditor() {
        developerKey(GLFW_KEY_J);
        ASSERT_FALSE(editorVisible);
    }
    // A match from the level select, played to "FIGHT!".
    void startMatch() {
        startFromLevelSelect("ZeroHourTower");
        runUntilFight();
        ASSERT_EQ(getSceneManager()->currentScene, "Game");
    }

    // File > the button; its popup is then the topmost.
    bool fileButton(const char* button) { return gui.openMainMenu("File") && gui.clickInTopPopup(button); }
    void fileMenuSave(const char* button) {
        EXPECT_TRUE(fileButton(button) && gui.clickInTopPopup("Overwrite")) << button;
        gui.closePopups();
    }
    // File > "Save as": the name typed, "Save", and "Overwrite" when offered.
    void saveAs(const std::string& name) {
        EXPECT_TRUE(fileButton("Save as") && gui.clickInTopPopup("New File Name"));
        gui.replaceFieldText(name);
        std::error_code unknown;  // a name too long for the file system is not there
        const bool exists = fs::exists("bin/content/" + name + ".json", unknown);
        EXPECT_TRUE(gui.clickInTopPopup("Save"));
        if (exists) {
            EXPECT_TRUE(gui.clickInTopPopup("Overwrite")) << name;
        }
        gui.closePopups();
    }

    // Every file of the content folder, by name.
    static std::map<std::string, std::string> contentNow() {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator("bin/content"))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = support::readFile(entry.path());
        return files;
    }

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
    std::map<std::string, std::string> shipped;
};

// ---- Every save over a running screen ----------------------------------------

struct RunningScreen {
    const char* name;
    void (RunningSaveTest::*reach)();  // leaves the screen running, the editor hidden
    const char* file;                  // the scene file the screen was loaded from
};

void PrintTo(const RunningScreen& screen, std::ostream* os) { *os << screen.name; }

const RunningScreen kRunningScreens[] = {
    {"EndScreenAfterSpace", &RunningSaveTest::endScreenAfterSpace, "endgameScene.json"},
    {"MenuDuringTheSlam", &RunningSaveTest::menuDuringTheSlam, "men2.json"},
    {"LevelSelectCardEnlarged", &RunningSaveTest::levelSelectCardEnlarged, "levelSelectScene.json"},
    {"Credits", &RunningSaveTest::creditsPage, "credits.json"},
    {"PauseOverAMatch", &RunningSaveTest::pauseOverAMatch, "WIPmenu.json"},
    {"OptionsOverThePause", &RunningSaveTest::optionsOverThePause, "options.json"},
};

class SaveOverARunningScreen : public RunningSaveTest, public ::testing::WithParamInterface<RunningScreen> {};

TEST_P(SaveOverARunningScreen, IsRefusedWithEveryFileKeptAndSaveAsANewNameWrites) {
    const RunningScreen& screen = GetParam();
    ASSERT_NO_FATAL_FAILURE((this->*screen.reach)());
    ASSERT_EQ(editor->sceneFile, screen.file);
    const std::string stem = fs::path(screen.file).stem().string();
    const std::string other = stem == "credits" ? "men2" : "credits";
    showEditor();

    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"Ctrl+S", [this] { gui.ctrlChord(GLFW_KEY_S); }},
        {"Save", [this] { fileMenuSave("Save"); }},
        {"Save Everything", [this] { fileMenuSave("Save Everything"); }},
        {"Save as over its own name", [this, stem] { saveAs(stem); }},
        {"Save as over another scene", [this, other] { saveAs(other); }},
    };
    for (const auto& [what, save] : refused) {
        testing::internal::CaptureStderr();
        save();
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::string& status = editor->statusLine();
        EXPECT_EQ(status.rfind("Not saved", 0), 0u) << what << ": " << status;
        EXPECT_NE(status.find("Load it from the \"Load\" menu"), std::string::npos) << what << ": " << status;
        EXPECT_NE(printed.find(status), std::string::npos) << what << " printed: " << printed;
        EXPECT_TRUE(contentNow() == shipped) << what << " changed a file";
        EXPECT_EQ(editor->sceneFile, screen.file) << what;
    }

    const bool match = !players().empty();
    saveAs("RunningCopy");
    std::map<std::string, std::string> expected = shipped;
    if (!match) expected["RunningCopy.json"] = support::readFile("bin/content/RunningCopy.json");
    EXPECT_TRUE(contentNow() == expected) << "Save as to a new name";
    if (match) {
        EXPECT_EQ(editor->statusLine().rfind("Not saved: a started match", 0), 0u) << editor->statusLine();
    } else {
        EXPECT_EQ(editor->statusLine(), "Saved bin/content/RunningCopy.json");
        EXPECT_EQ(editor->sceneFile, "RunningCopy.json");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SaveOverARunningScreen, ::testing::ValuesIn(kRunningScreens),
                         [](const ::testing::TestParamInfo<RunningScreen>& info) { return info.param.name; });

// ---- A name too long for the file system ---------------------------------------

// Over the main menu, "Save as" a name that makes a file name longer than the
// file system takes (255 bytes with ".json") is refused: the game goes on,
// the status line and standard error say why, and no file is written. The
// longest name that fits saves, and Load reads it back.
TEST_F(RunningSaveTest, SaveAsANameTooLongForTheFileSystemIsRefusedAndTheLongestSaves) {
    switchScene("Menu");
    runFrames(5, kEditorFrame);
    showEditor();
    const std::string tooLong(251, 'a');
    const std::string refusal = sceneNameRefusal(tooLong);
    EXPECT_NE(refusal.find("too long"), std::string::npos) << refusal;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(saveAs(tooLong));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refusal + "\n");
    EXPECT_EQ(editor->statusLine(), refusal);
    EXPECT_TRUE(contentNow() == shipped) << "a file was written";
    EXPECT_EQ(editor->sceneFile, "men2.json");
    gui.frames(2);  // the game goes on under the editor
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");

    const std::string longest = std::string(250, 'a') + ".json";
    EXPECT_NO_THROW(saveAs(longest.substr(0, 250)));
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/" + longest);
    std::map<std::string, std::string> expected = shipped;
    expected[longest] = support::readFile("bin/content/" + longest);
    EXPECT_TRUE(contentNow() == expected);
    EXPECT_NE(expected[longest].find("\"Title\""), std::string::npos) << "not the main menu";
    ASSERT_TRUE(gui.openMainMenu("Load") && gui.clickInTopPopup(longest.c_str()));
    gui.closePopups();
    EXPECT_EQ(editor->statusLine(), "Loaded " + longest);
    EXPECT_NE(entityNamed("Title"), NO_ENTITY);
}

// ---- A scene Loaded over a running screen --------------------------------------

// Load, an edit, Ctrl+S: written, and again after frames with the editor
// shown; once hidden, the game starts the scene and the refusal is back.
TEST_F(RunningSaveTest, ALoadedSceneIsSavedUntilTheGameStartsIt) {
    ASSERT_NO_FATAL_FAILURE(endScreenAfterSpace());
    showEditor();
    for (const char* file : {"endgameScene.json", "men2.json", "levelSelectScene.json"}) {
        const std::string path = std::string("bin/content/") + file;
        ASSERT_TRUE(gui.openMainMenu("Load") && gui.clickInTopPopup(file)) << file;
        gui.closePopups();
        ASSERT_EQ(editor->statusLine(), std::string("Loaded ") + file);
        gui.ctrlChord(GLFW_KEY_S);
        EXPECT_EQ(editor->statusLine(), "Saved " + path) << file;
        EXPECT_TRUE(support::readFile(path) == shipped[file]) << file << ": an untouched save changed it";

        // The first entity of the file with a placement.
        Transform* moved = nullptr;
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (!moved && info && info->tag != PERSISTONSCENECHANGE && !isPrefabName(info->name))
                moved = ecs.GetComponent<Transform>(id);
        }
        ASSERT_NE(moved, nullptr) << file;
        moved->position.x += 16.0f;
        for (int save = 0; save < 2; ++save) {
            gui.frames(10);
            gui.ctrlChord(GLFW_KEY_S);
            EXPECT_EQ(editor->statusLine(), "Saved " + path) << file << ", save " << save;
        }
        const std::string edited = support::readFile(path);
        EXPECT_FALSE(edited == shipped[file]) << file << ": the edit was not written";

        hideEditor();
        runFrames(10, kEditorFrame);
        showEditor();
        testing::internal::CaptureStderr();
        gui.ctrlChord(GLFW_KEY_S);
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::string& status = editor->statusLine();
        EXPECT_EQ(status.rfind("Not saved over " + path + ": \"", 0), 0u) << file << ": " << status;
        EXPECT_NE(printed.find(status), std::string::npos) << file;
        EXPECT_TRUE(support::readFile(path) == edited) << file << ": saved over once the game ran it";
    }
}

}  // namespace
