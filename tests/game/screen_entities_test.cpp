// Every entity of every shipped screen file, taken out, renamed with two
// letters swapped, written twice (Ctrl+D on its row and a save), or, for an
// entity a screen's script finds by name, without one of the components the
// screen needs there (a component deleted in the editor, or a hand edit);
// the screen then reached as a player reaches it, with real keys: from the
// main menu, from the pause menu of a match, by Escape in a match, after a
// match, and the splash and the main menu at start-up. The rows are read
// from the shipped files, so a new entity in one is a new row; what each
// row does is told by the test's own account of what runs each screen and
// what its script finds by name (kRunners, kLookedUp).
//
// A file that lacks what its screen needs is refused: the notice and one log
// line name the file and what it lacks ("options.json holds no CVcheck with
// a Texture", "men2.json holds 2 MenuButtonManager scripts, on
// \"MenuManager\" and \"MenuManager\""), and the screen the
// request came from goes on and answers a key; at start-up, the one line the
// program stops with. Any other file's screen comes and serves: a key
// answers and its way out works. The file check and the store the loader
// makes of the file tell every row alike.
//
// A file the switch does not look into can still reach the store: the
// editor's Load. Ctrl+Shift+J then keeps the editor, the reason on its
// status line, where the switch would refuse the file; a screen it lets play
// says nothing twice, and its way out works.
#include <GLFW/glfw3.h>
#include <rapidjson/document.h>

#include <algorithm>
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
#include "game/scene_manager.h"
#include "game/scene_parts.h"
#include "game/level_start.h"
#include "game/script_lookup.h"
#include "input/player_slots.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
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

// What runs each screen: the script on one entity of its file, as the
// notice names it.
struct Runner {
    const char* file;
    const char* script;
};
const Runner kRunners[] = {
    {"SplashScreen.json", "SplashScreenScript"},
    {"SplashScreen.json", "RoundManager"},
    {"men2.json", "MenuButtonManager"},
    {"levelSelectScene.json", "LevelSelectScript"},
    {"credits.json", "CreditsScript"},
    {"controls.json", "ControlsScript"},
    {"options.json", "OptionsScript"},
    {"quitScene.json", "QuitButtonManager"},
    {"WIPmenu.json", "PauseButtonManager"},
    {"menuConfirm.json", "MenuConfirmManager"},
    {"forfeitConfirm.json", "ForfeitConfirmManager"},
    {"endgameScene.json", "EndgameManager"},
};

// An entity a screen's script finds by name, with the components the player
// needs there, in the order the notice names them: a menu button is drawn
// as a highlighted caption that sparkles; a level card is placed and
// captioned, a background shown; an option's caption and check box, a
// volume's caption placed; an end card's pictures placed and drawn, its
// texts written.
struct LookedUp {
    std::string file;
    std::string entity;
    std::vector<std::string> components;
};

