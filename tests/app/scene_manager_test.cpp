// Scene requests: the decision table, full switches, the pause and its
// overlays with their stashes, the forfeit, and the common steps (previous and
// current names, the round entity's activity, the master volume).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "game/level_start.h"
#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "game/register_scripts.h"

namespace {

// Records every damage it receives.
class DamageRecorder : public ScriptableEntity {
public:
    std::vector<unsigned> sources;
    // Each call appends the source id, so a test can see how many damages arrived and from whom.
    void onDamage(unsigned source) override { sources.push_back(source); }
};

// An entity counts as alive while it still has a BaseInfo. An entity only queued for destruction
// is still alive.
bool alive(unsigned id) { return ecs.GetComponent<BaseInfo>(id) != nullptr; }
// Reads BaseInfo directly, so it is called only for ids that alive() accepts.
bool active(unsigned id) { return ecs.GetComponent<BaseInfo>(id)->active; }
// True while the id waits in the destroy queue for the next flush, not yet destroyed.
bool queued(unsigned id) {
    return std::find(ecs.destroyQueue.begin(), ecs.destroyQueue.end(), id) != ecs.destroyQueue.end();
}

// The dynamic_cast gives null when the named script is not a T. The owner test relies on that to
// try each overlay's script type on the same entity.
template <class T>
T* scriptOf(unsigned id, const char* name) {
    return dynamic_cast<T*>(ecs.GetComponent<NativeScriptComponent>(id)->getScript(name));
}

// Every scene hook is replaced by a recorder, so a test sees which files were added, what the
// player was told and which side steps ran. Only the scene manager's own logic is real.
class SceneSwitch : public testing::Test {
protected:
    SceneManager scenes;
    // The files whose add step ran, in order. A read that is refused or found lacking never
    // appears here.
    std::vector<std::string> loaded;
    std::set<std::string> damaged;  // files whose read fails
    std::set<std::string> lacking;  // files read that hold none of the parts asked for
    std::vector<std::string> notices;
    std::vector<float> volumes;
    // How often each hook ran; the decision table compares these per row.
    int undoClears = 0, editorResets = 0, levelStarts = 0, optionsApplied = 0, musicStarts = 0;
    // The slots for which the pauseActive hook answers true.
    std::vector<int> pausingSlots;
    // Given to the pause menu script that fakeLoad creates for WIPmenu.json. The overlay test then
    // sees whether overlays take it over.
    int pauseOwnerJoystick = -1;
    // The persistent entity carrying RoundManager, whose active flag follows whether "Game" is
    // shown.
    unsigned round = 0;

    void SetUp() override {
        resetProcessState();
        ecs.RegisterComponent<BaseInfo>("BaseInfo");
        ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
        ecs.RegisterComponent<PlayerController>("PlayerController");
        registerGameScripts();
        ecs.RegisterScript<DamageRecorder>("DamageRecorder");

        SceneHooks& h = scenes.hooks;
        // A damaged file gives a read with only a problem set. Any other file gives a deferred add
        // and a lacks check. The manager can thus test the file before anything in the scene
        // changes, and nothing loads until it calls add.
        h.readScene = [this](const std::string& file, std::shared_ptr<EditorRecord>) {
            SceneRead read;
            if (damaged.count(file)) {
                read.problem = "is damaged";
                return read;
            }
            read.add = [this, file] {
                loaded.push_back(file);
                fakeLoad(file);
            };
            read.lacks = [this, file](const ScenePart& part) {
                // An empty string means the file holds the part asked for. Otherwise the text,
                // such as "holds no SpawnerScript", is what ends up in the notice.
                return lacking.count(file) ? "holds no " + std::string(part.script) : std::string();
            };
            return read;
        };
        h.clearUndoHistory = [this] { ++undoClears; };
        h.editorSceneChange = [this] { ++editorResets; };
        h.setMasterVolume = [this](float v) { volumes.push_back(v); };
        h.pauseActive = [this](int slot) {
            return std::find(pausingSlots.begin(), pausingSlots.end(), slot) != pausingSlots.end();
        };
        h.applyOptions = [this] { ++optionsApplied; };
        // The channel is set to 41, 42 and so on, one higher per start, so a test can tell one
        // music start from the next.
        h.startMenuMusic = [this](int& channel) { ++musicStarts; channel = 40 + musicStarts; };
        // Counts the start and reports success without loading any file. Starting a level in this
        // fixture therefore adds nothing to loaded.
        h.startLevel = [this] {
            ++levelStarts;
            return true;
        };
        h.showNotice = [this](const std::string& text) { notices.push_back(text); };

        // Tagged PERSISTONSCENECHANGE, so full switches keep it and every row can check its active
        // flag.
        round = entity("Round", true, PERSISTONSCENECHANGE);
        ecs.addScript(round, "RoundManager");
    }

