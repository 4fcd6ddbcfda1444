// Whole flows through the shipped screens in the test world: the start-up
// scene, the main menu, the level select, a match, the pause menu with its
// overlays and dialogs, and the end screen, driven by keys and fake pads
// through the real callbacks and the engine's frame steps.
#include "game/test_world.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "game/confirm_dialog_scripts.h"
#include "game/menu_scripts.h"
#include "game/options.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "game/screen_scripts.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "physics/rigid_body.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMenuStep = 1.0 / 60.0;
constexpr int kStart = 7;   // gamepad Start

class MenuFlowTest : public TestWorld {
protected:
    // Four player slots wait for pads, as at program start.
    void SetUp() override {
        TestWorld::SetUp();
        setRequiredInputDevices(kPlayerSlots);
    }

    void frame() {
        runFrame(kMenuStep);
        for (int j : padsToRelease)
            for (unsigned char& b : pads.pads[j].reading.buttons) b = 0;
        padsToRelease.clear();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // A key tapped, then the frame that sees it.
    void press(int key) {
        tapKey(key);
        frame();
    }
    // Ctrl+Shift+key pressed and released before the frame, as a quick
    // chord typed by a tool arrives.
    void chord(int key) {
        keyEvent(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS);
        keyEvent(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, GLFW_MOD_CONTROL);
        keyEvent(key, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
        keyEvent(key, GLFW_RELEASE, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
        keyEvent(GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
        keyEvent(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL);
        frame();
    }
    void plugPad(int j) {
        pads.plugIn(j);
        joystickCallback(j, GLFW_CONNECTED);
    }
    void pressPad(int j, int button) {
        pads.pads[j].reading.buttons[button] = 1;
        padsToRelease.push_back(j);
        frame();
    }
    // Frames until the scene manager shows `scene`; false after `limit`.
    bool framesUntil(const std::string& scene, int limit = 600) {
        for (int i = 0; i < limit && scenes().currentScene != scene; ++i) frame();
        return scenes().currentScene == scene;
    }

    SceneManager& scenes() { return *getSceneManager(); }
    const std::string& current() { return scenes().currentScene; }

    // The prefab templates and the start-up scene (with the persistent round
    // manager), as the program starts, then the menu.
    void startUp() {
        ASSERT_TRUE(loadPrefabs(editor.get()));
        switchScene(SceneManager::startSceneName);
        switchScene("Menu");
        frame();
    }
    // From the main menu: "Game", the level select, the highlighted level.
    void chooseLevelFromMenu() {
        ASSERT_EQ(current(), "Menu");
        ASSERT_NE(menuManager(), nullptr);
        menuManager()->selected = 0;
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(framesUntil("LevelSelect"));
        frames(5);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(framesUntil("Game")) << "at " << current();
        frames(2);
        ASSERT_GE(players().size(), 2u);
    }

    template <class T>
    T* first(const char* name) {
        for (unsigned id : ecs.getAllEntities())
            if (T* s = script<T>(id, name)) return s;
        return nullptr;
    }
    MenuButtonManager* menuManager() { return first<MenuButtonManager>("MenuButtonManager"); }
    PauseButtonManager* pauseManager() { return first<PauseButtonManager>("PauseButtonManager"); }
    RoundManager* rounds() { return first<RoundManager>("RoundManager"); }

    std::vector<unsigned> players() { return ecs.GetEntitiesWith<PlayerController>(); }
    unsigned player(const std::string& name) {
        for (unsigned id : players())
            if (ecs.GetComponent<BaseInfo>(id)->name == name) return id;
        return NO_ENTITY;
    }
    bool dead(unsigned id) {
        return ecs.GetComponent<PlayerController>(id)->playerState == PlayerController::Dead;
    }
    std::string text(const std::string& entity) {
        const unsigned id = entityNamed(entity);
        TextComponent* t = id == NO_ENTITY ? nullptr : ecs.GetComponent<TextComponent>(id);
        return t ? t->text : "<no text " + entity + ">";
    }
    // The active flag of every non-persistent entity.
    std::map<unsigned, bool> activeFlags() {
        std::map<unsigned, bool> flags;
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (info && info->tag != PERSISTONSCENECHANGE) flags[id] = info->active;
        }
        return flags;
    }
    int count(const std::string& sound) {
        return static_cast<int>(std::count_if(plays.begin(), plays.end(),
                                              [&](const SoundPlay& p) { return p.name == sound; }));
    }

    std::vector<int> padsToRelease;
};

// The start-up sequence runs on frame time: frames while the window is
// unfocused leave it where it was, and it ends in the menu after 12 s.
TEST_F(MenuFlowTest, TheSplashWaitsWhileUnfocusedAndThenGivesTheMenu) {
    switchScene(SceneManager::startSceneName);
    frames(60);
    auto* splash = first<SplashScreenScript>("SplashScreenScript");
    ASSERT_NE(splash, nullptr);
    const float timer = splash->timer;
    EXPECT_NEAR(timer, 11.0f, 0.05f);
    getWindow().focused = false;
    frames(600);
    EXPECT_FLOAT_EQ(splash->timer, timer);
    getWindow().focused = true;
    frames(3);   // the first focused frame's time is not the unfocused stretch
    EXPECT_NEAR(splash->timer, timer - 3.0f / 60.0f, 0.05f);
    EXPECT_TRUE(framesUntil("Menu", 11 * 60 + 10));
    EXPECT_GT(now, 12.0 + 10.0);
}

// Quit from the main menu: Escape opens the dialog on "NO"; Down and Space
// play "UIBack", ask the window to close, and the next frame does not run.
TEST_F(MenuFlowTest, QuittingFromTheMainMenuEndsTheFrameLoop) {
    startUp();
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Quit");
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Menu") << "the dialog opens on NO";
    press(GLFW_KEY_ESCAPE);
    press(GLFW_KEY_DOWN);
    plays.clear();
    press(GLFW_KEY_SPACE);
    EXPECT_TRUE(getWindow().closeRequested);
    EXPECT_EQ(count("UIBack"), 1);
    EXPECT_FALSE(runFrame(kMenuStep));
}

// Every overlay of the pause menu and the way back, ending in a confirmed
// forfeit: the game comes back exactly as it was hidden.
TEST_F(MenuFlowTest, PauseOverlaysAndAForfeitGiveBackTheGameAsItWas) {
    startUp();
    chooseLevelFromMenu();
    frames(30);
    const std::map<unsigned, bool> game = activeFlags();
    const unsigned hiddenFirst = players().front();

    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Pause");
    for (const auto& [id, active] : game) EXPECT_FALSE(ecs.GetComponent<BaseInfo>(id)->active) << id;
    ASSERT_NE(pauseManager(), nullptr);
    EXPECT_EQ(pauseManager()->ownerJoystick, -1);

    struct Visit {
        std::vector<int> moves;   // from the previous selection
        const char* overlay;
        const char* nameInIt;     // an entity the overlay's file brings
    };
    const Visit visits[] = {{{GLFW_KEY_DOWN}, "Options", "MusicSliderValue"},
                            {{GLFW_KEY_UP, GLFW_KEY_RIGHT}, "Controls", "ControlsPicture"}};
    for (const Visit& v : visits) {
        for (int key : v.moves) press(key);
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), v.overlay);
        EXPECT_NE(entityNamed(v.nameInIt), NO_ENTITY) << v.overlay;
        EXPECT_FALSE(ecs.GetComponent<BaseInfo>(pauseManager()->entity)->active) << v.overlay;
        frames(3);
        press(GLFW_KEY_ESCAPE);
        ASSERT_EQ(current(), "Pause") << "back from " << v.overlay;
        frame();
        EXPECT_EQ(entityNamed(v.nameInIt), NO_ENTITY) << v.overlay;
        EXPECT_TRUE(ecs.GetComponent<BaseInfo>(pauseManager()->entity)->active) << v.overlay;
        for (const auto& [id, active] : game) ASSERT_FALSE(ecs.GetComponent<BaseInfo>(id)->active) << id;
    }
    EXPECT_EQ(pauseManager()->selected, 3) << "the pause menu keeps its selection under the overlays";

    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "ForfeitConfirm");
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Game");
    for (const auto& [id, active] : game) {
        ASSERT_TRUE(ecs.isLive(id)) << id;
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(id)->active, active) << id;
    }
    EXPECT_TRUE(scenes().stashes.empty());
    // A keyboard owner forfeits the first hidden player.
    EXPECT_TRUE(dead(hiddenFirst));
    frame();
    EXPECT_GT(rounds()->endTimer, 0.0f);
    EXPECT_EQ(pauseManager(), nullptr) << "the pause menu is gone";
    EXPECT_EQ(first<ForfeitConfirmManager>("ForfeitConfirmManager"), nullptr);
}

