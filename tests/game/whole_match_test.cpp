// Whole matches in the test world on the real content, as players play them:
// from the splash through the main menu and the level select into a level,
// rounds ended through the pause menu's forfeit and by eliminations, the
// round records after every round, the end screen's places, podiums and
// match win, the way back to the menu, the options file written into the
// test's own save folder; and every level played for 30 s of game time by
// four pads of seeded random input, the first of them twice from the same
// start with the same outcome.
#include <GLFW/glfw3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "game/endgame_manager.h"
#include "game/menu_input.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "game/match_world.h"
#include "input/player_slots.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"
#include "support/test_files.h"

namespace {

constexpr int kPadA = 0;
constexpr int kPadStart = 7;

class WholeMatchTest : public MatchWorld {
protected:
    void padButton(int pad, int button, bool down) { pads.pads[pad].reading.buttons[button] = down ? 1 : 0; }
    void padPress(int pad, int button) {
        padButton(pad, button, true);
        runFrames(2, kMatchFrame);
        padButton(pad, button, false);
        runFrames(2, kMatchFrame);
    }
    // Pads plugged in before the program starts: the start-up hands them the
    // player slots.
    void plugInPads(int count) {
        for (int j = 0; j < count; ++j) pads.plugIn(j);
        restPads();
        setRequiredInputDevices(kPlayerSlots);
    }

    std::array<int, kPlayerSlots> wins() {
        std::array<int, kPlayerSlots> w{};
        for (int k = 0; k < kPlayerSlots; ++k) w[k] = rounds()->records[k].wins;
        return w;
    }
    PlayerController::State stateOf(const std::string& name) {
        const unsigned id = entityNamed(name);
        return ecs.GetComponent<PlayerController>(id)->playerState;
    }

    // The pause menu's forfeit (second column, middle) and "YES" in its dialog.
    void forfeitByKeyboard() {
        press(GLFW_KEY_ESCAPE);
        ASSERT_TRUE(reachScene("Pause"));
        press(GLFW_KEY_RIGHT);
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("ForfeitConfirm"));
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Game"));
    }

    EndgameManager* endScreen() {
        for (unsigned id : ecs.GetEntitiesWithScript<EndgameManager>())
            if (auto* e = script<EndgameManager>(id, "EndgameManager")) return e;
        return nullptr;
    }
    std::string text(unsigned entity) {
        const TextComponent* t = ecs.GetComponent<TextComponent>(entity);
        return t ? t->text : std::string("<none>");
    }
    // The end screen of a finished match: each slot's place text, the gold
    // podium and the crown for the winner, the match win in the records.
    void expectEndScreen(const std::vector<std::string>& places, int winner) {
        ASSERT_TRUE(reachScene("Endgame"));
        runFrame(kMatchFrame);
        EndgameManager* end = endScreen();
        ASSERT_NE(end, nullptr);
        ASSERT_FALSE(end->invalid);
        const unsigned gold = menu::textureIndex("goldPodium");
        for (size_t n = 0; n < places.size(); ++n) {
            SCOPED_TRACE("slot " + std::to_string(n + 1));
            EXPECT_EQ(text(end->placeText[n]), places[n]);
            EXPECT_EQ(text(end->statsPlace[n]), places[n]);
            EXPECT_EQ(unsigned(ecs.GetComponent<Texture>(end->podium[n])->textureID) == gold, int(n) == winner);
            EXPECT_EQ(ecs.GetComponent<Transform>(end->podiumCrown[n])->position.y != 10000.0f, int(n) == winner);
            EXPECT_EQ(rounds()->records[n].matchWins, int(n) == winner ? 1 : 0);
            EXPECT_EQ(text(end->statsEntities[n].fwValue), int(n) == winner ? "1" : "0");
        }
    }
    // Return on the end screen, a pause, Return again and the ready countdown.
    void leaveEndScreen() {
        runFrames(30, kMatchFrame);
        press(GLFW_KEY_ENTER);
        runFrames(30, kMatchFrame);
        press(GLFW_KEY_ENTER);
        ASSERT_TRUE(reachScene("Menu", 3.0)) << scene();
        EXPECT_EQ(plays.back().name, "BrimbleMusic");
    }
};

