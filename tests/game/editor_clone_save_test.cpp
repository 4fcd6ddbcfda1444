// Ctrl+D on an entity's row and Ctrl+S, over a shipped screen or level the
// editor Loaded, write what the tests' damage generator calls the entity
// written twice (support::EntityDamage::Doubled): the file as it was, then a
// copy of the entity, of the same name and body, after its last entity. So
// the rows that double an entity are the file a designer saves; where the
// game will refuse that file (the entity running the screen, a level's
// player spawner or game camera, twice), the status line says so after
// "Saved", with the reason. The splash
// is no such file: it holds the persistent round manager, and Ctrl+S saves
// over no file holding one (a hand edit alone doubles its entities).
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/editor_world.h"
#include "support/gui_driver.h"
#include "support/scene_damage.h"
#include "support/test_files.h"

// A namespace of its own: the test programs are built in unity batches.
namespace editor_clone_save {
namespace {

using support::GuiDriver;

const ImVec2 kIdleMouse(1.0f, 700.0f);

class CloneAndSave : public EditorWorld, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        useCopyOfShippedContent();
        context = GuiDriver::makeContext();
        editorVisible = true;
        gui.moveMouse(kIdleMouse);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
};

// The script that runs each screen: a file that holds it twice is one the
// game refuses (hand-written, as the screens' files are made).
const std::map<std::string, std::string> kScreenRunner = {
    {"men2.json", "MenuButtonManager"},         {"levelSelectScene.json", "LevelSelectScript"},
    {"credits.json", "CreditsScript"},          {"controls.json", "ControlsScript"},
    {"options.json", "OptionsScript"},          {"quitScene.json", "QuitButtonManager"},
    {"WIPmenu.json", "PauseButtonManager"},     {"menuConfirm.json", "MenuConfirmManager"},
    {"forfeitConfirm.json", "ForfeitConfirmManager"}, {"endgameScene.json", "EndgameManager"}};

bool runs(const std::vector<std::string>& scripts, const std::string& script) {
    return std::find(scripts.begin(), scripts.end(), script) != scripts.end();
}

// The script run twice, on the entity and its copy of the same name, as
// the notice names them.
std::string twice(const std::string& script, const std::string& entity) {
    return "holds 2 " + script + " scripts, on \"" + entity + "\" and \"" + entity + "\"";
}

// What the game will refuse of the file `file` (shipped as `shipped`) with
// `entity` written twice, after the file's name: the screen's runner, a
// level's player spawner or its game camera twice; "" for any other entity.
std::string refusedWhenDoubled(const std::string& file, const std::string& shipped, const std::string& entity) {
    const std::vector<std::string> scripts = support::scriptsOfEntity(shipped, entity);
    const auto runner = kScreenRunner.find(file);
    if (runner != kScreenRunner.end()) return runs(scripts, runner->second) ? twice(runner->second, entity) : "";
    const int slot = support::playerSpawnerSlot(shipped, entity);
    if (slot >= 0) return "has 2 player spawners for player " + std::to_string(slot + 1);
    return runs(scripts, "CameraController") ? twice("CameraController", entity) : "";
}

// The two files' entities, member by member in order, name and body.
void expectSameEntities(const std::string& written, const std::string& expected) {
    rapidjson::Document file, wanted;
    file.Parse(written.c_str());
    wanted.Parse(expected.c_str());
    ASSERT_TRUE(file.IsObject() && wanted.IsObject());
    ASSERT_EQ(file.MemberCount(), wanted.MemberCount());
    for (auto at = file.MemberBegin(), want = wanted.MemberBegin(); at != file.MemberEnd(); ++at, ++want) {
        EXPECT_STREQ(at->name.GetString(), want->name.GetString());
        EXPECT_TRUE(at->value == want->value) << "the body of " << at->name.GetString();
    }
}

TEST_P(CloneAndSave, WriteTheEntityTwiceAsTheDamageGeneratorDoes) {
    const std::string file = GetParam();
    const std::string path = "bin/content/" + file;
    const std::string shipped = support::readFile(path);
    const std::vector<std::string> names = support::entityNames(shipped);
    for (size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        ASSERT_TRUE(editor->loadSceneFile(file)) << editor->statusLine();
        gui.frame();
        const std::vector<unsigned> made = madeOfTheFile();
        ASSERT_EQ(made.size(), names.size());
        editor->selectedEntity = (int)made[index];  // as a click on its row does
        gui.ctrlChord(GLFW_KEY_D);
        ASSERT_EQ(madeOfTheFile().size(), names.size() + 1) << "no clone";
        gui.ctrlChord(GLFW_KEY_S);
        // Written all the same, and said so when the game will refuse it.
        const std::string refused = refusedWhenDoubled(file, shipped, names[index]);
        ASSERT_EQ(editor->statusLine(), "Saved " + path +
                                            (refused.empty() ? "" : ", but the game will refuse it: " + file + " " +
                                                                        refused));
        expectSameEntities(support::readFile(path),
                           support::damageEntity(shipped, names[index], support::EntityDamage::Doubled));
        writeContentFile(file, shipped);
        if (HasFatalFailure()) return;
    }
}

const char* const kSavedFiles[] = {"men2.json",       "levelSelectScene.json", "credits.json",
                                   "controls.json",   "options.json",          "quitScene.json",
                                   "WIPmenu.json",    "menuConfirm.json",      "forfeitConfirm.json",
                                   "endgameScene.json", "MistyMountains.json", "ZeroHourTower.json",
                                   "PinwheelPyramid.json"};

INSTANTIATE_TEST_SUITE_P(ShippedFiles, CloneAndSave, testing::ValuesIn(kSavedFiles),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace editor_clone_save