    void TearDown() override {
        // Stashed entities are inactive; active again, their scripts see onDestroy.
        ecs.destroyQueue.clear();
        // Every remaining entity is reactivated, including those hidden in stashes, before the
        // reset destroys them.
        for (unsigned id : ecs.getAllEntities())
            if (BaseInfo* info = ecs.GetComponent<BaseInfo>(id)) info->active = true;
        resetProcessState();
    }

    // Entities default to the MAP tag, the kind a full switch removes.
    unsigned entity(const std::string& name, bool isActive = true, ENTITYTYPE tag = MAP) {
        unsigned id = ecs.createEntity(name);
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        info->active = isActive;
        info->tag = tag;
        return id;
    }

    // What a scene file brings: one entity named after it, with the script of
    // the screen it holds.
    void fakeLoad(const std::string& file) {
        // Only the overlay files get a script here, so only those screens can be asked for an
        // owner gamepad. Every other file leaves a bare entity named after it.
        unsigned id = entity(file);
        if (file == "WIPmenu.json") {
            ecs.addScript(id, "PauseButtonManager");
            scriptOf<PauseButtonManager>(id, "PauseButtonManager")->ownerJoystick = pauseOwnerJoystick;
        }
        if (file == "options.json") ecs.addScript(id, "OptionsScript");
        if (file == "controls.json") ecs.addScript(id, "ControlsScript");
        if (file == "quitScene.json") ecs.addScript(id, "QuitButtonManager");
        if (file == "menuConfirm.json") ecs.addScript(id, "MenuConfirmManager");
        if (file == "forfeitConfirm.json") ecs.addScript(id, "ForfeitConfirmManager");
    }

    // A player has a PlayerController, which the pause marks, and a DamageRecorder, which shows
    // any elimination damage.
    unsigned player(const std::string& name) {
        unsigned id = entity(name);
        ecs.AddComponent<PlayerController>(id);
        ecs.addScript(id, "DamageRecorder");
        return id;
    }