// Player 2 pauses with pad 1 and forfeits: that player dies, the round ends
// and player 1 scores it.
TEST_F(MenuFlowTest, APadOwnersForfeitKillsThatPlayerAndEndsTheRound) {
    plugPad(0);
    plugPad(1);
    startUp();
    chooseLevelFromMenu();
    frames(30);
    const unsigned one = player("Player1"), two = player("Player2");
    ASSERT_NE(one, NO_ENTITY);
    ASSERT_NE(two, NO_ENTITY);

    pressPad(1, kStart);
    ASSERT_EQ(current(), "Pause");
    frame();
    EXPECT_EQ(pauseManager()->ownerJoystick, 1);
    EXPECT_EQ(pauseManager()->ownerEntity, static_cast<int>(two));
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "ForfeitConfirm");
    EXPECT_EQ(scenes().forfeitCandidate, static_cast<int>(two));
    press(GLFW_KEY_DOWN);
    pressPad(0, GLFW_GAMEPAD_BUTTON_A);   // any pad's A confirms
    ASSERT_EQ(current(), "Game");
    EXPECT_TRUE(dead(two));
    EXPECT_FALSE(dead(one));
    EXPECT_EQ(scenes().forfeitCandidate, -1);

    const int roundsBefore = rounds()->currentRound;
    for (int i = 0; i < 600 && rounds()->currentRound == roundsBefore; ++i) frame();
    EXPECT_EQ(rounds()->currentRound, roundsBefore + 1);
    EXPECT_EQ(rounds()->records[0].wins, 1);
    EXPECT_EQ(rounds()->records[1].wins, 0);
}

