// An entity's Type in "Properties", asked for every value the way a designer
// asks it (the combo opened, an entry clicked), over every entity of every
// shipped scene the editor Loaded: the combo lists every Type but
// PERSISTONSCENECHANGE, which would make a scene entity outlive every scene
// (and vanish from the file the next save writes), and each Type listed is
// applied. The persistent round manager's Type is shown but does not open,
// no other edit copies or saves it, and a match then plays to its end screen.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/editor_world.h"
#include "game/match_world.h"
#include "support/gui_driver.h"
#include "support/scene_damage.h"
#include "support/test_files.h"

// A namespace of its own: the test programs are built in unity batches.
namespace editor_entity_type {
namespace {

using support::GuiDriver;

const ImVec2 kIdleMouse(1.0f, 700.0f);

// The Types a scene entity is offered, in the combo's order, with their values.
struct TypeEntry {
    const char* name;
    ENTITYTYPE value;
};
const TypeEntry kOffered[] = {{"MAP", MAP},   {"FIST", FIST},     {"UI", UI},
                              {"BACKGROUND", BACKGROUND}, {"FOLDER", FOLDER}, {"DEFAULT", DEFAULT}};
const char* const kPersistent = "PERSISTONSCENECHANGE";

ImGuiID typeComboId() { return GuiDriver::idIn("Properties", {"BaseInfo_tag", "Type"}); }

// The BaseInfo header of "Properties" open on the selected entity (it stays
// open from one selection to the next).
bool openBaseInfo(GuiDriver& gui) {
    if (gui.locate("Properties", typeComboId()).x >= 0.0f) return true;
    return gui.clickItem("Properties", GuiDriver::idIn("Properties", {"BaseInfo"})) &&
           gui.locate("Properties", typeComboId()).x >= 0.0f;
}

// The entries of the combo that is open, by name; an entry not among `names`
// is told as "?".
std::vector<std::string> entriesShown(GuiDriver& gui, const std::vector<std::string>& names) {
    ImGuiWindow* combo = GuiDriver::topPopup();
    std::vector<std::string> shown;
    if (!combo) return shown;
    for (ImGuiID row : gui.rowsOfTopPopup()) {
        std::string name = "?";
        for (const std::string& candidate : names)
            if (ImHashStr(candidate.c_str(), 0, combo->ID) == row) name = candidate;
        shown.push_back(name);
    }
    return shown;
}

std::vector<std::string> everyTypeName() {
    std::vector<std::string> names;
    for (const TypeEntry& entry : kOffered) names.push_back(entry.name);
    names.push_back(kPersistent);
    return names;
}

class EntityTypeCombo : public EditorWorld, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        context = GuiDriver::makeContext();
        editorVisible = true;
        gui.moveMouse(kIdleMouse);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }
    // The mouse off the windows (where the list was it would open the
    // "Add Component" menu below it), the list closed.
    void leaveTheCombo() {
        gui.moveMouse(kIdleMouse);
        gui.closePopups();
    }

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
};

TEST_P(EntityTypeCombo, EveryEntityIsOfferedEveryTypeButPersistentAndTakesEach) {
    const std::string file = GetParam();
    ASSERT_TRUE(editor->loadSceneFile(file)) << editor->statusLine();
    gui.frame();
    const std::vector<std::string> names = support::entityNames(support::readFile("bin/content/" + file));
    const std::vector<unsigned> made = madeOfTheFile();
    ASSERT_EQ(made.size(), file == "SplashScreen.json" ? names.size() - 1 : names.size());
    std::vector<std::string> offered;
    for (const TypeEntry& entry : kOffered) offered.push_back(entry.name);
    for (unsigned id : made) {
        const std::string name = ecs.GetComponent<BaseInfo>(id)->name;
        SCOPED_TRACE(name);
        editor->selectedEntity = (int)id;  // as a click on its row does
        gui.frame();
        ASSERT_TRUE(openBaseInfo(gui));
        ASSERT_TRUE(gui.clickItem("Properties", typeComboId()));
        EXPECT_EQ(entriesShown(gui, everyTypeName()), offered);
        leaveTheCombo();
        for (const TypeEntry& entry : kOffered) {
            ASSERT_TRUE(gui.clickItem("Properties", typeComboId()));
            ImGuiWindow* combo = GuiDriver::topPopup();
            ASSERT_NE(combo, nullptr);
            ASSERT_TRUE(gui.clickItem(nullptr, ImHashStr(entry.name, 0, combo->ID))) << entry.name;
            leaveTheCombo();
            EXPECT_EQ(ecs.GetComponent<BaseInfo>(id)->tag, entry.value) << entry.name;
        }
        EXPECT_TRUE(editor->undoHistory.empty()) << "a Type recorded an undo step";
    }
}

const char* const kShippedScenes[] = {"SplashScreen.json", "men2.json", "levelSelectScene.json", "credits.json",
                                      "controls.json", "options.json", "quitScene.json", "WIPmenu.json",
                                      "menuConfirm.json", "forfeitConfirm.json", "endgameScene.json",
                                      "MistyMountains.json", "ZeroHourTower.json", "PinwheelPyramid.json"};