std::vector<LookedUp> lookedUp() {
    const std::vector<std::string> button = {"MenuButton", "Transform", "ParticleEmitter", "TextComponent"};
    const std::vector<std::string> picture = {"Texture"}, caption = {"TextComponent"};
    const std::vector<std::string> card = {"Transform", "TextComponent"}, placed = {"Transform"};
    const std::vector<std::string> volume = {"TextComponent", "Transform"};
    std::vector<LookedUp> rows;
    auto add = [&rows](const char* file, std::initializer_list<const char*> names,
                       const std::vector<std::string>& components) {
        for (const char* name : names) rows.push_back({file, name, components});
    };
    add("men2.json", {"Game", "Controls", "Options", "Credits", "Quit"}, button);
    add("levelSelectScene.json", {"MountainBG", "zhtBG", "PyramidBG"}, picture);
    add("levelSelectScene.json", {"MountainCard", "zhtCard", "PyramidCard"}, card);
    add("levelSelectScene.json", {"lsBoxOutline"}, placed);
    add("options.json", {"ODFtext", "CVtext", "SStext", "MVText", "SFXVtext"}, caption);
    add("options.json", {"ODFcheck", "CVcheck", "SScheck"}, picture);
    add("options.json", {"MusicSliderValue", "SFXSliderValue"}, volume);
    const std::vector<std::string> sprite = {"Transform", "Texture"};
    const std::vector<std::string> spriteAndText = {"Transform", "Texture", "TextComponent"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> roles = {
        {"CardBG", sprite},     {"Image", sprite},       {"RWTitle", caption},    {"RWValue", caption},
        {"FWTitle", caption},   {"FWValue", caption},    {"KOTitle", caption},    {"KOValue", caption},
        {"Line1", sprite},      {"Line2", sprite},       {"StatsPlace", caption}, {"PodiumImage", sprite},
        {"PodImage", sprite},   {"Place", caption},      {"ReadyImage", spriteAndText},
        {"PodCrown", sprite},   {"StatsCrown", sprite},  {"ReadyCrown", sprite}};
    for (int slot = 1; slot <= kPlayerSlots; ++slot)
        for (const auto& [role, components] : roles)
            rows.push_back({"endgameScene.json", "P" + std::to_string(slot) + role, components});
    return rows;
}
const std::vector<LookedUp> kLookedUp = lookedUp();

// What a row does to its entity: an edit of the editor or by hand
// (support::EntityDamage), or one of the components a screen needs there
// deleted.
enum class Kind { Removed, NameMisspelt, Doubled, ComponentDeleted };

std::string nameOf(Kind kind) {
    switch (kind) {
        case Kind::Removed: return "Removed";
        case Kind::NameMisspelt: return "NameMisspelt";
        case Kind::Doubled: return "Doubled";
        case Kind::ComponentDeleted: return "ComponentDeleted";
    }
    return "";
}

void PrintTo(Kind kind, std::ostream* out) { *out << nameOf(kind); }

EntityDamage entityDamage(Kind kind) {
    if (kind == Kind::Removed) return EntityDamage::Removed;
    return kind == Kind::NameMisspelt ? EntityDamage::NameMisspelt : EntityDamage::Doubled;
}

// One entity of a file, damaged one way.
struct Row {
    std::string file;
    std::string entity;
    Kind kind;
    std::string component;  // the one deleted (ComponentDeleted)
};

std::string describe(const Row& row) {
    if (row.kind == Kind::ComponentDeleted) return row.file + ": " + row.entity + " without its " + row.component;
    return row.file + ": " + row.entity + " " + support::describe(entityDamage(row.kind));
}

const LookedUp* lookedUpAs(const std::string& file, const std::string& entity) {
    for (const LookedUp& row : kLookedUp)
        if (row.file == file && row.entity == entity) return &row;
    return nullptr;
}

// "holds no MountainCard with a Transform and a TextComponent".
std::string withoutAll(const LookedUp& entity) {
    std::string text = "holds no " + entity.entity;
    for (size_t i = 0; i < entity.components.size(); ++i) {
        const bool last = i + 1 == entity.components.size();
        text += (i == 0 ? " with a " : last ? " and a " : ", a ") + entity.components[i];
    }
    return text;
}

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What the notice says the row's file lacks, after the file's name; empty
// when the screen serves. `scripts`: the scripts the row's entity runs.
std::string lacking(const Row& row, const std::vector<std::string>& scripts) {
    for (const Runner& runner : kRunners) {
        if (row.file != runner.file || !among(scripts, runner.script)) continue;
        const std::string script = runner.script;
        if (row.kind == Kind::Removed) return "holds no entity with the script " + script;
        const std::string twice = "\"" + row.entity + "\" and \"" + row.entity + "\"";
        if (row.kind == Kind::Doubled) return "holds 2 " + script + " scripts, on " + twice;
    }
    const LookedUp* found = lookedUpAs(row.file, row.entity);
    if (!found || row.kind == Kind::Doubled) return "";
    if (row.kind != Kind::ComponentDeleted) return "holds no " + row.entity;
    return among(found->components, row.component) ? withoutAll(*found) : "";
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

class ScreenEntities : public MatchWorld, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }

    // Every row of the test's kind on the files' entities: each entity in
    // turn, or for a component deleted each component in turn, each over
    // the entities (so two rows in a row never tell the same).
    std::vector<Row> rowsOf(const std::vector<std::string>& files) const {
        std::vector<Row> rows;
        if (GetParam() != Kind::ComponentDeleted) {
            for (const std::string& file : files)
                for (const std::string& entity : support::entityNames(shipped.at(file)))
                    rows.push_back({file, entity, GetParam(), ""});
            return rows;
        }
        size_t most = 0;
        for (const LookedUp& entity : kLookedUp) most = std::max(most, entity.components.size());
        for (size_t component = 0; component < most; ++component)
            for (const std::string& file : files)
                for (const LookedUp& entity : kLookedUp)
                    if (entity.file == file && component < entity.components.size())
                        rows.push_back({file, entity.entity, Kind::ComponentDeleted, entity.components[component]});
        return rows;
    }
    // The rows played with keys: every row, but of the entities written
    // twice only those that run a script or that a screen's script finds by
    // name, and the first other one of each file (the file check decides
    // the others: TheFileAndItsStoreTellEveryRowAlike).
    std::vector<Row> playedRowsOf(const std::vector<std::string>& files) const {
        std::vector<Row> played;
        std::set<std::string> plainSeen;
        for (const Row& row : rowsOf(files)) {
            const bool plain = scriptsOf(row).empty() && !lookedUpAs(row.file, row.entity);
            if (row.kind == Kind::Doubled && plain && !plainSeen.insert(row.file).second) continue;
            played.push_back(row);
        }
        return played;
    }
    std::vector<std::string> scriptsOf(const Row& row) const {
        return support::scriptsOfEntity(shipped.at(row.file), row.entity);
    }
    // The file's text with the row's damage.
    std::string damaged(const Row& row) const {
        const std::string& text = shipped.at(row.file);
        if (row.kind == Kind::ComponentDeleted) return support::withoutComponent(text, row.entity, row.component);
        return support::damageEntity(text, row.entity, entityDamage(row.kind));
    }
    void damage(const Row& row) { writeContentFile(row.file, damaged(row)); }
    void repair(const Row& row) { writeContentFile(row.file, shipped.at(row.file)); }
    // What the row's file is told to lack; empty when its screen serves.
    std::string told(const Row& row) const { return lacking(row, scriptsOf(row)); }

    // Begins a row: the log from here on, no notice up.
    void begin() {
        showNotice("");
        takeStdout();
        captureStdout();
    }
    // After the request: true when the file was refused. A row whose file
    // lacks something is refused with the notice naming the file and what it
    // lacks (followed by `after`), told once in the log; any other is not.
    bool refused(const Row& row, const std::string& after = "") {
        const std::string notice = shownNotice();
        const std::string lacks = told(row);
        if (lacks.empty()) {
            EXPECT_EQ(notice, "") << "a file that serves is refused";
            return false;
        }
        EXPECT_EQ(notice, row.file + " " + lacks + after);
        if (notice.empty()) return false;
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

TEST_P(ScreenEntities, ScreensOfTheMainMenuAreRefusedOrServe) {
    reachMenu();
    for (const Row& row : playedRowsOf({"levelSelectScene.json", "controls.json", "options.json", "credits.json",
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

TEST_P(ScreenEntities, ThePauseMenuAndItsScreensAreRefusedOrServe) {
    startMatch(0);
    for (const Row& row : playedRowsOf({"WIPmenu.json"})) {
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
    for (const Row& row : playedRowsOf({"options.json", "menuConfirm.json", "controls.json", "forfeitConfirm.json",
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
TEST_P(ScreenEntities, TheEndScreenIsRefusedOrServes) {
    reachMenu();
    for (const Row& row : playedRowsOf({"endgameScene.json"})) {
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
            expectServing(screenOf(row.file));
            leave("Menu");
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

// The splash and the main menu at start-up: the start-up's look at the
// content folder stops the program with one line naming what the file
// lacks, or the game starts and both serve.
TEST_P(ScreenEntities, TheStartScreensAreRefusedAtStartUpOrServe) {
    writeContentFile("textures/texturebatch.json",
                     support::readFile(fs::path(TB_SOURCE_DIR) / "bin/content/textures/texturebatch.json"));
    const std::map<std::string, std::string> what = {{"SplashScreen.json", "start scene"}, {"men2.json", "main menu"}};
    ASSERT_EQ(contentFolderProblemLine(), "") << "the shipped content serves";
    const std::vector<std::string> files = {"SplashScreen.json", "men2.json"};
    std::set<std::string> played;
    for (const Row& row : playedRowsOf(files)) played.insert(describe(row));
    for (const Row& row : rowsOf(files)) {
        SCOPED_TRACE(describe(row));
        damage(row);
        const std::string line = contentFolderProblemLine();
        const std::string lacks = told(row);
        if (!lacks.empty()) {
            EXPECT_EQ(line, "The game's content folder \"" + fs::absolute("bin/content").string() + "\" holds a " +
                                what.at(row.file) + " \"" + row.file + "\" that " + lacks);
        } else {
            EXPECT_EQ(line, "");
            if (played.count(describe(row))) {
                clearStore();  // a program of its own
                ASSERT_TRUE(loadPrefabs(editor.get()));
                reachMenu();
                expectServing(screenOf("men2.json"));
                chooseMenuButton(0);
                press(GLFW_KEY_SPACE);
                EXPECT_TRUE(reachScene("LevelSelect")) << "the menu has no way on";
            }
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

// Every row of every screen file, without a key: the switch's look at the
// file and the editor's look at the store the loader makes of it (a program
// of its own, the store empty before) tell what the file lacks alike.
TEST_P(ScreenEntities, TheFileAndItsStoreTellEveryRowAlike) {
    std::vector<std::string> files;
    for (const Screen& screen : kScreens) files.push_back(screen.file);
    files.push_back("SplashScreen.json");
    for (const Row& row : rowsOf(files)) {
        SCOPED_TRACE(describe(row));
        const std::string text = damaged(row);
        rapidjson::Document document;
        document.Parse(text.c_str());
        ASSERT_TRUE(document.IsObject());
        EXPECT_EQ(sceneLacks(document, screenPartsOf(row.file)), told(row));
        clearStore();
        addSceneEntities(document, row.file);
        EXPECT_EQ(loadedSceneLacks(row.file), told(row)) << "the store is told another thing";
    }
}

// A screen's file Loaded in the editor, Ctrl+Shift+J: where the switch would
// refuse the file, the editor stays at every press, the reason on its status
// line and the screen not started. Any other plays as itself (of the
// screens whose scripts look entities up by name, and the menu): a second of
// it says nothing twice, and Escape leads out. The splash is left out: its
// persistent entity, Loaded, is the one the game already runs.
TEST_P(ScreenEntities, AScreenLoadedInTheEditorIsKeptWithTheReasonOrLeadsOut) {
    const std::map<std::string, std::string> wayOut = {{"levelSelectScene.json", "Menu"},
                                                       {"options.json", "Menu"},
                                                       {"endgameScene.json", "Menu"},
                                                       {"men2.json", "Quit"}};
    std::vector<std::string> files;
    for (const Screen& screen : kScreens) files.push_back(screen.file);
    std::set<std::string> played;
    for (const Row& row : playedRowsOf(files)) played.insert(describe(row));
    reachMenu();
    for (const Row& row : rowsOf(files)) {
        const std::string lacks = told(row);
        if (lacks.empty() && (!wayOut.count(row.file) || !played.count(describe(row)))) continue;
        SCOPED_TRACE(describe(row));
        if (!editorVisible) {
            if (scene() != "Menu") switchScene("Menu");
            debugPress(GLFW_KEY_J);
            ASSERT_TRUE(editorVisible);
        }
        damage(row);
        begin();
        const std::string before = scene();
        ASSERT_TRUE(editor->loadSceneFile(row.file)) << editor->statusLine();
        for (int pressCount = 1; pressCount <= 2 && !lacks.empty(); ++pressCount) {
            debugPress(GLFW_KEY_J);
            EXPECT_TRUE(editorVisible) << "press " << pressCount;
            EXPECT_EQ(editor->statusLine(), row.file + " " + lacks);
            EXPECT_EQ(editor->pendingScene(), row.file);
            EXPECT_EQ(scene(), before);
        }
        if (lacks.empty()) {
            debugPress(GLFW_KEY_J);
            ASSERT_FALSE(editorVisible) << editor->statusLine();
            runFrames(60, kMatchFrame);
            EXPECT_EQ(support::linesOver(takeStdout(), 1), (std::map<std::string, int>{}));
            captureStdout();
            leave(wayOut.at(row.file));
        }
        repair(row);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, ScreenEntities,
                         testing::Values(Kind::Removed, Kind::NameMisspelt, Kind::Doubled, Kind::ComponentDeleted),
                         [](const testing::TestParamInfo<Kind>& info) { return nameOf(info.param); });

}  // namespace
}  // namespace screen_entities