// Pause, the main-menu confirmation, the menu, and a second match whose
// pause, overlay and resume still work.
TEST_F(MenuFlowTest, TheMenuConfirmationLeadsToTheMenuAndTheNextMatchPausesAgain) {
    startUp();
    chooseLevelFromMenu();
    frames(10);
    press(GLFW_KEY_ESCAPE);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "MenuConfirm");
    press(GLFW_KEY_S);   // not a move in this dialog
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Menu");
    EXPECT_TRUE(players().empty());
    EXPECT_NE(menuManager(), nullptr);
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(rounds()->entity)->active);

    chooseLevelFromMenu();
    const std::map<unsigned, bool> game = activeFlags();
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Pause");
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Options");
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Pause");
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Game");
    frame();
    EXPECT_EQ(activeFlags(), game);
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(rounds()->entity)->active);
}

// A match left for the menu during the one-second end wait credits nothing
// to the next match, which starts at round 0 without a crown.
TEST_F(MenuFlowTest, AMatchLeftDuringTheEndWaitCreditsNothingToTheNext) {
    startUp();
    chooseLevelFromMenu();
    frames(10);
    chord(GLFW_KEY_1);   // eliminates player 1
    frame();
    ASSERT_GT(rounds()->endTimer, 0.0f);
    frames(10);
    press(GLFW_KEY_ESCAPE);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Menu");

    chooseLevelFromMenu();
    frames(120);
    RoundManager* r = rounds();
    EXPECT_EQ(r->currentRound, 0);
    for (int n = 0; n < kPlayerSlots; ++n) EXPECT_EQ(r->records[n].wins, 0) << n;
    EXPECT_TRUE(r->leaderName.empty());
    for (unsigned id : ecs.getAllEntities()) {
        if (auto* crown = script<CrownScript>(id, "CrownScript")) {
            EXPECT_FALSE(crown->visible);
        }
    }
}