    // A request takes effect only in update, so go runs both to carry out one request.
    void go(const std::string& name) {
        scenes.requestScene(name);
        scenes.update();
    }
};

// What happened to an entity of the scene shown before the request.
enum class Fate { Destroyed, Hidden, Shown, Closed };

TEST_F(SceneSwitch, EveryRowOfTheDecisionTable) {
    // levelStarts counts startLevel calls. menus counts both applyOptions and startMenuMusic,
    // which the two menu rows expect once each.
    struct Row {
        std::string requested, current;
        bool pauseStashed;      // the stash of "Pause" holds the old entity
        std::string file;       // loaded, or empty
        Fate fate;
        int levelStarts, menus;
    };
    const std::string start = SceneManager::startSceneName;
    // Some rows as traced. "Game" over "Pause" closes the overlay: old is destroyed at once and no
    // file is read. "Game" over "LevelSelect" only calls startLevel, whose fake loads nothing, so
    // old stays shown. "Pause" over "Game" hides old, and over "Menu" it loads on top with old
    // shown. "Pause" over "Options" with a filled stash restores without a file.
    const Row rows[] = {
        {"Game", "Pause", false, "", Fate::Closed, 0, 0},
        {"Game", "ForfeitConfirm", false, "", Fate::Closed, 0, 0},
        {"Game", "LevelSelect", false, "", Fate::Shown, 1, 0},
        {"Game", "Game", false, "", Fate::Shown, 1, 0},
        {"Endgame", "Game", false, "endgameScene.json", Fate::Destroyed, 0, 0},
        {start, "", false, "SplashScreen.json", Fate::Destroyed, 0, 0},
        {"Menu", "Options", false, "men2.json", Fate::Destroyed, 0, 1},
        {"Menu", "Menu", false, "men2.json", Fate::Destroyed, 0, 1},
        {"LevelSelect", "Menu", false, "levelSelectScene.json", Fate::Destroyed, 0, 0},
        {"Controls", "Pause", false, "controls.json", Fate::Hidden, 0, 0},
        {"Controls", "Menu", false, "controls.json", Fate::Destroyed, 0, 0},
        {"Options", "Pause", false, "options.json", Fate::Hidden, 0, 0},
        {"Options", "Menu", false, "options.json", Fate::Destroyed, 0, 0},
        {"Credits", "Menu", false, "credits.json", Fate::Destroyed, 0, 0},
        {"Pause", "Game", false, "WIPmenu.json", Fate::Hidden, 0, 0},
        {"Pause", "Menu", false, "WIPmenu.json", Fate::Shown, 0, 0},
        {"Pause", "Options", true, "", Fate::Hidden, 0, 0},
        {"Quit", "Pause", false, "quitScene.json", Fate::Hidden, 0, 0},
        {"Quit", "Menu", false, "quitScene.json", Fate::Destroyed, 0, 0},
        {"MenuConfirm", "Pause", false, "menuConfirm.json", Fate::Hidden, 0, 0},
        {"MenuConfirm", "Game", false, "menuConfirm.json", Fate::Destroyed, 0, 0},
        {"ForfeitConfirm", "Pause", false, "forfeitConfirm.json", Fate::Hidden, 0, 0},
        {"ForfeitConfirm", "Menu", false, "forfeitConfirm.json", Fate::Destroyed, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.requested + " over " + row.current);
        // TearDown between rows gives each row a fresh entity store. Its round entity and the
        // counters are then set up again, as SetUp did.
        TearDown();
        scenes.stashes.clear();
        loaded.clear();
        volumes.clear();
        levelStarts = optionsApplied = musicStarts = editorResets = undoClears = 0;
        round = entity("Round", true, PERSISTONSCENECHANGE);
        ecs.addScript(round, "RoundManager");
        unsigned old = entity("old");
        // Hidden under the pause stash, it is what the overlay closing restores.
        if (row.pauseStashed) scenes.stashOf("Pause").push_back({old, false});
        scenes.currentScene = row.current;
        // A name no row uses, so the check that previousScene became the old current scene cannot
        // pass by accident.
        scenes.previousScene = "before";

        go(row.requested);

        EXPECT_EQ(loaded, row.file.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{row.file});
        switch (row.fate) {
            case Fate::Destroyed: EXPECT_FALSE(alive(old)); break;
            case Fate::Hidden: ASSERT_TRUE(alive(old)); EXPECT_FALSE(active(old)); break;
            case Fate::Shown: ASSERT_TRUE(alive(old)); EXPECT_TRUE(active(old)); EXPECT_FALSE(queued(old)); break;
            // A closed overlay is destroyed at once, with no full switch.
            case Fate::Closed: EXPECT_FALSE(alive(old)); EXPECT_FALSE(queued(old)); break;
        }
        // Only a full switch, the Destroyed fate, tells the editor that the scene changed.
        EXPECT_EQ(editorResets, row.fate == Fate::Destroyed ? 1 : 0);
        EXPECT_EQ(levelStarts, row.levelStarts);
        EXPECT_EQ(optionsApplied, row.menus);
        EXPECT_EQ(musicStarts, row.menus);
        // Every request, whatever its row, empties the undo history once.
        EXPECT_EQ(undoClears, 1);
        EXPECT_EQ(scenes.previousScene, row.current);
        EXPECT_EQ(scenes.currentScene, row.requested);
        EXPECT_TRUE(scenes.requestedScene.empty());
        ASSERT_TRUE(alive(round));
        // The round runs only while "Game" is shown: paused, in menus or on the end screen it is
        // inactive.
        EXPECT_EQ(active(round), row.requested == "Game");
        // Exactly one volume is set per request: 0.3 under the pause menu, full volume for every
        // other scene.
        EXPECT_EQ(volumes, std::vector<float>{row.requested == "Pause" ? 0.3f : 1.0f});
    }
}

// A switch reads its file before it changes anything: when the file does not
// load, or lacks the script that runs its screen (a level: a player spawner),
// the scene shown goes on untouched and the player is told why. A round that
// has ended (the next round or the end screen asked for from "Game") cannot
// go on: the main menu comes instead, and the notice says so.
TEST_F(SceneSwitch, EveryRowWhoseFileDoesNotLoadKeepsTheSceneShownOrGivesTheMenu) {
    struct Row {
        std::string requested, current;
        std::vector<std::string> damaged;
        bool menu;  // the main menu comes
    };
    const std::string start = SceneManager::startSceneName;
    const std::string level = "ZeroHourTower.json";
    // Two rows are worth tracing. "Game" over "Game" with the level broken means the round has
    // ended, so the main menu comes. "Endgame" over "Game" with the menu file broken as well
    // cannot fall back to the menu either, so the game stays as it is.
    const Row rows[] = {
        {"Game", "LevelSelect", {level}, false},
        {"Game", "Game", {level}, true},
        {"Endgame", "Game", {"endgameScene.json"}, true},
        {"Endgame", "Game", {"endgameScene.json", "men2.json"}, false},
        {start, "", {"SplashScreen.json"}, false},
        {"Menu", "Options", {"men2.json"}, false},
        {"Menu", "Endgame", {"men2.json"}, false},
        {"LevelSelect", "Menu", {"levelSelectScene.json"}, false},
        {"Controls", "Pause", {"controls.json"}, false},
        {"Controls", "Menu", {"controls.json"}, false},
        {"Options", "Pause", {"options.json"}, false},
        {"Options", "Menu", {"options.json"}, false},
        {"Credits", "Menu", {"credits.json"}, false},
        {"Pause", "Game", {"WIPmenu.json"}, false},
        {"Pause", "Menu", {"WIPmenu.json"}, false},
        {"Quit", "Pause", {"quitScene.json"}, false},
        {"Quit", "Menu", {"quitScene.json"}, false},
        {"MenuConfirm", "Pause", {"menuConfirm.json"}, false},
        {"ForfeitConfirm", "Pause", {"forfeitConfirm.json"}, false},
        {"ForfeitConfirm", "Menu", {"forfeitConfirm.json"}, false},
    };
    // What each screen's file is told to lack.
    const std::map<std::string, std::string> parts = {
        {level, "SpawnerScript"}, {"endgameScene.json", "EndgameManager"},
        {"SplashScreen.json", "SplashScreenScript"}, {"men2.json", "MenuButtonManager"},
        {"levelSelectScene.json", "LevelSelectScript"}, {"controls.json", "ControlsScript"},
        {"options.json", "OptionsScript"}, {"credits.json", "CreditsScript"},
        {"WIPmenu.json", "PauseButtonManager"}, {"quitScene.json", "QuitButtonManager"},
        {"menuConfirm.json", "MenuConfirmManager"}, {"forfeitConfirm.json", "ForfeitConfirmManager"},
    };
    // The level start is made a real full switch to the level file with kLevelParts. A broken or
    // spawner-less level then fails through the same checks as any other scene file.
    scenes.hooks.startLevel = [this, level] {
        ++levelStarts;
        return scenes.fullSwitch(level, kLevelParts);
    };
    // Each row with its file not loading, then loading without its part.
    std::vector<std::pair<Row, bool>> cases;
    // Each row runs twice: first with its files unreadable, then with them readable but lacking
    // their part.
    for (const bool parses : {false, true})
        for (const Row& row : rows) cases.push_back({row, parses});
    for (const auto& [row, parses] : cases) {
        SCOPED_TRACE(row.requested + " over " + row.current + " with " + row.damaged.front() +
                     (parses ? " lacking its part" : " damaged"));
        TearDown();
        // The manager starts over with empty stashes and default fields, but it keeps the
        // recording hooks, including the level start set above.
        const SceneHooks hooks = scenes.hooks;
        scenes = SceneManager{};
        scenes.hooks = hooks;
        loaded.clear();
        volumes.clear();
        notices.clear();
        editorResets = musicStarts = 0;
        (parses ? lacking : damaged) = std::set<std::string>(row.damaged.begin(), row.damaged.end());
        (parses ? damaged : lacking).clear();
        round = entity("Round", true, PERSISTONSCENECHANGE);
        ecs.addScript(round, "RoundManager");
        unsigned old = entity("old");
        unsigned p1 = player("Player1");
        scenes.currentScene = row.current;
        scenes.previousScene = "before";

        testing::internal::CaptureStdout();
        go(row.requested);
        const std::string log = testing::internal::GetCapturedStdout();

        const std::string& file = row.damaged.front();
        // The expected notice, for example "ZeroHourTower.json holds no SpawnerScript; back to the
        // main menu" when "Game" is asked for over "Game" and the level lacks its spawner.
        const std::string told = file + (parses ? " holds no " + parts.at(file) : " is damaged") +
                                 (row.menu ? "; back to the main menu" : "");
        EXPECT_EQ(notices, std::vector<std::string>{told});
        EXPECT_EQ(log, told + "\n");
        EXPECT_TRUE(scenes.requestedScene.empty());
        // In the menu fallback the ended round's scene is torn down, men2.json loads, and menu
        // music and full volume come. The round entity becomes inactive.
        if (row.menu) {
            EXPECT_FALSE(alive(old));
            EXPECT_EQ(loaded, std::vector<std::string>{"men2.json"});
            EXPECT_EQ(scenes.currentScene, "Menu");
            EXPECT_EQ(scenes.previousScene, row.current);
            EXPECT_EQ(musicStarts, 1);
            EXPECT_EQ(volumes, std::vector<float>{1.0f});
            EXPECT_FALSE(active(round));
            continue;
        }
        // Otherwise nothing moved: the old scene and the player stay active and unqueued, and no
        // file, music or volume step ran.
        ASSERT_TRUE(alive(old));
        EXPECT_TRUE(active(old));
        EXPECT_FALSE(queued(old));
        EXPECT_TRUE(active(p1));
        EXPECT_TRUE(loaded.empty());
        EXPECT_EQ(editorResets, 0);
        EXPECT_EQ(musicStarts, 0);
        EXPECT_TRUE(volumes.empty());
        // No stash holds anything, so no entity was hidden on the way to the failure.
        for (const auto& [scene, stash] : scenes.stashes) EXPECT_TRUE(stash.empty()) << scene;
        EXPECT_EQ(scenes.currentScene, row.current);
        EXPECT_EQ(scenes.previousScene, "before");
        EXPECT_TRUE(active(round));
        // A start scene that failed to load is not marked as loaded.
        if (row.requested == start) {
            EXPECT_FALSE(scenes.startSceneLoaded);
        }
    }
}

// A failed request that is asked for again frame after frame (a screen that
// keeps asking once its fade is done) keeps the notice up and is logged
// once; after a switch that is carried out, the same failure is told anew.
TEST_F(SceneSwitch, AFailedRequestRepeatedEveryFrameIsLoggedOnce) {
    // Traced: three "Credits" requests give one log line and three notices. The successful
    // "Options" switch clears the memory of that failure, so the next "Credits" logs again. That
    // makes two log lines and four notices, and "Options" stays shown.
    damaged = {"credits.json"};
    scenes.currentScene = "Menu";
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame) go("Credits");
    go("Options");
    go("Credits");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "credits.json is damaged\ncredits.json is damaged\n");
    EXPECT_EQ(notices, std::vector<std::string>(4, "credits.json is damaged"));
    EXPECT_EQ(scenes.currentScene, "Options");
}

