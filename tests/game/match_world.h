// The test world as a player goes through it on the real content: the
// prefab templates loaded as the start-up loads them, frames of exactly one
// fixed step, keys tapped and seen by a step, the way from the splash through
// the main menu and the level select into a match, the match's fight and
// round ends, and the screen notice as drawn. The game's standard output is
// captured from the set-up on (takeStdout); test failures are written to
// standard error as they happen, so they are not captured with it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/test_world.h"

// One fixed step per frame, exactly: the step length in float, as the clock
// keeps it, so no frame runs two steps or none.
constexpr double kMatchFrame = 0.016666668f;

// A shipped level, and the key that moves the level select's highlight from
// its first card ("ZeroHourTower") to the level's card (0: none).
struct ShippedLevel {
    const char* file;
    int key;
};
extern const ShippedLevel kShippedLevels[3];

// The names of the players of a match of `count`: "Player1" to "Player<count>".
std::set<std::string> firstPlayers(int count);

class FailuresToStderr : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override;
};

class MatchWorld : public TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string scene() { return getSceneManager()->currentScene; }

    // Frames until `done` holds; false when `seconds` of game time pass first.
    bool runUntil(const std::function<bool()>& done, double seconds);
    bool reachScene(const std::string& name, double seconds = 5.0) {
        return runUntil([&] { return scene() == name; }, seconds);
    }
    // A key tapped and seen by a fixed step.
    void press(int key);
    // Ctrl+Shift held over the frames around the key, as fingers hold them.
    void debugPress(int key);

    // Splash, main menu ("Game" highlighted), level select ("ZeroHourTower"
    // highlighted, `levelKey` moves from it, 0 for none) and the level.
    void startMatch(int levelKey);
    // Splash and main menu to the level select, its cards in place.
    void reachLevelSelect();

    RoundManager* rounds() { return findRoundManager(); }
    bool fighting();
    void waitForFight() { ASSERT_TRUE(runUntil([&] { return fighting(); }, 8.0)); }
    // Until the round is counted and the next one (or the end screen) is up.
    void waitForRoundEnd(int roundsBefore);
    // Player 1 knocked out (Ctrl+Shift+1) once each round is fought, from
    // the first round on, until the end screen is up: Player 2 wins three.
    void knockOutPlayer1EachRound();
    std::vector<unsigned> players() { return ecs.GetEntitiesWith<PlayerController>(); }
    // The players' names, each once.
    std::set<std::string> playerNames();

    // The notice is up and drawn: a line of the picture, not of the world.
    void expectNotice(const std::string& text);
    // The notice `why` is up and drawn, and the log since the capture began
    // tells it in one line, once; the capture starts again.
    void expectToldOnce(const std::string& why);
    // A level refused from the level select: told as expectToldOnce tells
    // it, no player came, and the level select, still shown, answers a key
    // (its highlight moves and comes back).
    void expectRefusedOnTheLevelSelect(const std::string& why);

private:
    FailuresToStderr failures;
};