// Three rounds won by Player2 (player 1 eliminated by the debug chord each
// time): the end screen ranks P2 first with one more match win, and everyone
// ready returns to the menu.
TEST_F(MenuFlowTest, AMatchWonByPlayerTwoEndsOnItsPodiumAndReturnsToTheMenu) {
    startUp();
    rounds()->records[1].matchWins = 2;
    chooseLevelFromMenu();
    for (int round = 0; round < 3 && current() == "Game"; ++round) {
        frames(20);
        const std::vector<unsigned> list = players();
        const auto one = std::find(list.begin(), list.end(), player("Player1"));
        ASSERT_NE(one, list.end()) << "round " << round;
        chord(GLFW_KEY_1 + static_cast<int>(one - list.begin()));
        ASSERT_TRUE(dead(*one)) << "round " << round;
        for (int i = 0; i < 600 && rounds()->records[1].wins == round; ++i) frame();
        ASSERT_EQ(rounds()->records[1].wins, round + 1);
        frame();
    }
    ASSERT_EQ(current(), "Endgame");
    frame();
    const char* const places[] = {"2nd", "1st"};
    for (int n = 0; n < 2; ++n) {
        const std::string p = "P" + std::to_string(n + 1);
        EXPECT_EQ(text(p + "Place"), places[n]) << p;
        const unsigned podium = entityNamed(p + "PodiumImage");
        ASSERT_NE(podium, NO_ENTITY);
        EXPECT_EQ(ecs.GetComponent<Texture>(podium)->textureID == getRenderer().getTextureID("goldPodium"), n == 1);
    }
    EXPECT_EQ(text("P2RWValue"), "3");
    EXPECT_EQ(text("P2FWValue"), "3") << "two earlier match wins and this one";
    EXPECT_EQ(text("P1FWValue"), "0");
    EXPECT_EQ(rounds()->records[1].matchWins, 3);

    press(GLFW_KEY_ENTER);
    frames(15);
    press(GLFW_KEY_ENTER);
    EXPECT_TRUE(framesUntil("Menu", 90));
    EXPECT_NE(menuManager(), nullptr);
}

// Interface sounds: group 0, volume 0.3, and a pitch drawn over 0.8 to 1.2.
TEST_F(MenuFlowTest, MenuSoundsDrawTheirPitchWithinItsRange) {
    startUp();
    plays.clear();
    for (int i = 0; i < 200; ++i) press(i % 2 ? GLFW_KEY_DOWN : GLFW_KEY_S);
    ASSERT_EQ(count("UIMove"), 200);
    float low = 2.0f, high = 0.0f;
    for (const SoundPlay& p : plays) {
        if (p.name != "UIMove") continue;
        EXPECT_EQ(p.group, 0);
        EXPECT_FALSE(p.loop);
        EXPECT_FLOAT_EQ(p.volume, 0.3f);
        low = std::min(low, p.pitch);
        high = std::max(high, p.pitch);
    }
    EXPECT_GE(low, 0.8f);
    EXPECT_LE(high, 1.2f);
    EXPECT_GT(high - low, 0.3f) << "the pitch is drawn, not fixed";
}

// The options screen opened over the pause menu writes the test's own save
// folder when it is left.
TEST_F(MenuFlowTest, OptionsLeftFromThePauseMenuAreSavedInTheSaveFolder) {
    startUp();
    chooseLevelFromMenu();
    press(GLFW_KEY_ESCAPE);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_EQ(current(), "Options");
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_DOWN);   // music volume
    press(GLFW_KEY_LEFT);
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Pause");
    EXPECT_EQ(optionsFilePath(), saveFolder + "bin/content/options.txt");
    const OptionFields fields = readOptionFields(optionsFilePath());
    for (const auto& field : fields) EXPECT_TRUE(field.has_value());
    EXPECT_EQ(fields[3], 9);
}

