// Every screen and level the game switches to, on a copy of the shipped
// content whose file still parses but no longer holds what runs it: emptied
// to `{}`, the script's name misspelt, the script's entity removed or
// switched off (a level: its spawners, or its spawners made crate spawners;
// or its game camera).
// Reached as a player reaches it, the file is refused as one that does not
// parse: the scene shown goes on (a round that has ended gives the main
// menu), the notice and one log line name the file and what it lacks, and a
// key still answers.
#include <GLFW/glfw3.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "game/match_world.h"
#include "game/menu_scripts.h"
#include "game/pause_button_manager.h"
#include "game/screen_notice.h"
#include "support/scene_damage.h"

namespace {

using support::SceneDamage;

// Where the player asks for the screen, and what is left after the refusal.
enum class Way {
    FromMainMenu,    // a button of the main menu (or Escape there): the menu stays
    FromPauseMenu,   // a button of the pause menu: the pause menu stays over the match
    PauseMenu,       // Escape in a match: the match goes on
    EndScreen,       // the match's last round ends: the main menu comes
    FromLevelSelect, // a level's card: the level select stays
    NextRound,       // a round of the level ends: the main menu comes
};

const char* nameOf(Way way) {
    switch (way) {
        case Way::FromMainMenu: return "from the main menu";
        case Way::FromPauseMenu: return "from the pause menu";
        case Way::PauseMenu: return "by Escape in a match";
        case Way::EndScreen: return "at the match's end";
        case Way::FromLevelSelect: return "from the level select";
        case Way::NextRound: return "for the next round";
    }
    return "";
}

struct Row {
    const char* file;
    const char* script;  // what the damage takes away
    const char* entity;  // the entity running `script`; null for the player spawners
    Way way;
    std::vector<int> keys;  // from the first choice of the screen the request comes from
};

const std::vector<Row> kRows = {
    {"levelSelectScene.json", "LevelSelectScript", "LevelSelect", Way::FromMainMenu, {}},
    {"controls.json", "ControlsScript", "Controls", Way::FromMainMenu, {GLFW_KEY_DOWN}},
    {"options.json", "OptionsScript", "Options", Way::FromMainMenu, {GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
    {"credits.json", "CreditsScript", "Credits", Way::FromMainMenu, {GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
    {"quitScene.json", "QuitButtonManager", "QuitManager", Way::FromMainMenu, {GLFW_KEY_UP}},
    {"quitScene.json", "QuitButtonManager", "QuitManager", Way::FromMainMenu, {GLFW_KEY_ESCAPE}},
    {"options.json", "OptionsScript", "Options", Way::FromPauseMenu, {GLFW_KEY_DOWN}},
    {"menuConfirm.json", "MenuConfirmManager", "MenuConfirmManager", Way::FromPauseMenu, {GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
    {"controls.json", "ControlsScript", "Controls", Way::FromPauseMenu, {GLFW_KEY_RIGHT}},
    {"forfeitConfirm.json", "ForfeitConfirmManager", "ForfeitManager", Way::FromPauseMenu,
     {GLFW_KEY_RIGHT, GLFW_KEY_DOWN}},
    {"quitScene.json", "QuitButtonManager", "QuitManager", Way::FromPauseMenu,
     {GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
    {"WIPmenu.json", "PauseButtonManager", "PauseManager", Way::PauseMenu, {}},
    {"endgameScene.json", "EndgameManager", "Endgame", Way::EndScreen, {}},
    {"MistyMountains.json", "SpawnerScript", nullptr, Way::FromLevelSelect, {GLFW_KEY_LEFT}},
    {"ZeroHourTower.json", "SpawnerScript", nullptr, Way::FromLevelSelect, {}},
    {"PinwheelPyramid.json", "SpawnerScript", nullptr, Way::FromLevelSelect, {GLFW_KEY_RIGHT}},
    {"MistyMountains.json", "SpawnerScript", nullptr, Way::NextRound, {GLFW_KEY_LEFT}},
    {"ZeroHourTower.json", "SpawnerScript", nullptr, Way::NextRound, {}},
    {"PinwheelPyramid.json", "SpawnerScript", nullptr, Way::NextRound, {GLFW_KEY_RIGHT}},
    {"MistyMountains.json", "CameraController", "GameCamera", Way::FromLevelSelect, {GLFW_KEY_LEFT}},
    {"ZeroHourTower.json", "CameraController", "GameCamera", Way::FromLevelSelect, {}},
    {"PinwheelPyramid.json", "CameraController", "GameCamera", Way::FromLevelSelect, {GLFW_KEY_RIGHT}},
    {"MistyMountains.json", "CameraController", "GameCamera", Way::NextRound, {GLFW_KEY_LEFT}},
    {"ZeroHourTower.json", "CameraController", "GameCamera", Way::NextRound, {}},
    {"PinwheelPyramid.json", "CameraController", "GameCamera", Way::NextRound, {GLFW_KEY_RIGHT}},
};

// What the notice says the damaged file lacks, after its name: the entities
// as the entity list shows them.
std::string lacks(const Row& row, SceneDamage damage) {
    if (!row.entity) return "holds no player spawner";
    const std::string script = row.script;
    if (damage == SceneDamage::EntitySwitchedOff)
        return "holds no active entity with the script " + script + ": \"" + row.entity + "\" is not active";
    return "holds no entity with the script " + script;
}

class ScreenPartsRefused : public MatchWorld {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }

    template <class S>
    S* first(const char* name) {
        const std::vector<unsigned> found = ecs.GetEntitiesWithScript<S>();
        return found.empty() ? nullptr : script<S>(found.front(), name);
    }

    // Asks for the row's screen as a player does, its file written damaged
    // when the screen it is asked from is up.
    void ask(const Row& row, const std::function<void()>& damage) {
        auto keys = [&] {
            for (int key : row.keys) press(key);
        };
        switch (row.way) {
            case Way::FromMainMenu:
                damage();
                switchScene(SceneManager::startSceneName);
                runFrame(kMatchFrame);
                press(GLFW_KEY_SPACE);
                ASSERT_TRUE(reachScene("Menu")) << scene();
                runFrames(60, kMatchFrame);  // the buttons fly in
                keys();
                if (row.keys.empty() || row.keys.back() != GLFW_KEY_ESCAPE) press(GLFW_KEY_SPACE);
                break;
            case Way::FromPauseMenu:
                damage();
                startMatch(0);
                press(GLFW_KEY_ESCAPE);
                ASSERT_TRUE(reachScene("Pause")) << scene();
                keys();
                press(GLFW_KEY_SPACE);
                break;
            case Way::PauseMenu:
                damage();
                startMatch(0);
                waitForFight();
                press(GLFW_KEY_ESCAPE);
                break;
            case Way::EndScreen:
                damage();
                startMatch(0);
                waitForFight();
                debugPress(GLFW_KEY_F);
                break;
            case Way::FromLevelSelect:
                damage();
                reachLevelSelect();
                keys();
                press(GLFW_KEY_SPACE);
                break;
            case Way::NextRound:
                startMatch(row.keys.empty() ? 0 : row.keys.front());
                waitForFight();
                damage();
                debugPress(GLFW_KEY_1);
                reachScene("Menu", 3.0);  // the player's fall, a second, the round's end
                break;
        }
        runFrames(90, kMatchFrame);  // a fade out, the request refused, the fade back
    }

    // The scene shown after the refusal, and a key that answers there.
    void expectGoingOn(const Row& row) {
        switch (row.way) {
            case Way::FromMainMenu: {
                EXPECT_EQ(scene(), "Menu");
                MenuButtonManager* menu = first<MenuButtonManager>("MenuButtonManager");
                ASSERT_NE(menu, nullptr);
                const int before = menu->selected;
                press(GLFW_KEY_DOWN);
                EXPECT_EQ(menu->selected, (before + 1) % 5) << "the menu does not answer";
                break;
            }
            case Way::FromPauseMenu: {
                EXPECT_EQ(scene(), "Pause");
                const std::vector<unsigned> menu = ecs.GetEntitiesWithScript<PauseButtonManager>();
                ASSERT_EQ(menu.size(), 1u);
                EXPECT_EQ(audioManager->masterVolume, 0.3f);
                press(GLFW_KEY_ESCAPE);
                ASSERT_TRUE(reachScene("Game")) << scene();
                EXPECT_EQ(players().size(), 2u) << "the match under the pause menu is lost";
                break;
            }
            case Way::PauseMenu:
                EXPECT_EQ(scene(), "Game");
                EXPECT_TRUE(fighting());
                ASSERT_EQ(players().size(), 2u);
                debugPress(GLFW_KEY_1);
                waitForRoundEnd(0);
                EXPECT_EQ(scene(), "Game");
                break;
            case Way::EndScreen:
            case Way::NextRound:
                EXPECT_EQ(scene(), "Menu");
                EXPECT_TRUE(players().empty());
                runFrames(30, kMatchFrame);
                press(GLFW_KEY_SPACE);
                EXPECT_TRUE(reachScene("LevelSelect")) << scene();
                break;
            case Way::FromLevelSelect: {
                EXPECT_EQ(scene(), "LevelSelect");
                const std::string refused = getSceneManager()->levelName;
                press(GLFW_KEY_RIGHT);
                press(GLFW_KEY_SPACE);
                ASSERT_TRUE(reachScene("Game")) << scene();
                EXPECT_NE(getSceneManager()->levelName, refused);
                break;
            }
        }
    }

    std::map<std::string, std::string> shipped;
};

TEST_F(ScreenPartsRefused, EveryScreenAndLevelWithoutWhatRunsItIsRefusedAndAKeyStillAnswers) {
    for (const Row& row : kRows) {
        std::vector<SceneDamage> damages = {SceneDamage::Misspelt, SceneDamage::EntityRemoved,
                                            SceneDamage::EntitySwitchedOff};
        // An emptied level is told what it lacks first, its player spawners.
        if (row.script != std::string("CameraController")) damages.insert(damages.begin(), SceneDamage::Emptied);
        if (!row.entity) damages.push_back(SceneDamage::SpawnsNoPlayer);
        for (SceneDamage damage : damages) {
            SCOPED_TRACE(std::string(row.file) + " " + support::describe(damage) + ", asked for " + nameOf(row.way));
            ASSERT_TRUE(runUntil([] { return shownNotice().empty(); }, kNoticeSeconds + 1.0));
            takeStdout();
            captureStdout();
            ask(row, [&] { writeContentFile(row.file, support::damageScene(shipped.at(row.file), row.script, damage)); });
            const bool menuComes = row.way == Way::EndScreen || row.way == Way::NextRound;
            const std::string why = std::string(row.file) + " " + lacks(row, damage) +
                                    (menuComes ? "; back to the main menu" : "");
            expectNotice(why);
            const std::string log = takeStdout();
            captureStdout();
            EXPECT_NE(log.find(why + "\n"), std::string::npos) << log;
            EXPECT_EQ(log.find(why, log.find(why) + 1), std::string::npos) << "told once";
            writeContentFile(row.file, shipped.at(row.file));
            expectGoingOn(row);
        }
    }
}

}  // namespace
