// The game's reflected scripts in a scene file: an entity carrying all 15 of
// them with non-default values, and a fist whose state has no registered
// names, is written exactly as the checked-in file, loads back and clones.
#include "scene_fixture.h"

#include "game/camera_controller.h"
#include "game/confirm_dialog_scripts.h"
#include "game/level_mechanism_scripts.h"
#include "game/level_select_script.h"
#include "game/menu_scripts.h"
#include "game/pause_button_manager.h"
#include "game/player_fist.h"
#include "game/round_manager.h"
#include "game/spawner_scripts.h"
#include "game/test_scripts.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// The fifteen script names, in the order the test adds them to the entity. After loading and after
// cloning, every one of them must be present again.
const char* const kScriptNames[] = {
    "SpawnerScript",   "RoundManager",       "CameraController",   "MenuButtonManager",    "LevelSelectScript",
    "LooseBoxScript",  "SeeSawScript",       "PinwheelScript",     "ParallaxScript",       "PauseButtonManager",
    "QuitButtonManager", "MenuConfirmManager", "ForfeitConfirmManager", "ExtraTestScript", "CrownScript",
};

// Looks up the named script in the entity's script component and casts it to T. The result is null
// when the entity has no script component or the named script is not a T.
template <class T>
T* scriptOf(unsigned id, const char* name) {
    auto* scripts = ecs.GetComponent<NativeScriptComponent>(id);
    return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
}

// Every reflected field set away from its default.
void setScriptValues(unsigned id) {
    // No pointer here is checked, so this must run only after every name in kScriptNames has been
    // added to the entity.
    auto* spawner = scriptOf<SpawnerScript>(id, "SpawnerScript");
    spawner->spawnPlayer = true;
    spawner->playerIndex = 3;
    spawner->folder = 12;
    auto* rounds = scriptOf<RoundManager>(id, "RoundManager");
    rounds->currentRound = 2;
    rounds->currentLeader = 41;
    rounds->maxWins = 5;
    scriptOf<CameraController>(id, "CameraController")->defaultZoom = 0.375f;
    auto* menu = scriptOf<MenuButtonManager>(id, "MenuButtonManager");
    menu->selected = 4;
    menu->posSel1 = {1.5f, -2.0f};
    // Clearing posSel5 checks that an empty vector also survives the round trip. posSel2 is left
    // untouched and is expected back as five zeros.
    menu->posSel5 = {};
    scriptOf<LevelSelectScript>(id, "LevelSelectScript")->selected = 2;
    auto* box = scriptOf<LooseBoxScript>(id, "LooseBoxScript");
    box->selected = 0.125f;
    box->startX = 100.0f;
    box->startY = -50.5f;
    auto* seesaw = scriptOf<SeeSawScript>(id, "SeeSawScript");
    seesaw->selected = 0.25f;
    seesaw->startX = -320.0f;
    seesaw->startY = 64.0f;
    scriptOf<PinwheelScript>(id, "PinwheelScript")->selected = 0.5f;
    auto* parallax = scriptOf<ParallaxScript>(id, "ParallaxScript");
    parallax->x = 12.5f;
    parallax->y = -7.0f;
    parallax->parallax = 0.75f;
    scriptOf<PauseButtonManager>(id, "PauseButtonManager")->selected = 5;
    scriptOf<QuitButtonManager>(id, "QuitButtonManager")->selected = 1;
    scriptOf<MenuConfirmManager>(id, "MenuConfirmManager")->selected = 1;
    scriptOf<ForfeitConfirmManager>(id, "ForfeitConfirmManager")->selected = 1;
    scriptOf<ExtraTestScript>(id, "ExtraTestScript")->testInt = -17;
    scriptOf<CrownScript>(id, "CrownScript")->winner = 9;
}