// Options left when the options file cannot be written (the file a folder,
// or a file where its folder should be; neither can root get past): the
// change stays in force for this run, and the notice tells the player it is
// not kept, whether the screen was opened from the menu or over a match.
TEST_F(MenuFlowTest, AnOptionsFileThatCannotBeWrittenIsShownWhenOptionsIsLeft) {
    struct Failure {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Failure failures[] = {
        {"the file a folder", [] { fs::create_directories(optionsFilePath()); }, "Is a directory"},
        {"a file for its folder",
         [this] {
             fs::create_directories(saveFolder + "bin");
             support::writeFile(saveFolder + "bin/content", "");
         },
         "Not a directory"},
    };
    struct Way {
        const char* name;
        std::function<void()> open;
        const char* back;
    };
    const Way ways[] = {
        {"from the menu",
         [this] {
             menuManager()->selected = 2;
             press(GLFW_KEY_SPACE);
             ASSERT_TRUE(framesUntil("Options"));
         },
         "Menu"},
        {"over a match",
         [this] {
             chooseLevelFromMenu();
             press(GLFW_KEY_ESCAPE);
             press(GLFW_KEY_DOWN);
             press(GLFW_KEY_SPACE);
             ASSERT_EQ(current(), "Options");
         },
         "Pause"},
    };
    startUp();
    for (const Failure& failure : failures) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(failure.name) + ", " + way.name);
            ASSERT_EQ(current(), "Menu");
            fs::remove_all(saveFolder + "bin");
            failure.make();
            ASSERT_NO_FATAL_FAILURE(way.open());
            press(GLFW_KEY_DOWN);
            press(GLFW_KEY_DOWN);
            press(GLFW_KEY_DOWN);  // music volume
            press(GLFW_KEY_LEFT);
            ASSERT_FLOAT_EQ(audioManager->musicVolume, 0.9f);
            EXPECT_EQ(shownNotice(), "");
            testing::internal::CaptureStderr();
            press(GLFW_KEY_ESCAPE);
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(framesUntil(way.back));
            EXPECT_EQ(shownNotice(), std::string("options.txt could not be written (") + failure.reason +
                                         "): the settings last until the game is closed");
            EXPECT_NE(said.find("Could not write the options file '" + optionsFilePath() + "': " + failure.reason),
                      std::string::npos)
                << said;
            EXPECT_FLOAT_EQ(audioManager->musicVolume, 0.9f) << "in force for this run";
            // A write that succeeds ends the change's hold over the file's readings.
            fs::remove_all(saveFolder + "bin");
            ASSERT_TRUE(saveOptionsFile(OptionValues{}));
            showNotice("");
            switchScene("Menu");
            frame();
            ASSERT_FLOAT_EQ(audioManager->musicVolume, 1.0f);
        }
    }
}