// Names must match exactly, so "menu" and "SplashScreen" are unknown. Each unknown name still
// empties the undo history before it is dropped. The empty name does neither, which is why there
// are three clears for four names.
TEST_F(SceneSwitch, UnknownNamesAreDroppedAfterEmptyingTheUndoHistory) {
    scenes.currentScene = "Menu";
    scenes.previousScene = "Credits";
    unsigned old = entity("old");
    for (const char* name : {"Nowhere", "menu", "SplashScreen", ""}) {
        go(name);
        EXPECT_TRUE(scenes.requestedScene.empty());
    }
    EXPECT_EQ(undoClears, 3);  // an empty request is no request
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(volumes.empty());
    EXPECT_TRUE(alive(old));
    EXPECT_EQ(scenes.currentScene, "Menu");
    EXPECT_EQ(scenes.previousScene, "Credits");
}

// requestScene after requestLevel replaces the pending request, so credits load and no level
// starts. The level name the first call stored is kept for later.
TEST_F(SceneSwitch, TheLastRequestOfAFrameWinsButALevelNameStays) {
    scenes.currentScene = "LevelSelect";
    scenes.requestLevel("ZeroHourTower");
    scenes.requestScene("Credits");
    scenes.update();
    EXPECT_EQ(loaded, std::vector<std::string>{"credits.json"});
    EXPECT_EQ(levelStarts, 0);
    EXPECT_EQ(scenes.levelName, "ZeroHourTower");

    // requestPreviousScene asks for whatever previousScene holds, and the switch to credits just
    // set that to "LevelSelect".
    scenes.requestPreviousScene();
    EXPECT_EQ(scenes.requestedScene, "LevelSelect");
}