INSTANTIATE_TEST_SUITE_P(ShippedScenes, EntityTypeCombo, testing::ValuesIn(kShippedScenes),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The persistent round manager over the splash, as the game starts it, with
// the editor shown: its Type combo does not open, so no Type is applied;
// Ctrl+D makes no copy and says why; "Save as Prefab" writes nothing;
// Delete and the row's "Delete Entity" delete nothing and say why; its
// BaseInfo cannot be removed. Then a whole keyboard match plays to its end
// screen.
class PersistentEntityEdits : public MatchWorld {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        useCopyOfShippedContent();  // a save that went through would write here
        context = GuiDriver::makeContext();
        gui.moveMouse(kIdleMouse);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        MatchWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    static unsigned roundManager() {
        const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
        return found.empty() ? NO_ENTITY : found.front();
    }

    GuiDriver gui{[this] { runFrame(kMatchFrame); }};
    ImGuiContext* context = nullptr;
};

TEST_F(PersistentEntityEdits, NoEditChangesTheRoundManagerAndAMatchPlaysToItsEnd) {
    switchScene(SceneManager::startSceneName);
    runFrame(kMatchFrame);
    const unsigned round = roundManager();
    ASSERT_NE(round, NO_ENTITY);
    ASSERT_EQ(ecs.GetComponent<BaseInfo>(round)->tag, PERSISTONSCENECHANGE);
    editorVisible = true;
    gui.frame();
    editor->selectedEntity = (int)round;  // as a click on its row does
    gui.frame();
    ASSERT_TRUE(openBaseInfo(gui));
    const size_t entities = ecs.getAllEntities().size();

    // The combo is shown, disabled: a click opens no list, and no Type is taken.
    for (const std::string& type : everyTypeName()) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(gui.clickItem("Properties", typeComboId()));
        ImGuiWindow* combo = GuiDriver::topPopup();
        EXPECT_EQ(combo, nullptr) << "the Type list opened";
        if (combo) gui.clickItem(nullptr, ImHashStr(type.c_str(), 0, combo->ID));
        gui.closePopups();
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(round)->tag, PERSISTONSCENECHANGE);
    }

    // Ctrl+D: no second round manager, and the status line says why.
    gui.moveMouse(kIdleMouse);
    testing::internal::CaptureStderr();
    gui.ctrlChord(GLFW_KEY_D);
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string why = "Not copied: \"RoundManager\" is persistent (Type PERSISTONSCENECHANGE), and a copy "
                            "would be a second one that no scene change removes";
    EXPECT_EQ(editor->statusLine(), why);
    EXPECT_EQ(printed, why + "\n");
    EXPECT_EQ(ecs.getAllEntities().size(), entities);
    EXPECT_EQ(ecs.GetEntitiesWithScript<RoundManager>(), std::vector<unsigned>{round});

    // "Save as Prefab" writes no prefab of it (every copy would be persistent).
    const std::string prefabs = support::readFile("bin/content/prefab.json");
    testing::internal::CaptureStderr();
    editor->saveAsPrefab((int)round);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
    EXPECT_EQ(editor->statusLine().rfind("Not saved: bin/content/prefab.json", 0), 0u) << editor->statusLine();
    EXPECT_TRUE(support::readFile("bin/content/prefab.json") == prefabs) << "the prefab file changed";

    // Delete, and the row's "Delete Entity", delete no round manager.
    const std::string notDeleted =
        "Not deleted: \"RoundManager\" is persistent (Type PERSISTONSCENECHANGE), and no scene change would make it "
        "again";
    testing::internal::CaptureStderr();
    gui.tapKey(GLFW_KEY_DELETE);
    gui.frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), notDeleted + "\n");
    EXPECT_TRUE(ecs.isLive(round));
    EXPECT_EQ(editor->statusLine(), notDeleted);
    ImGuiWindow* list = GuiDriver::windowStartingWith("test/Entities_");
    ASSERT_NE(list, nullptr);
    const std::vector<unsigned> all = ecs.getAllEntities();
    const int position = int(std::find(all.begin(), all.end(), round) - all.begin());
    const ImGuiID row = ImHashStr("RoundManager", 0, ImHashData(&position, sizeof(position), list->ID));
    ASSERT_TRUE(gui.clickItemIn(list, row, 1));
    testing::internal::CaptureStderr();
    const bool clicked = gui.clickInTopPopup("Delete Entity");
    gui.closePopups();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), notDeleted + "\n");
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(ecs.isLive(round));
    editor->selectedEntity = (int)round;
    gui.frame();

    // Its BaseInfo is not removed.
    ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {"BaseInfo"}), 1));
    EXPECT_FALSE(gui.clickInTopPopup("Delete Component"));
    gui.closePopups();
    ASSERT_NE(ecs.GetComponent<BaseInfo>(round), nullptr);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(round)->tag, PERSISTONSCENECHANGE);

    // A keyboard match: three rounds won by Player 2, then the end screen.
    editorVisible = false;
    startMatch(0);
    ASSERT_EQ(roundManager(), round);
    ASSERT_NO_FATAL_FAILURE(knockOutPlayer1EachRound());
    ASSERT_NE(rounds(), nullptr);
    EXPECT_EQ(rounds()->records[1].wins, 3);
    EXPECT_EQ(ecs.GetEntitiesWithScript<RoundManager>(), std::vector<unsigned>{round});
}

}  // namespace
}  // namespace editor_entity_type