// While it lives no file may grow past 8 bytes, as on a full disk (and for
// root too): a write fails with "File too large" rather than the limit's
// signal ending the process, which the game ignores from its start.
class FileSizeLimit {
public:
    FileSizeLimit() : previous(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit small{8, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int);
};

// Every setting changed on the options screen while the options file takes
// no write (each way a write can fail here) stays as the player chose it for
// the rest of the run, as the notice says, though the file still holds the
// older settings: on the menu that follows, back on the screen, through a
// match, its pause menu's options screen and the menu after it. The next
// write that succeeds ends that: the file is read again.
TEST_F(MenuFlowTest, SettingsThatCouldNotBeWrittenStayInForceUntilAWriteSucceeds) {
    struct Failure {
        const char* name;
        std::function<void()> make;  // before the screen is opened
        bool limitFileSize;          // the writes fail through a file-size limit
        const char* reason;
    };
    const std::string older = "0 1 1 10 10";  // the settings as the game starts
    auto writeOlder = [&] {
        fs::create_directories(fs::path(optionsFilePath()).parent_path());
        support::writeFile(optionsFilePath(), older);
    };
    std::vector<Failure> failures = {
        {"a full disk", writeOlder, true, "File too large"},
        {"the file a folder", [] { fs::create_directories(optionsFilePath()); }, false, "Is a directory"},
        {"a file for its folder", [this] { support::writeFile(saveFolder + "bin/content", ""); }, false,
         "Not a directory"},
    };
    if (::geteuid() != 0)  // root may write a read-only file
        failures.push_back({"a read-only file",
                            [&] {
                                writeOlder();
                                fs::permissions(optionsFilePath(), fs::perms::owner_read);
                            },
                            false, "Permission denied"});

    const Failure* failing = nullptr;
    auto openFromMenu = [this] {
        menuManager()->selected = 2;
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(framesUntil("Options"));
        frame();  // the screen's start
    };
    auto leave = [&](const std::string& back) {
        {
            std::optional<FileSizeLimit> limit;
            if (failing && failing->limitFileSize) limit.emplace();
            press(GLFW_KEY_ESCAPE);
        }
        ASSERT_TRUE(framesUntil(back));
    };
    // From the top row, the older settings shown: font on, vibration and
    // shake off, music 7 / 10, effects 4 / 10.
    auto choose = [this] {
        for (int row = 0; row < 3; ++row) {
            press(GLFW_KEY_SPACE);
            press(GLFW_KEY_DOWN);
        }
        for (int i = 0; i < 3; ++i) press(GLFW_KEY_LEFT);
        press(GLFW_KEY_DOWN);
        for (int i = 0; i < 6; ++i) press(GLFW_KEY_LEFT);
    };
    // The font, vibration, shake and both volumes in force, as the file's five numbers.
    auto expectInForce = [](const std::string& values, const std::string& where) {
        EXPECT_EQ(formatOptions(currentOptions()), values) << "in force " << where;
    };
    // The screen's three boxes (their frames) and two volume captions, and
    // the settings in force.
    auto expectShown = [&](const std::string& values, const std::string& where) {
        std::istringstream numbers(values);
        std::vector<std::string> expected(5), shown;
        for (std::string& number : expected) numbers >> number;
        for (int row = 3; row < 5; ++row) expected[row] += " / 10";
        for (const char* box : {"ODFcheck", "CVcheck", "SScheck"})
            shown.push_back(std::to_string(ecs.GetComponent<Texture>(entityNamed(box))->index));
        shown.push_back(text("MusicSliderValue"));
        shown.push_back(text("SFXSliderValue"));
        EXPECT_EQ(shown, expected) << "shown " << where;
        expectInForce(values, where);
    };
    const std::string chosen = "1 0 0 7 4";

    startUp();
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        ASSERT_EQ(current(), "Menu");
        fs::create_directories(saveFolder + "bin");
        failure.make();
        failing = &failure;
        ASSERT_NO_FATAL_FAILURE(openFromMenu());
        expectShown(older, "as the screen opens");
        choose();
        ASSERT_NO_FATAL_FAILURE(leave("Menu"));
        EXPECT_EQ(shownNotice(), std::string("options.txt could not be written (") + failure.reason +
                                     "): the settings last until the game is closed");
        expectInForce(chosen, "on the menu");

        ASSERT_NO_FATAL_FAILURE(openFromMenu());
        expectShown(chosen, "back on the screen");
        ASSERT_NO_FATAL_FAILURE(leave("Menu"));
        expectInForce(chosen, "on the menu again");

        ASSERT_NO_FATAL_FAILURE(chooseLevelFromMenu());
        expectInForce(chosen, "in the match");
        press(GLFW_KEY_ESCAPE);
        ASSERT_EQ(current(), "Pause");
        pauseManager()->selected = 1;
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), "Options");
        frame();
        expectShown(chosen, "over the match");
        ASSERT_NO_FATAL_FAILURE(leave("Pause"));
        press(GLFW_KEY_ESCAPE);
        ASSERT_EQ(current(), "Game");
        expectInForce(chosen, "back in the match");
        press(GLFW_KEY_ESCAPE);
        pauseManager()->selected = 2;
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), "MenuConfirm");
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), "Menu");
        expectInForce(chosen, "on the menu after the match");

        // A write that succeeds: from then on the file is read again.
        fs::remove_all(saveFolder + "bin");
        failing = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFromMenu());
        expectShown(chosen, "before the write that succeeds");
        ASSERT_NO_FATAL_FAILURE(leave("Menu"));
        EXPECT_EQ(support::readFile(optionsFilePath()), chosen);
        support::writeFile(optionsFilePath(), "0 1 0 3 9");
        ASSERT_NO_FATAL_FAILURE(openFromMenu());
        expectShown("0 1 0 3 9", "from the file again");
        support::writeFile(optionsFilePath(), older);
        switchScene("Menu");
        frame();
        expectInForce(older, "from the file on the menu");
        fs::remove_all(saveFolder + "bin");
        showNotice("");
    }
}