void expectScriptValues(unsigned id) {
    // An ASSERT inside a void helper leaves only this helper. The calling test goes on, so the
    // field checks below are skipped for whichever entity lacks a script.
    for (const char* name : kScriptNames)
        ASSERT_NE(ecs.GetComponent<NativeScriptComponent>(id)->getScript(name), nullptr) << name;
    auto* spawner = scriptOf<SpawnerScript>(id, "SpawnerScript");
    EXPECT_TRUE(spawner->spawnPlayer);
    EXPECT_EQ(spawner->playerIndex, 3);
    EXPECT_EQ(spawner->folder, 12);
    auto* rounds = scriptOf<RoundManager>(id, "RoundManager");
    EXPECT_EQ(rounds->currentRound, 2);
    EXPECT_EQ(rounds->currentLeader, 41u);
    EXPECT_EQ(rounds->maxWins, 5);
    EXPECT_FLOAT_EQ(scriptOf<CameraController>(id, "CameraController")->defaultZoom, 0.375f);
    auto* menu = scriptOf<MenuButtonManager>(id, "MenuButtonManager");
    EXPECT_EQ(menu->selected, 4);
    EXPECT_EQ(menu->posSel1, (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(menu->posSel2, std::vector<float>(5, 0.0f));
    EXPECT_TRUE(menu->posSel5.empty());
    EXPECT_EQ(scriptOf<LevelSelectScript>(id, "LevelSelectScript")->selected, 2);
    auto* box = scriptOf<LooseBoxScript>(id, "LooseBoxScript");
    EXPECT_FLOAT_EQ(box->selected, 0.125f);
    EXPECT_FLOAT_EQ(box->startX, 100.0f);
    EXPECT_FLOAT_EQ(box->startY, -50.5f);
    auto* seesaw = scriptOf<SeeSawScript>(id, "SeeSawScript");
    EXPECT_FLOAT_EQ(seesaw->selected, 0.25f);
    EXPECT_FLOAT_EQ(seesaw->startX, -320.0f);
    EXPECT_FLOAT_EQ(seesaw->startY, 64.0f);
    EXPECT_FLOAT_EQ(scriptOf<PinwheelScript>(id, "PinwheelScript")->selected, 0.5f);
    auto* parallax = scriptOf<ParallaxScript>(id, "ParallaxScript");
    EXPECT_FLOAT_EQ(parallax->x, 12.5f);
    EXPECT_FLOAT_EQ(parallax->y, -7.0f);
    EXPECT_FLOAT_EQ(parallax->parallax, 0.75f);
    EXPECT_EQ(scriptOf<PauseButtonManager>(id, "PauseButtonManager")->selected, 5);
    EXPECT_EQ(scriptOf<QuitButtonManager>(id, "QuitButtonManager")->selected, 1);
    EXPECT_EQ(scriptOf<MenuConfirmManager>(id, "MenuConfirmManager")->selected, 1);
    EXPECT_EQ(scriptOf<ForfeitConfirmManager>(id, "ForfeitConfirmManager")->selected, 1);
    EXPECT_EQ(scriptOf<ExtraTestScript>(id, "ExtraTestScript")->testInt, -17);
    EXPECT_EQ(scriptOf<CrownScript>(id, "CrownScript")->winner, 9u);
}

// Sets the fist's fields away from their defaults, including a state that has no registered name,
// to see how such a value is written and read back.
void setFistValues(PlayerFist* fist) {
    fist->fistRange = 300.0f;
    fist->enemyKnockback = 12.5f;
    fist->fistDirection = {0.0f, -1.0f};
    fist->progress = 0.5f;
    // The saved JSON is expected to hold this state under "DEBUG: fistState" as the plain number
    // 4.
    fist->fistState = PlayerFist::Charging;  // 4, a state without a registered name
}

// Leaves out fistState, because the loaded fist comes back Ready rather than Charging. Of the
// direction, only y is checked.
void expectFistValues(const PlayerFist* fist) {
    EXPECT_FLOAT_EQ(fist->fistRange, 300.0f);
    EXPECT_FLOAT_EQ(fist->enemyKnockback, 12.5f);
    EXPECT_FLOAT_EQ(fist->fistDirection.y, -1.0f);
    EXPECT_FLOAT_EQ(fist->progress, 0.5f);
}

} // namespace

TEST_F(SceneFileTest, GameScriptsAreWrittenExactlyLoadBackAndClone) {
    const unsigned id = makeEntity("Scripted");
    for (const char* name : kScriptNames) ecs.addScript(id, name);
    setScriptValues(id);
    setFistValues(ecs.AddComponent<PlayerFist>(id));
    // The saved text must match this checked-in file byte for byte. The assert stops a missing or
    // unreadable golden file from being compared as an empty string.
    const std::string golden = readFile(support::testData("reflection", "golden_game_scripts.json"));
    ASSERT_FALSE(golden.empty());

    // -1 saves the whole scene. The returned text is the file's content, which is compared with
    // the golden file and then parsed.
    const std::string text = saveEntities("bin/content/scripts.json", -1, false, false);
    EXPECT_EQ(text, golden);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(doc["Scripted"]["Component: PlayerFist"]["DEBUG: fistState"].GetInt(), 4);

    // Destroying the saved entity first leaves the scene empty, so after loading, the one entity
    // present must be the loaded one.
    ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    // Standard output is captured because loading is expected to print nothing, not even notices
    // about the unnamed fist state.
    testing::internal::CaptureStdout();
    // Loads by the bare name, which refers to the file that was just saved under bin/content.
    const bool loaded = loadScene("scripts.json", editor.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(ecs.getAllEntities().size(), 1u);
    const unsigned back = ecs.getAllEntities()[0];
    expectScriptValues(back);
    const PlayerFist* fist = ecs.GetComponent<PlayerFist>(back);
    ASSERT_NE(fist, nullptr);
    expectFistValues(fist);
    // A state with no registered name is not restored from its number, so the fist falls back to
    // Ready.
    EXPECT_EQ(fist->fistState, PlayerFist::Ready);

    // Clones the loaded entity, not the original one. The clone must carry all 15 scripts with the
    // same values, plus the fist.
    const unsigned clone = ecs.cloneEntity(back);
    ASSERT_NE(clone, NO_ENTITY);
    EXPECT_EQ(ecs.GetComponent<NativeScriptComponent>(clone)->Scripts.size(), 15u);
    expectScriptValues(clone);
    expectFistValues(ecs.GetComponent<PlayerFist>(clone));
}
