// The persistent round manager's Type changed the one way left (set in its
// BaseInfo, as a script or an older inspector could; the combo does not let
// it change) while the editor holds a Loaded level: every save refuses,
// naming it, whatever the Type, with every file of the folder byte for byte,
// and the warning before Ctrl+Shift+J names no save. Its Type set back, the
// hide starts the level and a keyboard match plays to its end screen with
// that same round manager.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/match_world.h"
#include "support/gui_driver.h"
#include "support/test_files.h"

// A namespace of its own: the test programs are built in unity batches.
namespace round_manager_type_saves {
namespace {

namespace fs = std::filesystem;

const char* const kLevel = "ZeroHourTower.json";
const std::string kLevelPath = "bin/content/ZeroHourTower.json";
const std::string kFresh = "bin/content/Fresh.json";
const std::string kPrefabs = "bin/content/prefab.json";

// Every Type, by name (hand-written), the round manager's own last.
const struct {
    const char* name;
    ENTITYTYPE value;
} kTypes[] = {{"MAP", MAP},       {"FIST", FIST},       {"UI", UI},
              {"BACKGROUND", BACKGROUND}, {"FOLDER", FOLDER}, {"DEFAULT", DEFAULT},
              {"PERSISTONSCENECHANGE", PERSISTONSCENECHANGE}};

// Why a save is refused while the round manager has another Type, as the
// status line says it after "Not saved: <path>: " (hand-written).
const std::string kGained = "entity \"RoundManager\" outlives scene changes, which no file keeps, so the file would "
                            "gain it; set its Type back to PERSISTONSCENECHANGE";
const std::string kPersistentPrefab = "no entity to write (persistent entities are never saved)";

class RoundManagerTypeSaves : public MatchWorld {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
        context = support::GuiDriver::makeContext();
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        MatchWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    static unsigned roundManager() {
        const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
        return found.size() == 1 ? found.front() : NO_ENTITY;
    }
    // Every file of the content folder, by name, but the copy "Save as" a
    // new name writes.
    static std::map<std::string, std::string> folder() {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator("bin/content"))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = support::readFile(entry.path());
        files.erase(fs::path(kFresh).filename().string());
        return files;
    }

    std::map<std::string, std::string> shipped;
    ImGuiContext* context = nullptr;
};

TEST_F(RoundManagerTypeSaves, EverySaveRefusesItsTypeChangedAndAMatchThenPlaysToItsEnd) {
    switchScene(SceneManager::startSceneName);
    runFrame(kMatchFrame);
    const unsigned round = roundManager();
    ASSERT_NE(round, NO_ENTITY);
    editorVisible = true;
    runFrame(kMatchFrame);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(editor->loadSceneFile(kLevel));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(editor->statusLine(), std::string("Loaded ") + kLevel);
    runFrame(kMatchFrame);
    ASSERT_EQ(roundManager(), round);

    const struct {
        const char* what;
        std::function<void()> save;
        std::string path;
    } saves[] = {
        {"Ctrl+S", [this] { editor->quickSave(); }, kLevelPath},
        {"Save", [this] { editor->saveScene(false); }, kLevelPath},
        {"Save Everything", [this] { editor->saveScene(true); }, kLevelPath},
        {"Save as its own name", [this] { editor->saveSceneAs("ZeroHourTower", true); }, kLevelPath},
        {"Save as a new name", [this] { editor->saveSceneAs("Fresh", false); }, kFresh},
        {"Save as Prefab", [this, round] { editor->saveAsPrefab(static_cast<int>(round)); }, kPrefabs},
    };
    for (const auto& type : kTypes) {
        SCOPED_TRACE(type.name);
        ecs.GetComponent<BaseInfo>(round)->tag = type.value;
        const bool persistent = type.value == PERSISTONSCENECHANGE;
        for (const auto& save : saves) {
            testing::internal::CaptureStderr();
            save.save();
            testing::internal::GetCapturedStderr();
            std::string said = "Not saved: " + save.path + ": " + kGained;
            if (persistent) said = save.path == kPrefabs ? "Not saved: " + save.path + ": " + kPersistentPrefab
                                                         : "Saved " + save.path;
            EXPECT_EQ(editor->statusLine(), said) << save.what;
            EXPECT_TRUE(folder() == shipped) << save.what << " changed a file";
            if (!persistent) {
                EXPECT_FALSE(fs::exists(kFresh)) << save.what;
            }
        }
        if (persistent) break;
        // The warning names no save, since none keeps the edit.
        debugPress(GLFW_KEY_J);
        EXPECT_TRUE(editorVisible) << "the editor hid";
        EXPECT_EQ(editor->statusLine(), std::string("Unsaved edits to ") + kLevel +
                                            ": no save keeps them until entity \"RoundManager\" has the Type "
                                            "PERSISTONSCENECHANGE again, Ctrl+Shift+J again plays without them");
    }
    EXPECT_TRUE(support::readFile(kFresh) == shipped[kLevel]) << "the copy is not the level as shipped";
    fs::remove(kFresh);

    // Nothing left unsaved: one press hides the editor and starts the level.
    debugPress(GLFW_KEY_J);
    ASSERT_FALSE(editorVisible) << editor->statusLine();
    ASSERT_TRUE(reachScene("Game")) << scene();
    ASSERT_EQ(roundManager(), round);
    ASSERT_NO_FATAL_FAILURE(knockOutPlayer1EachRound());
    ASSERT_NE(rounds(), nullptr);
    EXPECT_EQ(rounds()->records[1].wins, 3);
    EXPECT_EQ(roundManager(), round);
    EXPECT_TRUE(folder() == shipped);
}

}  // namespace
}  // namespace round_manager_type_saves