// Jump, right and charge held from the level select on, through the first
// round's start and the next one's: until "FIGHT!" no player jumps, drifts
// or draws its fist, from the first step of the round on.
TEST_F(MenuFlowTest, KeysHeldThroughRoundStartsMoveNobodyBeforeFight) {
    startUp();
    menuManager()->selected = 0;
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(framesUntil("LevelSelect"));
    frames(5);
    press(GLFW_KEY_SPACE);
    holdKey(GLFW_KEY_W);
    holdKey(GLFW_KEY_D);
    mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
    ASSERT_TRUE(framesUntil("Game"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round + 1);
        int waited = 0;
        for (; waited < 8 * 60 && !getWindow().fightStarted; ++waited) {
            frame();
            for (unsigned id : players()) {
                const PlayerController* pc = ecs.GetComponent<PlayerController>(id);
                const PlayerFist* fist = nullptr;
                for (unsigned member : ecs.groups[ecs.GetComponent<BaseInfo>(id)->group])
                    if (!fist) fist = ecs.GetComponent<PlayerFist>(member);
                ASSERT_NE(fist, nullptr);
                ASSERT_NE(pc->playerState, PlayerController::Jumping) << "frame " << waited << ", player " << id;
                ASSERT_LT(std::fabs(ecs.GetComponent<RigidBody>(id)->velocity.x), 0.5f) << "frame " << waited;
                ASSERT_EQ(fist->fistState, PlayerFist::Ready) << "frame " << waited;
            }
        }
        ASSERT_TRUE(getWindow().fightStarted);
        ASSERT_GE(players().size(), 2u);
        frames(10);
        bool moved = false;
        for (unsigned id : players()) moved = moved || std::fabs(ecs.GetComponent<RigidBody>(id)->velocity.x) > 1.0f;
        EXPECT_TRUE(moved) << "the held keys count once the fight is on";
        if (round == 0) {
            const int finished = rounds()->currentRound;
            chord(GLFW_KEY_1);   // eliminates player 1; the next round follows
            for (int i = 0; i < 600 && rounds()->currentRound == finished; ++i) frame();
            ASSERT_EQ(rounds()->currentRound, finished + 1);
        }
    }
    releaseKey(GLFW_KEY_W);
    releaseKey(GLFW_KEY_D);
    mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
}