// The prefab templates belong to the prefab file, not to the scene: they stay
// for the editor's reload to replace (when the file still serves).
TEST_F(SceneSwitch, FullSwitchKeepsPersistentEntitiesAndThePrefabTemplates) {
    // A persistent entity and a prefab template survive the full switch, while a plain MAP entity
    // goes. The destroy queue is empty afterwards, so the plain entity was destroyed at once
    // rather than queued.
    scenes.currentScene = "Menu";
    unsigned keep = entity("keeper", true, PERSISTONSCENECHANGE);
    unsigned prefab = entity("BoxPREFAB", false);
    unsigned plain = entity("plain");
    ecs.prefabEntities = {prefab};
    go("Credits");
    EXPECT_EQ(editorResets, 1);
    EXPECT_TRUE(alive(keep));
    EXPECT_TRUE(alive(prefab));
    EXPECT_FALSE(alive(plain));
    EXPECT_EQ(ecs.prefabEntities, std::vector<unsigned>{prefab});
    EXPECT_TRUE(ecs.destroyQueue.empty());
}

// One round trip through two overlays: each layer hides the one below, and each resume gives every
// entity back the active flag it had, the hidden one included.
TEST_F(SceneSwitch, PauseOptionsPauseGameRestoresEveryActiveFlag) {
    scenes.currentScene = "Game";
    unsigned shown = entity("shown");
    unsigned hidden = entity("hidden", false);
    unsigned keeper = entity("keeper", true, PERSISTONSCENECHANGE);

    go("Pause");
    EXPECT_FALSE(active(shown));
    EXPECT_FALSE(active(hidden));
    EXPECT_TRUE(active(keeper));
    EXPECT_FALSE(active(round));
    unsigned pauseMenu = static_cast<unsigned>(ecs.findEntityByName("WIPmenu.json"));
    // Made while the pause menu shows, so it belongs to the pause layer. Options hides it, the
    // return to pause shows it again, and the resume of "Game" destroys it with the pause menu.
    unsigned burst = entity("burst while paused");

    go("Options");
    EXPECT_FALSE(active(pauseMenu));
    EXPECT_FALSE(active(burst));
    EXPECT_EQ(volumes.back(), 1.0f);
    unsigned optionsScreen = static_cast<unsigned>(ecs.findEntityByName("options.json"));
    // Made under options, so it goes when options close, together with the options screen.
    unsigned made = entity("made under options");

    go("Pause");
    EXPECT_EQ(volumes.back(), 0.3f);
    EXPECT_FALSE(queued(pauseMenu));
    EXPECT_FALSE(alive(optionsScreen));  // gone before the next frame draws
    EXPECT_FALSE(alive(made));
    EXPECT_TRUE(active(pauseMenu));
    EXPECT_TRUE(active(burst));
    EXPECT_FALSE(active(shown));

    go("Game");
    EXPECT_FALSE(alive(pauseMenu));  // gone before the next frame draws
    EXPECT_FALSE(alive(burst));
    EXPECT_TRUE(active(shown));
    EXPECT_FALSE(active(hidden));
    EXPECT_TRUE(active(keeper));
    EXPECT_TRUE(active(round));
    // Back in the game, every stash has been used up and removed.
    EXPECT_TRUE(scenes.stashes.empty());
    EXPECT_EQ(loaded, (std::vector<std::string>{"WIPmenu.json", "options.json"}));
    EXPECT_EQ(levelStarts, 0);
    EXPECT_EQ(editorResets, 0);
}