TEST_F(WholeMatchTest, AKeyboardMatchFromTheSplashToTheMenu) {
    startMatch(0);
    ASSERT_EQ(getSceneManager()->levelName, "ZeroHourTower");
    ASSERT_EQ(getSceneManager()->playerCount, 2);
    runFrame(kMatchFrame);
    ASSERT_EQ(players().size(), 2u);

    // Round 1: the pause menu's forfeit. A keyboard owner forfeits Player1.
    waitForFight();
    forfeitByKeyboard();
    EXPECT_EQ(stateOf("Player1"), PlayerController::Dead);
    waitForRoundEnd(0);

    // The options on the way: the music one step down, saved on leaving.
    waitForFight();
    press(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(reachScene("Pause"));
    press(GLFW_KEY_DOWN);
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Options"));
    for (int row = 0; row < 3; ++row) press(GLFW_KEY_DOWN);
    press(GLFW_KEY_LEFT);
    press(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(reachScene("Pause"));
    press(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(reachScene("Game"));
    EXPECT_EQ(support::readFile(saveFolder + "bin/content/options.txt"), "0 1 1 9 10");
    EXPECT_FLOAT_EQ(audioManager->musicVolume, 0.9f);

    // Rounds 2 to 4: eliminations (Ctrl+Shift and the player's number).
    struct Round {
        int eliminated;        // GLFW key of the eliminated player's number
        std::array<int, kPlayerSlots> wins;
    };
    const Round later[] = {{GLFW_KEY_2, {1, 1, 0, 0}}, {GLFW_KEY_1, {1, 2, 0, 0}}, {GLFW_KEY_1, {1, 3, 0, 0}}};
    EXPECT_EQ(wins(), (std::array<int, kPlayerSlots>{0, 1, 0, 0}));
    int finished = 1;
    for (const Round& round : later) {
        SCOPED_TRACE("round " + std::to_string(finished + 1));
        if (finished > 1) waitForFight();
        debugPress(round.eliminated);
        waitForRoundEnd(finished);
        ++finished;
        EXPECT_EQ(wins(), round.wins);
    }
    const std::string out = takeStdout();
    for (const char* line : {"numActivePlayers: 2", "Round 1 over! Player 2 wins!", "Round 2 over! Player 1 wins!",
                             "Round 3 over! Player 2 wins!", "Round 0 over! Player 2 wins!"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(out.find("NO PREFAB"), std::string::npos);

    expectEndScreen({"2nd", "1st"}, 1);
    leaveEndScreen();
}

TEST_F(WholeMatchTest, AFourPadMatchWithAPadOwnedForfeit) {
    plugInPads(4);
    startMatch(GLFW_KEY_UP);
    ASSERT_EQ(getSceneManager()->levelName, "MistyMountains");
    ASSERT_EQ(getSceneManager()->playerCount, 4);
    runFrame(kMatchFrame);
    ASSERT_EQ(players().size(), 4u);

    // Round 1: pad 3 pauses, so its player owns the menu and forfeits.
    waitForFight();
    padPress(2, kPadStart);
    ASSERT_TRUE(reachScene("Pause"));
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_DOWN);
    padPress(2, kPadA);
    ASSERT_TRUE(reachScene("ForfeitConfirm"));
    press(GLFW_KEY_DOWN);
    padPress(2, kPadA);
    ASSERT_TRUE(reachScene("Game"));
    EXPECT_EQ(stateOf("Player3"), PlayerController::Dead);
    EXPECT_NE(stateOf("Player1"), PlayerController::Dead);
    runFrames(30, kMatchFrame);
    ASSERT_EQ(rounds()->currentRound, 0);  // three still stand
    debugPress(GLFW_KEY_1);
    debugPress(GLFW_KEY_2);
    waitForRoundEnd(0);
    EXPECT_EQ(wins(), (std::array<int, kPlayerSlots>{0, 0, 0, 1}));

    // Rounds 2 and 3: eliminations leave Player2, then Player4.
    struct Round {
        std::vector<int> eliminated;
        std::array<int, kPlayerSlots> wins;
    };
    const Round later[] = {{{GLFW_KEY_1, GLFW_KEY_3, GLFW_KEY_4}, {0, 1, 0, 1}},
                           {{GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3}, {0, 1, 0, 2}},
                           {{GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3}, {0, 1, 0, 3}}};
    int finished = 1;
    for (const Round& round : later) {
        SCOPED_TRACE("round " + std::to_string(finished + 1));
        waitForFight();
        ASSERT_EQ(players().size(), 4u);
        for (int key : round.eliminated) debugPress(key);
        waitForRoundEnd(finished);
        ++finished;
        EXPECT_EQ(wins(), round.wins);
    }
    EXPECT_NE(takeStdout().find("numActivePlayers: 4"), std::string::npos);
    expectEndScreen({"3rd", "2nd", "3rd", "1st"}, 3);
    leaveEndScreen();
}

// Four pads of seeded random input: sticks and aim swing, buttons toggle.
class RandomPads {
public:
    explicit RandomPads(uint32_t seed) : random(seed) {}
    void step(support::FakeGamepads& pads) {
        for (int j = 0; j < 4; ++j) {
            GamepadReading& r = pads.pads[j].reading;
            if (chance(0.08)) r.axes[0] = float(uniform(-1.0, 1.0));
            if (chance(0.08)) r.axes[2] = float(uniform(-1.0, 1.0)), r.axes[3] = float(uniform(-1.0, 1.0));
            if (chance(0.06)) r.buttons[kPadA] = !r.buttons[kPadA];
            if (chance(0.12)) r.buttons[5] = !r.buttons[5];
            if (chance(0.03)) r.axes[5] = r.axes[5] > 0.0f ? -1.0f : 1.0f;
        }
    }

private:
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }
    std::mt19937 random;
};

// What a stretch of play leaves behind: every player's place and state each
// second, the round records and the game's own output.
struct PlayRecord {
    std::vector<std::string> seconds;
    std::string output;
    bool operator==(const PlayRecord& o) const { return seconds == o.seconds && output == o.output; }
};

class WholeMatchLevelsTest : public WholeMatchTest {
protected:
    // The level from a fresh match, as the level select starts one, in a
    // program just started: the seed drawn again, a new physics world and
    // frame clock, no slow motion running.
    PlayRecord playLevel(const char* level, uint32_t inputSeed, int seconds = 30) {
        std::srand(seed);
        physics = PhysicsWorld();
        clock = FrameClock();
        now = 0.0;
        getWindow().slowMotionTime = getWindow().slowMotionScale = 0.0f;
        RoundManager* r = rounds();
        for (PlayerRoundRecord& record : r->records) record = PlayerRoundRecord{};
        r->roundTimer = r->endTimer = 0.0f;
        r->currentRound = 0;
        r->tie = false;
        getSceneManager()->requestLevel(level);
        getSceneManager()->update();
        RandomPads input(inputSeed);
        PlayRecord record;
        for (int second = 0; second < seconds; ++second) {
            for (int frame = 0; frame < 60; ++frame) {
                input.step(pads);
                runFrame(kMatchFrame);
            }
            record.seconds.push_back(snapshot());
        }
        restPads();
        record.output = takeStdout();
        captureStdout();
        return record;
    }
    std::string snapshot() {
        std::ostringstream s;
        s << scene() << " round " << rounds()->currentRound;
        for (int k = 0; k < kPlayerSlots; ++k)
            s << " " << rounds()->records[k].wins << "/" << rounds()->records[k].kills;
        for (unsigned id : players()) {
            const Transform* t = ecs.GetComponent<Transform>(id);
            s << " | " << ecs.GetComponent<BaseInfo>(id)->name << " " << t->position.x << "," << t->position.y << " "
              << ecs.GetComponent<PlayerController>(id)->playerState;
        }
        s << " | " << ecs.getAllEntities().size() << " entities";
        return s.str();
    }
};

TEST_F(WholeMatchLevelsTest, EachLevelTakesThirtySecondsOfFourRandomPadsAndReplaysAlike) {
    plugInPads(4);
    switchScene(SceneManager::startSceneName);  // makes the persistent round manager
    switchScene("Menu");
    const char* const levels[] = {"ZeroHourTower", "PinwheelPyramid", "MistyMountains"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(levels[k]);
        const PlayRecord first = playLevel(levels[k], 100 + k);
        ASSERT_EQ(first.seconds.size(), 30u);
        EXPECT_NE(first.output.find("numActivePlayers: 4"), std::string::npos);
        // The fight went on: the players left their spawn points, nothing
        // ran off to infinity, no content was missing.
        EXPECT_NE(first.seconds[7], first.seconds[29]);
        for (unsigned id : players()) {
            const Vector2D at = ecs.GetComponent<Transform>(id)->position;
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
        }
        for (const char* bad : {"NO PREFAB", "ERROR::", "Audio error!", "not loaded"})
            EXPECT_EQ(first.output.find(bad), std::string::npos) << bad;
        // Every counted round went to one winner or was a tie.
        int won = 0;
        for (const PlayerRoundRecord& r : rounds()->records) won += r.wins;
        EXPECT_LE(won, 30);

        if (k != 0) continue;  // one replay shows the play repeats; it costs a level's play again
        const PlayRecord second = playLevel(levels[k], 100 + k);
        EXPECT_TRUE(first == second) << "first run:\n"
                                     << first.seconds.back() << "\nsecond run:\n"
                                     << second.seconds.back();
    }
}

namespace {

// The level file with `count` static walls added at its end, 40 by 40 in
// rows of 50, from x = 10000 on: far to the right of the level's east wall,
// where nothing of the level ever goes.
std::string withWallsFarAway(const std::string& level, int count) {
    std::ostringstream walls;
    for (int i = 0; i < count; ++i) {
        walls << ",\n\"FarWall" << i << "\": {\"Component: Transform\": {\"position\": {\"x\": " << 10000 + 60 * (i % 50)
              << ".0, \"y\": " << 1500 + 60 * (i / 50) << ".0}, \"size\": {\"x\": 40.0, \"y\": 40.0}, \"rotation\": 0.0}, "
              << "\"Component: BaseInfo\": {\"name\": \"FarWall" << i
              << "\", \"tag\": \"MAP\", \"group\": -1, \"active\": true, \"spawned\": false}, "
              << "\"Component: RigidBody\": {\"velocity\": {\"x\": 0.0, \"y\": 0.0}, \"force\": {\"x\": 0.0, \"y\": 0.0}, "
              << "\"gravityScale\": 1.0, \"angular velocity\": 0.0, \"mass\": 1.0, \"restitution\": 0.3, "
              << "\"isDynamic\": false, \"fixedRotation\": false, \"fixedPosition\": false, \"isSimulated\": true}, "
              << "\"Component: PolygonCollider\": {\"scale\": {\"x\": 40.0, \"y\": 40.0}}}";
    }
    const size_t end = level.rfind('}');
    return level.substr(0, end) + walls.str() + "\n}\n";
}

// A second's snapshot less its count of entities.
std::string withoutCount(const std::string& second) { return second.substr(0, second.rfind(" | ")); }

}  // namespace

// Many walls where nothing goes change nothing in play: the physics step
// then keeps them out of its tree, and answers for them where its tree's
// shape depends on them, so the players go exactly where they went without.
TEST_F(WholeMatchLevelsTest, WallsWhereNothingGoesChangeNothingInPlay) {
    std::map<std::string, std::string> shipped = useCopyOfShippedContent();
    plugInPads(4);
    switchScene(SceneManager::startSceneName);
    switchScene("Menu");
    const PlayRecord plain = playLevel("ZeroHourTower", 300, 10);
    writeContentFile("ZeroHourTower.json", withWallsFarAway(shipped["ZeroHourTower.json"], 600));
    const PlayRecord walled = playLevel("ZeroHourTower", 300, 10);
    ASSERT_EQ(walled.seconds.size(), plain.seconds.size());
    EXPECT_NE(walled.seconds.back(), plain.seconds.back());  // the walls are there: 600 entities more
    for (size_t k = 0; k < plain.seconds.size(); ++k)
        EXPECT_EQ(withoutCount(walled.seconds[k]), withoutCount(plain.seconds[k])) << "second " << k;
    EXPECT_EQ(walled.output, plain.output);
}

// Matches on a copy of the shipped content with a screen's file damaged the
// way a hand edit leaves it. The screen asked for does not come: what was
// shown goes on (a round that has ended gives the main menu), the player
// reads why on screen, and the keys go on working; no black screen is left
// that only Alt+F4 ends.
class DamagedScreenTest : public WholeMatchTest {
protected:
    void SetUp() override {
        WholeMatchTest::SetUp();
        useCopyOfShippedContent();
    }

    // Cut to its first bytes, as the files were.
    void damage(const std::string& file, const std::string& text) { writeContentFile(file, text); }

    // What a fade changes: every tint of the active entities, and every text
    // colour (with `textRgb` off, only their alpha: the main menu's buttons
    // change colour as they are highlighted).
    static std::vector<glm::vec4> colours(bool textRgb = true) {
        std::vector<glm::vec4> shown;
        for (unsigned id : ecs.GetEntitiesWith<Texture>()) shown.push_back(ecs.GetComponent<Texture>(id)->tint);
        for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
            const TextComponent* text = ecs.GetComponent<TextComponent>(id);
            shown.push_back(textRgb ? text->color : glm::vec4(0.0f, 0.0f, 0.0f, text->color.a));
            shown.push_back(textRgb ? text->strokeColor : glm::vec4(0.0f, 0.0f, 0.0f, text->strokeColor.a));
        }
        return shown;
    }
};

TEST_F(DamagedScreenTest, AMatchEndedWithTheEndScreenDamagedGivesTheMenuAndSaysWhy) {
    damage("endgameScene.json", "{\"x\":");
    startMatch(0);
    waitForFight();
    debugPress(GLFW_KEY_F);
    ASSERT_TRUE(reachScene("Menu")) << scene();
    const std::string why = "endgameScene.json is not valid JSON (Invalid value at offset 5); back to the main menu";
    expectNotice(why);
    const std::string log = takeStdout();
    captureStdout();
    EXPECT_NE(log.find(why + "\n"), std::string::npos);
    EXPECT_EQ(log.find(why, log.find(why) + 1), std::string::npos) << "told once";
    EXPECT_EQ(plays.back().name, "BrimbleMusic");
    EXPECT_TRUE(players().empty());
    // The menu answers the keys: "Game" leads to the level select.
    runFrames(30, kMatchFrame);
    press(GLFW_KEY_SPACE);
    EXPECT_TRUE(reachScene("LevelSelect")) << scene();
}

TEST_F(DamagedScreenTest, EscapeWithThePauseMenuDamagedLeavesTheMatchGoingOn) {
    damage("WIPmenu.json", "{\"x\":");
    startMatch(0);
    waitForFight();
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(scene(), "Game");
    expectNotice("WIPmenu.json is not valid JSON (Invalid value at offset 5)");
    EXPECT_TRUE(fighting());
    EXPECT_EQ(audioManager->masterVolume, 1.0f);
    ASSERT_EQ(players().size(), 2u);
    // The round still ends and the next one comes.
    debugPress(GLFW_KEY_1);
    waitForRoundEnd(0);
    EXPECT_EQ(scene(), "Game");
    EXPECT_EQ(rounds()->currentRound, 1);
}

// Each screen the pause menu opens, damaged: the pause menu stays as it was,
// says why, and Escape still resumes the match.
TEST_F(DamagedScreenTest, AScreenOfThePauseMenuThatIsDamagedLeavesThePauseMenu) {
    const struct {
        const char* file;
        std::vector<int> keys;  // from the button chosen before
    } screens[] = {
        {"options.json", {GLFW_KEY_DOWN}},
        {"menuConfirm.json", {GLFW_KEY_DOWN}},
        {"quitScene.json", {GLFW_KEY_RIGHT}},
        {"forfeitConfirm.json", {GLFW_KEY_UP}},
        {"controls.json", {GLFW_KEY_UP}},
    };
    for (const auto& s : screens) damage(s.file, "{\"x\":");
    startMatch(0);
    press(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(reachScene("Pause"));
    const std::vector<unsigned> menu = ecs.GetEntitiesWithScript<PauseButtonManager>();
    ASSERT_EQ(menu.size(), 1u);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.file);
        for (int key : s.keys) press(key);
        press(GLFW_KEY_SPACE);
        runFrames(5, kMatchFrame);
        EXPECT_EQ(scene(), "Pause");
        EXPECT_TRUE(ecs.GetComponent<BaseInfo>(menu.front())->active);
        EXPECT_EQ(audioManager->masterVolume, 0.3f);
        expectNotice(std::string(s.file) + " is not valid JSON (Invalid value at offset 5)");
    }
    press(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(reachScene("Game")) << scene();
    EXPECT_EQ(players().size(), 2u);
}

TEST_F(DamagedScreenTest, TheNextRoundsLevelDamagedMidMatchGivesTheMenuAndSaysWhy) {
    startMatch(0);
    waitForFight();
    damage("ZeroHourTower.json", "{\"Floor\": ");
    debugPress(GLFW_KEY_1);
    ASSERT_TRUE(reachScene("Menu", 3.0)) << scene();
    expectNotice("ZeroHourTower.json is not valid JSON (Invalid value at offset 10); back to the main menu");
    EXPECT_TRUE(players().empty());
    const std::vector<unsigned> round = ecs.GetEntitiesWithScript<RoundManager>();
    ASSERT_EQ(round.size(), 1u);
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(round.front())->active);
    runFrames(30, kMatchFrame);
    press(GLFW_KEY_SPACE);
    EXPECT_TRUE(reachScene("LevelSelect")) << scene();
}

TEST_F(DamagedScreenTest, ADamagedLevelIsNotStartedAndTheLevelSelectComesBack) {
    damage("ZeroHourTower.json", "{\"Floor\": ");
    reachLevelSelect();
    const std::vector<glm::vec4> before = colours();
    press(GLFW_KEY_SPACE);
    runFrames(60, kMatchFrame);  // the fade (half a second) and more
    EXPECT_EQ(scene(), "LevelSelect");
    expectNotice("ZeroHourTower.json is not valid JSON (Invalid value at offset 10)");
    EXPECT_EQ(colours(), before) << "the screen is shown as before the fade";
    for (const SoundPlay& play : plays) EXPECT_NE(play.name, "cityTheme");
    // It answers the keys: the next level starts.
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Game")) << scene();
    EXPECT_EQ(getSceneManager()->levelName, "PinwheelPyramid");
}

// Each screen the main menu opens, damaged: the menu fades back in as it
// was, says why, and its keys go on working.
TEST_F(DamagedScreenTest, AScreenOfTheMainMenuThatIsDamagedBringsTheMenuBack) {
    const struct {
        const char* file;
        int key;  // from the button chosen before; 0 for none
    } screens[] = {
        {"levelSelectScene.json", 0}, {"controls.json", GLFW_KEY_DOWN}, {"options.json", GLFW_KEY_DOWN},
        {"credits.json", GLFW_KEY_DOWN}, {"quitScene.json", GLFW_KEY_DOWN},
    };
    for (const auto& s : screens) damage(s.file, "{\"x\":");
    switchScene(SceneManager::startSceneName);
    runFrame(kMatchFrame);
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Menu")) << scene();
    runFrames(60, kMatchFrame);  // the buttons fly in
    const std::vector<glm::vec4> before = colours(false);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.file);
        if (s.key != 0) press(s.key);
        press(GLFW_KEY_SPACE);
        runFrames(60, kMatchFrame);
        EXPECT_EQ(scene(), "Menu");
        expectNotice(std::string(s.file) + " is not valid JSON (Invalid value at offset 5)");
        EXPECT_EQ(colours(false), before) << "the menu is shown as before the fade";
    }
    // Escape in the menu asks for the quit dialog, damaged too: still the menu.
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(scene(), "Menu");
    expectNotice("quitScene.json is not valid JSON (Invalid value at offset 5)");
}

}  // namespace
