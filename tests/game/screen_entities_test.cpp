// Every entity of every shipped screen file, taken out or renamed with two
// letters swapped (one click and a save in the editor, or a hand edit), the
// screen then reached as a player reaches it, with real keys: from the main
// menu, from the pause menu of a match, by Escape in a match, after a match,
// and the splash and the main menu at start-up. The rows are read from the
// shipped files, so a new entity in one is a new row.
//
// Whatever the file lacks, the player is never left on a screen no key
// leaves: either the file is refused (the notice and one log line name the
// file and what it lacks, and the screen the request came from goes on and
// answers a key; at start-up, the one line the program stops with), or the
// screen comes and serves: a key answers and its way out works.
//
// A file the switch does not look into can still reach a screen's script:
// the editor's Load, then Ctrl+Shift+J plays it as itself. Without an entity
// the script looks up, it says so at most once, and the screen's way out
// still works.
#include <GLFW/glfw3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/content_folder.h"
#include "audio/audio_manager.h"
#include "game/confirm_dialog_scripts.h"
#include "game/endgame_manager.h"
#include "game/level_select_script.h"
#include "game/match_world.h"
#include "game/menu_scripts.h"
#include "game/options_script.h"
#include "game/pause_button_manager.h"
#include "game/screen_notice.h"
#include "game/screen_scripts.h"
#include "game/script_lookup.h"
#include "reflection/prefabs.h"
#include "support/output_capture.h"
#include "support/scene_damage.h"
#include "support/test_files.h"