// An entity destroyed while it sits in the pause stash is skipped when the game resumes; the other
// stashed entity is still restored.
TEST_F(SceneSwitch, AnEntityDestroyedWhileStashedIsSkippedOnResume) {
    scenes.currentScene = "Game";
    unsigned gone = entity("gone");
    unsigned stays = entity("stays");
    go("Pause");
    ecs.GetComponent<BaseInfo>(gone)->active = true;  // so its destruction is complete
    ecs.destroyQueue.push_back(gone);
    ecs.flushDestroyQueue();
    go("Game");
    EXPECT_FALSE(alive(gone));
    EXPECT_TRUE(active(stays));
}

// Only the player in a slot that pauseActive reports gets pausePressed, here Player2 for slot 1. A
// stale flag on Player1 is cleared, so every player's flag is rewritten at the pause.
TEST_F(SceneSwitch, PauseMarksThePlayersWhosePauseIsActiveBySlot) {
    scenes.currentScene = "Game";
    unsigned p1 = player("Player1");
    unsigned p2 = player("Player2");
    unsigned p3 = player("Player3");
    ecs.GetComponent<PlayerController>(p1)->pausePressed = true;  // stale from an earlier pause
    pausingSlots = {1};
    go("Pause");
    EXPECT_FALSE(ecs.GetComponent<PlayerController>(p1)->pausePressed);
    EXPECT_TRUE(ecs.GetComponent<PlayerController>(p2)->pausePressed);
    EXPECT_FALSE(ecs.GetComponent<PlayerController>(p3)->pausePressed);
}