// Back pressed in the same frame as a confirm in any dialog over the pause
// menu: back wins. Nothing is confirmed, no forfeit is left pending for the
// next resume, and the window stays open.
TEST_F(MenuFlowTest, BackAndConfirmInOneFrameInADialogGoBackAndConfirmNothing) {
    startUp();
    chooseLevelFromMenu();
    frames(10);
    struct Case {
        int pauseButton;   // 0 to 5 of the pause grid
        const char* dialog;
        int confirmKey;
        int backKey;
    };
    const Case cases[] = {
        {4, "ForfeitConfirm", GLFW_KEY_SPACE, GLFW_KEY_ESCAPE},
        {4, "ForfeitConfirm", GLFW_KEY_ENTER, GLFW_KEY_B},
        {5, "Quit", GLFW_KEY_SPACE, GLFW_KEY_ESCAPE},
        {5, "Quit", GLFW_KEY_ENTER, GLFW_KEY_B},
        {2, "MenuConfirm", GLFW_KEY_SPACE, GLFW_KEY_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " with keys " << c.confirmKey << " and " << c.backKey);
        press(GLFW_KEY_ESCAPE);
        ASSERT_EQ(current(), "Pause");
        pauseManager()->selected = c.pauseButton;
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), c.dialog);
        press(GLFW_KEY_DOWN);   // from "NO" to "YES"
        tapKey(c.confirmKey);
        tapKey(c.backKey);
        frame();
        EXPECT_EQ(current(), "Pause");
        EXPECT_FALSE(getWindow().closeRequested);
        EXPECT_EQ(scenes().forfeitingPlayer, -1);
        press(GLFW_KEY_ESCAPE);
        ASSERT_EQ(current(), "Game");
        frame();
        for (unsigned id : players()) {
            EXPECT_FALSE(dead(id)) << id;
            EXPECT_EQ(ecs.GetComponent<PlayerController>(id)->health, 5) << id;
        }
        EXPECT_EQ(rounds()->endTimer, 0.0f);
    }
    EXPECT_TRUE(runFrame(kMenuStep)) << "the window stays open";
}

// A screen that closes is gone before the next frame draws: the dialog's
// "YES" resumes the game without its text, and an overlay left for the
// pause menu takes its text along.
TEST_F(MenuFlowTest, AClosedScreenIsNotDrawnInTheFramesAfter) {
    startUp();
    chooseLevelFromMenu();
    frames(10);
    const std::map<unsigned, bool> game = activeFlags();
    struct Case {
        int pauseButton;
        const char* overlay;
        std::vector<int> closingKeys;   // the last one closes it
        const char* shownAfter;
    };
    const Case cases[] = {
        {1, "Options", {GLFW_KEY_ESCAPE}, "Pause"},
        {3, "Controls", {GLFW_KEY_ESCAPE}, "Pause"},
        {4, "ForfeitConfirm", {GLFW_KEY_DOWN, GLFW_KEY_SPACE}, "Game"},
    };
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(current(), "Pause");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        if (current() != "Pause") {
            press(GLFW_KEY_ESCAPE);
            ASSERT_EQ(current(), "Pause");
        }
        pauseManager()->selected = c.pauseButton;
        press(GLFW_KEY_SPACE);
        ASSERT_EQ(current(), c.overlay);
        frame();
        // Everything on screen now that is not the game: the overlay, and
        // the pause menu when the game comes back.
        std::vector<unsigned> closing;
        std::vector<std::string> texts, kept;
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (!info || info->tag == PERSISTONSCENECHANGE) continue;
            const TextComponent* t = ecs.GetComponent<TextComponent>(id);
            // The game and, when it comes back, the hidden pause menu stay.
            if (game.count(id) || (!info->active && std::string(c.shownAfter) == "Pause")) {
                if (t) kept.push_back(t->text);
                continue;
            }
            closing.push_back(id);
            if (t && !t->text.empty()) texts.push_back(t->text);
        }
        // A title the screen coming back shows too ("OPTIONS") proves nothing.
        for (const std::string& text : kept) texts.erase(std::remove(texts.begin(), texts.end(), text), texts.end());
        if (std::string(c.overlay) == "ForfeitConfirm") {
            ASSERT_NE(std::find(texts.begin(), texts.end(), "FORFEIT THIS ROUND?"), texts.end());
        }
        for (size_t k = 0; k + 1 < c.closingKeys.size(); ++k) press(c.closingKeys[k]);
        press(c.closingKeys.back());
        ASSERT_EQ(current(), c.shownAfter);
        for (unsigned id : closing) EXPECT_FALSE(ecs.isLive(id)) << id;
        for (int f = 0; f < 2; ++f) {
            frame();
            for (const TextRequest& drawn : getRenderer().textQueue)
                EXPECT_EQ(std::find(texts.begin(), texts.end(), drawn.text), texts.end())
                    << "\"" << drawn.text << "\" drawn " << f + 1 << " frame(s) after closing";
        }
    }
}

}  // namespace
