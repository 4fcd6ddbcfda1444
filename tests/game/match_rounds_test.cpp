// A match on a shipped level, round after round, the way a tester plays it
// with the debug keys: each round the intro releases the players, Ctrl+Shift+1
// eliminates the first player, the round ends a second later with the
// survivor's win, the level is loaded again with fresh players, and the
// third win ends the match on the end screen.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/test_world.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"

namespace {

constexpr double kRoundsStep = 1.0 / 60.0;

class MatchRounds : public TestWorld {
protected:
    void TearDown() override {
        if (HasFailure()) std::cout << transcript << takeStdout();  // failures inside the capture land in it
        TestWorld::TearDown();
    }

    // What was printed since the last call; the capture goes on.
    std::string printed() {
        const std::string text = takeStdout();
        transcript += text;
        captureStdout();
        return text;
    }

    RoundManager* roundManager() {
        const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
        return found.size() == 1 ? script<RoundManager>(found.front(), "RoundManager") : nullptr;
    }

    void eliminateFirstPlayer() {
        holdKey(GLFW_KEY_LEFT_CONTROL);
        holdKey(GLFW_KEY_LEFT_SHIFT);
        tapKey(GLFW_KEY_1);
        runFrame(kRoundsStep);
        releaseKey(GLFW_KEY_LEFT_SHIFT);
        releaseKey(GLFW_KEY_LEFT_CONTROL);
    }

    std::string transcript;
};

TEST_F(MatchRounds, EliminationsEndEachRoundAndTheThirdWinEndsTheMatch) {
    captureStdout();
    ASSERT_TRUE(loadPrefabs(editor.get()));  // as the start-up does
    ASSERT_TRUE(loadSceneFile("SplashScreen.json"));
    SceneManager& scenes = *getSceneManager();
    scenes.requestLevel("ZeroHourTower");
    runFrame(kRoundsStep);
    unsigned previousWinner = NO_ENTITY;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        runFrame(kRoundsStep);  // the spawners bring the players in
        ASSERT_EQ(scenes.currentScene, "Game");
        RoundManager* rounds = roundManager();
        ASSERT_NE(rounds, nullptr);
        const unsigned p1 = entityNamed("Player1"), p2 = entityNamed("Player2");
        ASSERT_NE(p1, NO_ENTITY);
        ASSERT_NE(p2, NO_ENTITY);
        EXPECT_NE(p2, previousWinner) << "each round has fresh players";
        EXPECT_EQ(ecs.GetEntitiesWith<PlayerController>().size(), 2u);
        EXPECT_FALSE(getWindow().fightStarted);
        EXPECT_EQ(rounds->currentRound, round - 1);

        // The intro releases the players at "FIGHT!", five seconds in.
        int frames = 0;
        for (; frames < 8 * 60 && !getWindow().fightStarted; ++frames) runFrame(kRoundsStep);
        EXPECT_NEAR(frames * kRoundsStep, 5.0, 0.1);

        printed();
        eliminateFirstPlayer();
        ASSERT_TRUE(ecs.isLive(p1));
        EXPECT_EQ(ecs.GetComponent<PlayerController>(p1)->playerState, PlayerController::Dead);
        EXPECT_NE(ecs.GetComponent<PlayerController>(p2)->playerState, PlayerController::Dead);
        // One second of game time later the round is over and the level
        // reloaded. The knock-out's slow motion runs the first real second
        // at a tenth, so that takes 1 + 0.9 s of real time.
        for (frames = 0; frames < 3 * 60 && ecs.isLive(p2); ++frames) runFrame(kRoundsStep);
        EXPECT_NEAR(frames * kRoundsStep, 1.9, 0.05);
        const std::string said = printed();
        const std::string expected =
            round < 3 ? "Round " + std::to_string(round) + " over! Player 2 wins!\n" : "Round 0 over! Player 2 wins!\n";
        EXPECT_NE(said.find(expected), std::string::npos) << said;
        EXPECT_EQ(rounds->records[1].wins, round);
        EXPECT_EQ(rounds->records[0].wins, 0);
        for (const PlayerRoundRecord& record : rounds->records)
            EXPECT_EQ(record.kills, 0) << "an elimination credits nobody";
        EXPECT_EQ(rounds->leaderName, "Player2");
        previousWinner = p2;
    }
    EXPECT_EQ(scenes.currentScene, "Endgame");
    RoundManager* rounds = roundManager();
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->currentRound, 0);
    EXPECT_TRUE(ecs.GetEntitiesWith<PlayerController>().empty());
}

}  // namespace