// Every overlay opened from the pause menu copies the pause menu's ownerJoystick into its own
// script. This holds for -1 too, so the same gamepad keeps control.
TEST_F(SceneSwitch, OverlaysTakeThePauseMenusOwnerGamepad) {
    struct Case { const char* scene; int owner; };
    const Case cases[] = {{"Options", 3}, {"Controls", -1}, {"Quit", 0},
                          {"MenuConfirm", 7}, {"ForfeitConfirm", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        scenes.currentScene = "Game";
        scenes.stashes.clear();
        pauseOwnerJoystick = c.owner;
        go("Pause");
        go(c.scene);
        // The overlay's file was the last one loaded, and fakeLoad named its entity after that
        // file.
        unsigned screen = static_cast<unsigned>(ecs.findEntityByName(loaded.back()));
        // -99 is no owner any case uses, so a screen whose script is not found fails the check.
        int got = -99;
        if (auto* s = scriptOf<OptionsScript>(screen, "OptionsScript")) got = s->ownerJoystick;
        if (auto* s = scriptOf<ControlsScript>(screen, "ControlsScript")) got = s->ownerJoystick;
        if (auto* s = scriptOf<QuitButtonManager>(screen, "QuitButtonManager")) got = s->ownerJoystick;
        if (auto* s = scriptOf<MenuConfirmManager>(screen, "MenuConfirmManager")) got = s->ownerJoystick;
        if (auto* s = scriptOf<ForfeitConfirmManager>(screen, "ForfeitConfirmManager"))
            got = s->ownerJoystick;
        EXPECT_EQ(got, c.owner);
        // Close the overlay and resume the game, then flush, so the next case starts from "Game"
        // with nothing left of this one.
        go("Pause");
        go("Game");
        ecs.flushDestroyQueue();
    }
}

// Traced: the forfeiting player is set while the dialog shows, and the resume of "Game" eliminates
// it. p2 ends at health 1 with its invincibility cleared, still active, and has taken one damage
// from itself. p1 keeps health 5 and takes none.
TEST_F(SceneSwitch, ConfirmedForfeitEliminatesThePlayerAfterTheGameIsBack) {
    scenes.currentScene = "Game";
    unsigned p1 = player("Player1");
    unsigned p2 = player("Player2");
    go("Pause");
    go("ForfeitConfirm");
    scenes.forfeitingPlayer = static_cast<int>(p2);
    go("Game");
    PlayerController* pc = ecs.GetComponent<PlayerController>(p2);
    EXPECT_EQ(pc->health, 1);
    EXPECT_EQ(pc->invincibilityTimer, 0.0f);  // still eliminated while invincible
    EXPECT_TRUE(active(p2));
    EXPECT_EQ(scriptOf<DamageRecorder>(p2, "DamageRecorder")->sources, std::vector<unsigned>{p2});
    EXPECT_TRUE(scriptOf<DamageRecorder>(p1, "DamageRecorder")->sources.empty());
    EXPECT_EQ(ecs.GetComponent<PlayerController>(p1)->health, 5);
    EXPECT_EQ(scenes.forfeitingPlayer, -1);
}

// eliminatePlayer clears any pending forfeit, whoever it names. An entity without player parts and
// the id -1 are taken without effect on forfeitingPlayer.
TEST_F(SceneSwitch, EliminatePlayerClearsAPendingForfeit) {
    unsigned p = player("Player1");
    unsigned plain = entity("no player parts");
    scenes.forfeitingPlayer = 12345;
    scenes.eliminatePlayer(static_cast<int>(p));
    EXPECT_EQ(scenes.forfeitingPlayer, -1);
    EXPECT_EQ(ecs.GetComponent<PlayerController>(p)->health, 1);
    EXPECT_EQ(scriptOf<DamageRecorder>(p, "DamageRecorder")->sources, std::vector<unsigned>{p});
    scenes.eliminatePlayer(static_cast<int>(plain));
    scenes.eliminatePlayer(-1);
    EXPECT_EQ(scenes.forfeitingPlayer, -1);
}

// "Pause" asked for over "Pause" while the game is still stashed must not queue the hidden level
// or the pause menu. The later resume then finds the level alive and restores it.
TEST_F(SceneSwitch, PauseRequestedWhilePauseIsShownNeverQueuesTheStashedGame) {
    scenes.currentScene = "Game";
    unsigned level = entity("level");
    go("Pause");
    go("Options");
    go("Pause");
    ecs.flushDestroyQueue();
    unsigned pauseMenu = static_cast<unsigned>(ecs.findEntityByName("WIPmenu.json"));
    go("Pause");  // "Pause" over "Pause", its stash still filled
    EXPECT_FALSE(queued(level));
    EXPECT_FALSE(queued(pauseMenu));
    go("Game");
    ecs.flushDestroyQueue();
    ASSERT_TRUE(alive(level));
    EXPECT_TRUE(active(level));
}

// With nothing stashed, "Pause" over "Pause" loads a second pause menu on top. The first stays
// active, and the volume is set to the pause level again.
TEST_F(SceneSwitch, SecondPauseMenuLoadsOnTopWhenNothingIsStashed) {
    scenes.currentScene = "Pause";
    unsigned first = entity("first pause menu");
    go("Pause");
    EXPECT_EQ(loaded, std::vector<std::string>{"WIPmenu.json"});
    EXPECT_TRUE(active(first));
    EXPECT_EQ(volumes.back(), 0.3f);
}

// getSceneManager gives the same instance on every call. A fresh manager has no forfeit candidate,
// no forfeiting player (-1) and no music channel (-1).
TEST(SceneManagerAccess, OneInstanceAndAFreshState) {
    SceneManager* a = getSceneManager();
    EXPECT_EQ(a, getSceneManager());
    SceneManager fresh;
    EXPECT_EQ(fresh.forfeitCandidate, 0);
    EXPECT_EQ(fresh.forfeitingPlayer, -1);
    EXPECT_EQ(fresh.menuMusicChannel, -1);
    std::string start = SceneManager::startSceneName;
    // The start scene's name is 58 lowercase ASCII letters, so it cannot equal any of the
    // mixed-case scene names the table uses.
    EXPECT_EQ(start.size(), 58u);
    EXPECT_TRUE(std::all_of(start.begin(), start.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
}

}  // namespace