// A namespace of its own: the test programs are built in unity batches.
namespace screen_entities {
namespace {

namespace fs = std::filesystem;
using support::EntityDamage;

constexpr int kNoState = INT_MIN;

// A screen as the player meets it: the scene it is shown as, a key it
// answers with what that key changes, and its way out.
struct Screen {
    const char* file;
    const char* scene;
    int answerKey;
    std::function<int()> state;  // null: the answer is the way out itself
};

template <class S>
int stateOf(const char* script, int S::* field) {
    S* found = firstScriptOf<S>(script);
    return found ? found->*field : kNoState;
}

const Screen kScreens[] = {
    {"levelSelectScene.json", "LevelSelect", GLFW_KEY_RIGHT,
     [] { return stateOf<LevelSelectScript>("LevelSelectScript", &LevelSelectScript::selected); }},
    {"controls.json", "Controls", GLFW_KEY_ESCAPE, nullptr},
    {"options.json", "Options", GLFW_KEY_DOWN,
     [] { return stateOf<OptionsScript>("OptionsScript", &OptionsScript::selectedRow); }},
    {"credits.json", "Credits", GLFW_KEY_SPACE,
     [] { return stateOf<CreditsScript>("CreditsScript", &CreditsScript::page); }},
    {"quitScene.json", "Quit", GLFW_KEY_DOWN,
     [] { return stateOf<QuitButtonManager>("QuitButtonManager", &QuitButtonManager::selected); }},
    {"menuConfirm.json", "MenuConfirm", GLFW_KEY_DOWN,
     [] { return stateOf<MenuConfirmManager>("MenuConfirmManager", &MenuConfirmManager::selected); }},
    {"forfeitConfirm.json", "ForfeitConfirm", GLFW_KEY_DOWN,
     [] { return stateOf<ForfeitConfirmManager>("ForfeitConfirmManager", &ForfeitConfirmManager::selected); }},
    {"WIPmenu.json", "Pause", GLFW_KEY_DOWN,
     [] { return stateOf<PauseButtonManager>("PauseButtonManager", &PauseButtonManager::selected); }},
    {"endgameScene.json", "Endgame", GLFW_KEY_SPACE,
     [] {
         EndgameManager* end = firstScriptOf<EndgameManager>("EndgameManager");
         return end ? static_cast<int>(end->viewState[0]) : kNoState;
     }},
    {"men2.json", "Menu", GLFW_KEY_DOWN,
     [] { return stateOf<MenuButtonManager>("MenuButtonManager", &MenuButtonManager::selected); }},
};

const Screen& screenOf(const std::string& file) {
    for (const Screen& screen : kScreens)
        if (file == screen.file) return screen;
    ADD_FAILURE() << "no screen for " << file;
    return kScreens[0];
}

// One entity of a file, damaged one way.
struct Row {
    std::string file;
    std::string entity;
    EntityDamage damage;
};

std::string describe(const Row& row) {
    return row.file + ": " + row.entity + " " + support::describe(row.damage);
}

// How a line is told of a file lacking what the row took: its entity's name,
// or (the entity that runs the screen) a script it ran.
bool namesWhatWasTaken(const std::string& told, const std::string& lead, const std::vector<std::string>& taken) {
    for (const std::string& name : taken)
        if (told == lead + name || told == lead + "persistent " + name) return true;
    return false;
}

// The buttons of the main menu, of the pause menu, and the keys that reach
// each from the first one.
const std::map<std::string, int> kMenuButton = {{"levelSelectScene.json", 0}, {"controls.json", 1},
                                                {"options.json", 2},           {"credits.json", 3},
                                                {"quitScene.json", 4}};
const std::map<std::string, std::vector<int>> kPauseButtonKeys = {
    {"options.json", {GLFW_KEY_DOWN}},
    {"menuConfirm.json", {GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
    {"controls.json", {GLFW_KEY_RIGHT}},
    {"forfeitConfirm.json", {GLFW_KEY_RIGHT, GLFW_KEY_DOWN}},
    {"quitScene.json", {GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_DOWN}},
};

class ScreenEntities : public MatchWorld {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }

    // Every entity of the files, each damage in turn (so two rows in a row
    // never tell the same).
    std::vector<Row> rowsOf(const std::vector<std::string>& files) {
        std::vector<Row> rows;
        for (EntityDamage damage : {EntityDamage::Removed, EntityDamage::NameMisspelt})
            for (const std::string& file : files)
                for (const std::string& entity : support::entityNames(shipped.at(file)))
                    rows.push_back({file, entity, damage});
        return rows;
    }
    void damage(const Row& row) {
        writeContentFile(row.file, support::damageEntity(shipped.at(row.file), row.entity, row.damage));
    }
    void repair(const Row& row) { writeContentFile(row.file, shipped.at(row.file)); }
    std::vector<std::string> taken(const Row& row) {
        std::vector<std::string> names = support::scriptsOfEntity(shipped.at(row.file), row.entity);
        names.push_back(row.entity);
        return names;
    }

    // Begins a row: the log from here on, no notice up.
    void begin() {
        showNotice("");
        takeStdout();
        captureStdout();
    }
    // After the request: true when the file was refused, its notice naming
    // it and what the row took (followed by `after`), told once in the log.
    bool refused(const Row& row, const std::string& after = "") {
        const std::string notice = shownNotice();
        if (notice.empty()) return false;
        const std::string lead = row.file + " holds no ";
        const size_t cut = notice.size() >= after.size() ? notice.size() - after.size() : 0;
        EXPECT_EQ(notice.substr(cut), after) << notice;
        EXPECT_TRUE(namesWhatWasTaken(notice.substr(0, cut), lead, taken(row))) << notice;
        expectNotice(notice);
        const std::string log = takeStdout();
        captureStdout();
        EXPECT_NE(log.find(notice + "\n"), std::string::npos) << log;
        EXPECT_EQ(log.find(notice, log.find(notice) + 1), std::string::npos) << "told more than once: " << log;
        return true;
    }
    // The screen is shown and answers its key.
    void expectServing(const Screen& screen) {
        ASSERT_EQ(scene(), screen.scene);
        if (!screen.state) return;
        const int before = screen.state();
        ASSERT_NE(before, kNoState) << "the screen's script is not running";
        press(screen.answerKey);
        EXPECT_NE(screen.state(), before) << screen.scene << " does not answer";
    }
    // The screen's way out, back to `to`.
    void leave(const std::string& to) {
        press(GLFW_KEY_ESCAPE);
        EXPECT_TRUE(reachScene(to)) << "no way out: still " << scene();
    }
    // A request's answer: the notice, or the scene asked for.
    void awaitAnswer(const std::string& asked) {
        runUntil([&] { return !shownNotice().empty() || scene() == asked; }, 3.0);
        runFrame(kMatchFrame);
    }

    void reachMenu() {
        switchScene(SceneManager::startSceneName);
        runFrame(kMatchFrame);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Menu")) << scene();
    }
    MenuButtonManager* menu() { return firstScriptOf<MenuButtonManager>("MenuButtonManager"); }
    void chooseMenuButton(int button) {
        for (int i = 0; i < 5 && menu() && menu()->selected != button; ++i) press(GLFW_KEY_DOWN);
        ASSERT_TRUE(menu() && menu()->selected == button);
    }
    // The main menu that went on answers a key.
    void expectMenuAnswers() {
        ASSERT_EQ(scene(), "Menu");
        const int before = menu() ? menu()->selected : kNoState;
        press(GLFW_KEY_DOWN);
        EXPECT_EQ(menu() ? menu()->selected : kNoState, (before + 1) % 5) << "the menu does not answer";
    }
    // The pause menu that went on answers a key: across to the other column.
    void expectPauseMenuAnswers() {
        ASSERT_EQ(scene(), "Pause");
        PauseButtonManager* pause = firstScriptOf<PauseButtonManager>("PauseButtonManager");
        ASSERT_NE(pause, nullptr);
        const int before = pause->selected;
        press(before < 3 ? GLFW_KEY_RIGHT : GLFW_KEY_LEFT);
        EXPECT_NE(pause->selected, before) << "the pause menu does not answer";
    }
    // From the main menu into a match of the first level.
    void playFromMenu() {
        chooseMenuButton(0);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("LevelSelect")) << scene();
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Game")) << scene();
    }

    std::map<std::string, std::string> shipped;
};

TEST_F(ScreenEntities, ScreensOfTheMainMenuAreRefusedOrServe) {
    reachMenu();
    for (const Row& row : rowsOf({"levelSelectScene.json", "controls.json", "options.json", "credits.json",
                                  "quitScene.json"})) {
        SCOPED_TRACE(describe(row));
        const Screen& screen = screenOf(row.file);
        begin();
        damage(row);
        chooseMenuButton(kMenuButton.at(row.file));
        press(GLFW_KEY_SPACE);
        awaitAnswer(screen.scene);
        if (refused(row)) {
            expectMenuAnswers();
        } else {
            expectServing(screen);
            leave("Menu");
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

TEST_F(ScreenEntities, ThePauseMenuAndItsScreensAreRefusedOrServe) {
    startMatch(0);
    for (const Row& row : rowsOf({"WIPmenu.json"})) {
        SCOPED_TRACE(describe(row));
        begin();
        damage(row);
        press(GLFW_KEY_ESCAPE);
        awaitAnswer("Pause");
        if (refused(row)) {
            EXPECT_EQ(scene(), "Game");
        } else {
            expectServing(screenOf(row.file));
            leave("Game");
        }
        EXPECT_EQ(players().size(), 2u) << "the match is lost";
        repair(row);
        if (HasFatalFailure()) return;
    }
    for (const Row& row : rowsOf({"options.json", "menuConfirm.json", "controls.json", "forfeitConfirm.json",
                                  "quitScene.json"})) {
        SCOPED_TRACE(describe(row));
        const Screen& screen = screenOf(row.file);
        begin();
        press(GLFW_KEY_ESCAPE);
        ASSERT_TRUE(reachScene("Pause")) << scene();
        damage(row);
        for (int key : kPauseButtonKeys.at(row.file)) press(key);
        press(GLFW_KEY_SPACE);
        awaitAnswer(screen.scene);
        if (refused(row)) {
            expectPauseMenuAnswers();
        } else {
            expectServing(screen);
            leave("Pause");
        }
        EXPECT_EQ(audioManager->masterVolume, 0.3f);
        leave("Game");
        EXPECT_EQ(players().size(), 2u) << "the match under the pause menu is lost";
        repair(row);
        if (HasFatalFailure()) return;
    }
}

// The end screen, after a match ended (Ctrl+Shift+F): each row is a match of
// its own, started from the main menu with the keys.
class EndScreenEntities : public ScreenEntities, public testing::WithParamInterface<EntityDamage> {};

TEST_P(EndScreenEntities, TheEndScreenIsRefusedOrServes) {
    reachMenu();
    const std::string file = "endgameScene.json";
    for (const std::string& entity : support::entityNames(shipped.at(file))) {
        const Row row{file, entity, GetParam()};
        SCOPED_TRACE(describe(row));
        begin();
        damage(row);
        playFromMenu();
        debugPress(GLFW_KEY_F);
        awaitAnswer("Endgame");
        if (refused(row, "; back to the main menu")) {
            EXPECT_EQ(scene(), "Menu");
            EXPECT_TRUE(players().empty());
            expectMenuAnswers();
        } else {
            expectServing(screenOf(file));
            leave("Menu");
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, EndScreenEntities,
                         testing::Values(EntityDamage::Removed, EntityDamage::NameMisspelt),
                         [](const testing::TestParamInfo<EntityDamage>& info) {
                             return info.param == EntityDamage::Removed ? "Removed" : "NameMisspelt";
                         });

// The splash and the main menu at start-up: the start-up's look at the
// content folder stops the program with one line, or the game starts and
// both serve.
TEST_F(ScreenEntities, TheStartScreensAreRefusedAtStartUpOrServe) {
    writeContentFile("textures/texturebatch.json",
                     support::readFile(fs::path(TB_SOURCE_DIR) / "bin/content/textures/texturebatch.json"));
    const std::map<std::string, std::string> what = {{"SplashScreen.json", "start scene"}, {"men2.json", "main menu"}};
    ASSERT_EQ(contentFolderProblemLine(), "") << "the shipped content serves";
    for (const Row& row : rowsOf({"SplashScreen.json", "men2.json"})) {
        SCOPED_TRACE(describe(row));
        damage(row);
        const std::string line = contentFolderProblemLine();
        if (!line.empty()) {
            const std::string lead = "The game's content folder \"" + fs::absolute("bin/content").string() +
                                     "\" holds a " + what.at(row.file) + " \"" + row.file + "\" that holds no ";
            EXPECT_TRUE(namesWhatWasTaken(line, lead, taken(row))) << line;
        } else {
            clearStore();  // a program of its own
            ASSERT_TRUE(loadPrefabs(editor.get()));
            reachMenu();
            const Screen& menuScreen = screenOf("men2.json");
            expectServing(menuScreen);
            chooseMenuButton(0);
            press(GLFW_KEY_SPACE);
            EXPECT_TRUE(reachScene("LevelSelect")) << "the menu has no way on";
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

// The screens whose scripts look entities up by name, Loaded in the editor
// without one of the file's other entities and played as themselves: a
// second of the screen says nothing twice, and Escape leads out.
TEST_F(ScreenEntities, AScreenLoadedInTheEditorWithoutAnEntityStillLeads) {
    const std::map<std::string, std::string> wayOut = {{"levelSelectScene.json", "Menu"},
                                                       {"options.json", "Menu"},
                                                       {"endgameScene.json", "Menu"},
                                                       {"men2.json", "Quit"}};
    reachMenu();
    for (const auto& [file, leadsTo] : wayOut) {
        for (const std::string& entity : support::entityNames(shipped.at(file))) {
            const Row row{file, entity, EntityDamage::Removed};
            if (!support::scriptsOfEntity(shipped.at(file), entity).empty()) continue;  // the screen's own
            SCOPED_TRACE(describe(row));
            if (scene() != "Menu") switchScene("Menu");
            debugPress(GLFW_KEY_J);
            ASSERT_TRUE(editorVisible);
            damage(row);
            begin();
            ASSERT_TRUE(editor->loadSceneFile(file)) << editor->statusLine();
            debugPress(GLFW_KEY_J);
            ASSERT_FALSE(editorVisible);
            runFrames(60, kMatchFrame);
            EXPECT_EQ(support::linesOver(takeStdout(), 1), (std::map<std::string, int>{}));
            captureStdout();
            leave(leadsTo);
            repair(row);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace screen_entities
