// The round flow: start of a round and the card layout, the intro timeline,
// the camera visits, the end of a round and the match, the crown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/scene_manager.h"
#include "app/window.h"
#include "reflection/editor_record.h"
#include "reflection/scene_loader.h"
#include "game/camera_controller.h"
#include "game/round_manager.h"
#include "game/script_world.h"
#include "input/player_slots.h"
#include "render/texture_component.h"

namespace {

// 1/64 is 0.015625, so 64 frames add up to exactly 1 s and 2.25 s is reached after exactly 144
// frames.
constexpr float kRoundFrame = 1.0f / 64.0f;  // exact in binary, so the timeline has no drift

// Fixture that builds a persistent RoundManager entity whose own TextComponent carries the centre
// text. Its helpers drive startRound and onUpdate while capturing stdout, so the exact printed
// lines can be compared.
class Rounds : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        managerEntity = entityAt("RoundManager", {0.0f, 0.0f});
        ecs.GetComponent<BaseInfo>(managerEntity)->tag = PERSISTONSCENECHANGE;
        ecs.AddComponent<TextComponent>(managerEntity);
        rounds = attach<RoundManager>(managerEntity, "RoundManager");
        // Clears any scene request left by setup, so a non-empty requestedScene later means
        // endRound ran.
        getSceneManager()->requestedScene.clear();
    }
    TextComponent& centre() { return *ecs.GetComponent<TextComponent>(managerEntity); }
    // The first `count` score cards, each written `copies` times (a card
    // copied in the editor and saved is a second entity of its name).
    void cards(int count, int copies = 1) {
        // Names are indexed by slot; a second copy makes another entity with the same name. Every
        // card starts at x 0, y 320, with a text offset of y 304, so the layout must move x and
        // leave y alone.
        const char* names[kPlayerSlots] = {"asdfPlayerCard", "asdfPlayerCard2", "asdfPlayerCard3", "asdfPlayerCard4"};
        for (int copy = 0; copy < copies; ++copy) {
            for (int i = 0; i < count; ++i) {
                const unsigned card = entityAt(names[i], {0.0f, 320.0f});
                ecs.AddComponent<TextComponent>(card)->positionOffset = {0.0f, 304.0f};
            }
        }
    }
    // The text of every card of a slot.
    std::vector<std::string> cardTexts(int slot) {
        std::vector<std::string> texts;
        // Reads the cards the manager collected for the slot, in the manager's own order.
        for (unsigned card : rounds->playerCards[slot]) texts.push_back(ecs.GetComponent<TextComponent>(card)->text);
        return texts;
    }
    std::string startRoundOutput(int players) {
        rounds->playerCount = players;
        testing::internal::CaptureStdout();
        rounds->startRound();
        return testing::internal::GetCapturedStdout();
    }
    std::string frame(float dt = kRoundFrame) {
        testing::internal::CaptureStdout();
        rounds->onUpdate(dt);
        return testing::internal::GetCapturedStdout();
    }
    // Only the controller state changes; the manager notices the death on its next onUpdate.
    void kill(unsigned id) { controller(id).playerState = PlayerController::Dead; }

    unsigned managerEntity = 0;
    RoundManager* rounds = nullptr;
};

// Expected x per slot: two players at ±320, three at -320, 0 and 320, four 320 apart starting at
// -480. Each case runs with every card written once and then twice.
TEST_F(Rounds, StartRoundPrintsAndLaysOutTheCards) {
    struct Case { int players; std::vector<float> xs; };
    const Case cases[] = {
        {2, {-320.0f, 320.0f}},
        {3, {-320.0f, 0.0f, 320.0f}},
        {4, {-480.0f, -160.0f, 160.0f, 480.0f}},
    };
    for (const Case& c : cases) {
        for (int copies : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.players) + " players, each card written " + std::to_string(copies) +
                         " times");
            // Rebuilds the world for each case, so managerEntity can change; the expected ID is
            // therefore built from it.
            ScriptWorld::TearDown();
            SetUp();
            cards(kPlayerSlots, copies);
            const std::string out = startRoundOutput(c.players);
            EXPECT_EQ(out, "RoundManager Created! ID: " + std::to_string(managerEntity) +
                               "\nCurrentRound 0\nnumActivePlayers: " + std::to_string(c.players) +
                               "\nNew Round Start\n");
            // playerCards always has one list per slot, even for slots past the player count,
            // whose cards are deactivated rather than dropped.
            ASSERT_EQ(rounds->playerCards.size(), size_t(kPlayerSlots));
            for (int i = 0; i < kPlayerSlots; ++i) {
                ASSERT_EQ(rounds->playerCards[i].size(), size_t(copies)) << i;
                for (unsigned card : rounds->playerCards[i]) {
                    EXPECT_EQ(ecs.GetComponent<BaseInfo>(card)->active, i < c.players) << i;
                    if (i >= c.players) continue;
                    // The Transform x and the text offset x both move to the slot's x.
                    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(card)->position.x, c.xs[i]) << i;
                    EXPECT_FLOAT_EQ(ecs.GetComponent<TextComponent>(card)->positionOffset.x, c.xs[i]) << i;
                    EXPECT_FLOAT_EQ(ecs.GetComponent<TextComponent>(card)->positionOffset.y, 304.0f) << i;
                }
            }
        }
    }
}

TEST_F(Rounds, ANewMatchForgetsTheLeaderAndMissingCardsAreLeftOut) {
    cards(1);
    rounds->leaderName = "Player2";
    rounds->leaderWins = 2;
    rounds->currentRound = 1;
    // With 5 players no layout applies, so card 0 stays at x 0. Because currentRound is 1, the
    // leader is kept.
    startRoundOutput(5);  // an unknown count leaves the cards in place
    EXPECT_EQ(rounds->leaderName, "Player2");
    ASSERT_EQ(rounds->playerCards[0].size(), 1u);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(rounds->playerCards[0][0])->position.x, 0.0f);
    // Only slot 0 had a card, so slot 1's list is empty.
    EXPECT_TRUE(rounds->playerCards[1].empty());
    // Round 0 starts a match, which clears leaderName, leaderWins and currentLeader.
    rounds->currentRound = 0;
    startRoundOutput(2);
    EXPECT_EQ(rounds->leaderName, "");
    EXPECT_EQ(rounds->leaderWins, 0);
    EXPECT_EQ(rounds->currentLeader, NO_ENTITY);
}

// One shake seen by runIntro: the round time after the frame, and the strength and duration the
// PostProcessor held.
struct Shake {
    float time;
    float strength;
    float duration;
};

// Runs the intro frame by frame, recording every shake with its round time.
std::vector<Shake> runIntro(RoundManager& rounds, PostProcessor& post, float until,
                            const std::function<void(float before)>& check) {
    // shakeTime is zeroed before each frame, so a positive value afterwards means this frame
    // started a shake. check receives the timer from before the frame.
    std::vector<Shake> shakes;
    while (rounds.roundTimer < until) {
        const float before = rounds.roundTimer;
        post.shakeTime = 0.0f;
        rounds.onUpdate(kRoundFrame);
        if (post.shakeTime > 0.0f) shakes.push_back({rounds.roundTimer, post.shakeStrength, post.shakeTime});
        check(before);
    }
    return shakes;
}

TEST_F(Rounds, IntroCountsDownAndReleasesThePlayersAtFight) {
    const unsigned a = player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    (void)a;
    // fightStarted is set true beforehand to prove the intro clears it; it must be true again only
    // from the frame that began at or after 5 s.
    getWindow().fightStarted = true;
    const std::vector<Shake> shakes = runIntro(*rounds, *post, 6.5f, [&](float before) {
        if (rounds->roundTimer < 2.0f) {
            EXPECT_EQ(centre().text, "First to win 3 rounds wins!");
            EXPECT_FLOAT_EQ(centre().scale, 0.8f);
        }
        EXPECT_EQ(getWindow().fightStarted, before >= 5.0f) << before;
        if (before >= 5.0f) {
            EXPECT_EQ(centre().text, "FIGHT!");
        }
    });
    // Each number lands after shrinking at 8 per second; the last one ends with the big shake.
    const std::vector<std::pair<float, float>> expected = {{2.25f, 0.2f}, {3.375f, 0.3f}, {4.5f, 0.4f}};
    ASSERT_EQ(shakes.size(), 4u);
    for (size_t k = 0; k < expected.size(); ++k) {
        // Two frames of tolerance, since a shake is recorded on the frame that crosses the landing
        // time.
        EXPECT_NEAR(shakes[k].time, expected[k].first, 2 * kRoundFrame) << k;
        EXPECT_FLOAT_EQ(shakes[k].strength, expected[k].second) << k;
        EXPECT_FLOAT_EQ(shakes[k].duration, 0.1f) << k;
    }
    // The fourth shake, on FIGHT at 5 s, keeps strength 0.4 but lasts twice as long.
    EXPECT_NEAR(shakes[3].time, 5.0f, 2 * kRoundFrame);
    EXPECT_FLOAT_EQ(shakes[3].strength, 0.4f);
    EXPECT_FLOAT_EQ(shakes[3].duration, 0.2f);
}

TEST_F(Rounds, EachNumberArrivesBigAndSettlesFromBelow) {
    player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    struct Arrival { const char* text; float scale; };
    const Arrival arrivals[] = {{"3", 3.0f}, {"2", 4.0f}, {"1", 5.0f}};
    for (int k = 0; k < 3; ++k) {
        while (rounds->roundTimer < 2.0f + k) rounds->onUpdate(kRoundFrame);
        EXPECT_EQ(centre().text, arrivals[k].text);
        EXPECT_FLOAT_EQ(centre().scale, arrivals[k].scale);
        EXPECT_FLOAT_EQ(centre().positionOffset.y, -10.0f);
        rounds->onUpdate(kRoundFrame);
        EXPECT_FLOAT_EQ(centre().positionOffset.y, -9.0f);
        EXPECT_FLOAT_EQ(centre().scale, arrivals[k].scale - 8.0f * kRoundFrame);
    }
}

TEST_F(Rounds, FightIsErasedOneLetterEveryTwoFrames) {
    player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    // Starts one frame short of 6.5 s, so this frame reaches 6.5 with the word still whole.
    rounds->roundTimer = 6.5f - kRoundFrame;
    frame();
    EXPECT_EQ(centre().text, "FIGHT!");
    // One more frame keeps FIGHT!; then a letter goes every second frame, six letters over twelve
    // frames, and the text stays empty afterwards.
    const char* expected[] = {"FIGHT!", "FIGHT", "FIGHT", "FIGH", "FIGH", "FIG", "FIG",
                              "FI", "FI", "F", "F", "", "", ""};
    for (const char* text : expected) {
        frame();
        EXPECT_EQ(centre().text, text) << rounds->roundTimer;
        EXPECT_TRUE(getWindow().fightStarted);
    }
}

// The erase counts letters in the current frame's length: a slow frame
// would count fewer than the frame before. Letters never come back, and the
// next round shows the whole word again.
TEST_F(Rounds, ASlowFrameNeverBringsErasedLettersBack) {
    player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    // A slow frame lasts four normal ones.
    const float slow = 4.0f * kRoundFrame;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rounds->roundTimer = 6.5f - kRoundFrame;
        frame();
        ASSERT_EQ(centre().text, "FIGHT!");
        const float frames[] = {kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, slow, kRoundFrame, slow, slow, kRoundFrame,
                                kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame, kRoundFrame};
        // Starts at six letters. Each frame may only keep or shorten the text, and what is left
        // must be a prefix of FIGHT!.
        std::size_t shown = 6;
        for (float dt : frames) {
            frame(dt);
            EXPECT_LE(centre().text.size(), shown) << "at " << rounds->roundTimer << " after a frame of " << dt;
            EXPECT_EQ(centre().text, std::string("FIGHT!").substr(0, centre().text.size()));
            shown = centre().text.size();
        }
        EXPECT_EQ(centre().text, "");
        // Resets the timer and starts a new round, so the second pass shows the whole word returns
        // after 5 s.
        rounds->roundTimer = 0.0f;
        startRoundOutput(2);
        while (rounds->roundTimer < 5.0f) frame();
        // The frame after the timer reaches 5 s shows FIGHT! again.
        frame();
        EXPECT_EQ(centre().text, "FIGHT!");
    }
}

TEST_F(Rounds, LaterRoundsKeepTheTextSmallWhileTheCardsShowTheScores) {
    cards(2, 2);
    const unsigned a = player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    (void)a;
    // Round 2 is past the first round, so the intro leaves the centre text as it is and only sets
    // its scale to 0.5.
    rounds->currentRound = 2;
    rounds->records[0].wins = 2;
    rounds->records[1].wins = 1;
    startRoundOutput(2);
    centre().text = "left over";
    frame();
    EXPECT_EQ(centre().text, "left over");
    EXPECT_FLOAT_EQ(centre().scale, 0.5f);
    // Both copies of each card show wins out of 3.
    EXPECT_EQ(cardTexts(0), (std::vector<std::string>{"2/3", "2/3"}));
    EXPECT_EQ(cardTexts(1), (std::vector<std::string>{"1/3", "1/3"}));
    rounds->maxWins = 5;  // the cards keep saying 3
    // A win count above the limit is shown as it is, 4/3, not clamped.
    rounds->records[1].wins = 4;
    frame();
    EXPECT_EQ(cardTexts(1), (std::vector<std::string>{"4/3", "4/3"}));
}

// The round times at which the camera was sent to each player, in order.
std::vector<std::pair<float, unsigned>> visits(RoundManager& rounds, CameraController& camera) {
    // focusTime is zeroed before each frame, so a positive value afterwards means this frame sent
    // the camera. Each visit is recorded with the time the frame reaches.
    std::vector<std::pair<float, unsigned>> seen;
    while (rounds.roundTimer < 6.5f) {
        const float before = rounds.roundTimer;
        camera.focusTime = 0.0f;
        rounds.onUpdate(kRoundFrame);
        if (camera.focusTime > 0.0f) {
            // Each visit focuses for 1 s at full blend and zoom 0.4.
            EXPECT_FLOAT_EQ(camera.focusTime, 1.0f);
            EXPECT_FLOAT_EQ(camera.focusBlend, 1.0f);
            EXPECT_FLOAT_EQ(camera.focusZoom, 0.4f);
            seen.emplace_back(before + kRoundFrame, camera.focusTarget);
        }
    }
    return seen;
}

TEST_F(Rounds, CameraVisitsEveryPlayerDuringTheIntro) {
    const unsigned cameraEntity = entityAt("GameCamera", {0.0f, 0.0f});
    auto* camera = attach<CameraController>(cameraEntity, "CameraController");
    struct Case { int players; std::vector<float> times; };
    // Visits start at 1 s and are spaced 3.25 s divided by the player count: 1.625 for two
    // players, 0.8125 for four.
    const Case cases[] = {{2, {1.0f, 2.625f}}, {4, {1.0f, 1.8125f, 2.625f, 3.4375f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        std::vector<unsigned> players;
        for (int i = 0; i < c.players; ++i)
            players.push_back(player("Player" + std::to_string(i + 1), {100.0f * i, 0.0f}));
        rounds->roundTimer = 0.0f;
        const auto seen = visits(*rounds, *camera);
        ASSERT_EQ(seen.size(), c.times.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_FLOAT_EQ(seen[i].first, c.times[i]) << i;  // the frame that reaches the time
            EXPECT_EQ(seen[i].second, players[i]) << i;
            // Each visited player rumbles at 0.5 for 0.2 s.
            EXPECT_FLOAT_EQ(controller(players[i]).rumbleStrength, 0.5f);
            EXPECT_FLOAT_EQ(controller(players[i]).rumbleTime, 0.2f);
        }
        // Players are destroyed between cases, so the four-player case does not also see the two
        // from before.
        for (unsigned id : players) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
    }
}

TEST_F(Rounds, WithoutACameraThereAreNoVisitsAndNoRumble) {
    const unsigned a = player("Player1", {0.0f, 0.0f});
    player("Player2", {100.0f, 0.0f});
    while (rounds->roundTimer < 6.5f) rounds->onUpdate(kRoundFrame);
    // With no camera entity no visit is made, so the player's rumble stays at 0.
    EXPECT_FLOAT_EQ(controller(a).rumbleTime, 0.0f);
}

// Fixture with two players 300 apart and a crown entity far above them at y 3600 with a
// half-transparent texture, so crown movement and fading can be measured.
class RoundEnd : public Rounds {
protected:
    void SetUp() override {
        Rounds::SetUp();
        p1 = player("Player1", {0.0f, 0.0f});
        p2 = player("Player2", {300.0f, 0.0f});
        crownEntity = entityAt("Crown", {0.0f, 3600.0f});
        ecs.AddComponent<Texture>(crownEntity)->alpha = 0.5f;
        crown = attach<CrownScript>(crownEntity, "CrownScript");
        rounds->roundTimer = 10.0f;  // past the intro
    }
    // Runs frames until the end timer fires; returns what endRound printed.
    std::string untilRoundEnds() {
        std::string out;
        // At most 200 frames, about 3 s. Stops on the first frame that requests a scene, and
        // returns what that frame printed.
        for (int k = 0; k < 200 && getSceneManager()->requestedScene.empty(); ++k) out += frame();
        return out;
    }
    // Starts the next round on the same players, all alive again.
    void nextRound() {
        // Clearing the request re-arms untilRoundEnds; both players are set Grounded so they count
        // as alive.
        getSceneManager()->requestedScene.clear();
        controller(p1).playerState = PlayerController::Grounded;
        controller(p2).playerState = PlayerController::Grounded;
        rounds->roundTimer = 10.0f;
    }
    unsigned p1 = 0, p2 = 0, crownEntity = 0;
    CrownScript* crown = nullptr;
};

TEST_F(RoundEnd, LastSurvivorWinsOneSecondLater) {
    frame();
    EXPECT_FLOAT_EQ(rounds->endTimer, 0.0f);
    kill(p1);
    frame();
    // The first frame with a single survivor starts a 1 s end timer and records the survivor and
    // its name.
    EXPECT_FLOAT_EQ(rounds->endTimer, 1.0f);
    EXPECT_EQ(rounds->lastAlive, p2);
    EXPECT_EQ(rounds->lastAliveName, "Player2");
    // 63 more frames use 63/64 of the timer, so no scene is requested yet.
    for (int k = 0; k < 63; ++k) frame();
    EXPECT_TRUE(getSceneManager()->requestedScene.empty());
    const std::string out = frame();  // 64 frames of 1/64 s
    EXPECT_EQ(out, "Round 1 over! Player 2 wins!\n");
    EXPECT_EQ(getSceneManager()->requestedScene, "Game");
    // The record index is the player number minus one, so Player2's win lands in records[1].
    EXPECT_EQ(rounds->records[1].wins, 1);
    EXPECT_EQ(rounds->records[0].wins, 0);
    EXPECT_EQ(rounds->leaderName, "Player2");
    EXPECT_EQ(rounds->leaderWins, 1);
    // roundTimer is back at 0, so the next round's intro starts over.
    EXPECT_FLOAT_EQ(rounds->roundTimer, 0.0f);
}

TEST_F(RoundEnd, BothDyingInOneStepIsATieThatKeepsTheLeader) {
    rounds->leaderName = "Player1";
    rounds->leaderWins = 1;
    rounds->records[0].wins = 1;
    rounds->currentRound = 1;
    kill(p1);
    kill(p2);
    // currentRound 1 is printed as Round 2, so the printed number is currentRound plus one.
    EXPECT_EQ(untilRoundEnds(), "Round 2 over! Tie!\n");
    EXPECT_TRUE(rounds->tie);
    EXPECT_EQ(getSceneManager()->requestedScene, "Game");
    EXPECT_EQ(rounds->records[0].wins, 1);
    EXPECT_EQ(rounds->records[1].wins, 0);
    // A tie credits no win and keeps the existing leader.
    EXPECT_EQ(rounds->leaderName, "Player1");
}

TEST_F(RoundEnd, ASurvivorWithoutAPlayerNameMakesATie) {
    // "Dummy" is not a PlayerN name, so the survivor maps to no record and the round counts as a
    // tie.
    ecs.GetComponent<BaseInfo>(p2)->name = "Dummy";
    kill(p1);
    EXPECT_EQ(untilRoundEnds(), "Round 1 over! Tie!\n");
    for (const PlayerRoundRecord& r : rounds->records) EXPECT_EQ(r.wins, 0);
    EXPECT_EQ(getSceneManager()->requestedScene, "Game");
}

TEST_F(RoundEnd, TheThirdWinEndsTheMatch) {
    for (int round = 1; round <= 3; ++round) {
        nextRound();
        kill(p1);
        const std::string out = untilRoundEnds();
        if (round < 3) {
            EXPECT_EQ(out, "Round " + std::to_string(round) + " over! Player 2 wins!\n");
            EXPECT_EQ(getSceneManager()->requestedScene, "Game");
        } else {
            // The match-ending win prints Round 0, currentRound is still 0 afterwards, and Endgame
            // is requested instead of Game.
            EXPECT_EQ(out, "Round 0 over! Player 2 wins!\n");
            EXPECT_EQ(getSceneManager()->requestedScene, "Endgame");
        }
    }
    EXPECT_EQ(rounds->currentRound, 0);
    EXPECT_EQ(rounds->records[1].wins, 3);
}

TEST_F(RoundEnd, TheCrownFollowsASoleLeaderAndHidesOnASharedLead) {
    kill(p1);
    untilRoundEnds();  // Player2 leads 1-0
    nextRound();
    frame();
    // The crown picks up the leader on the next frame of the new round.
    EXPECT_TRUE(crown->visible);
    EXPECT_EQ(crown->winner, p2);
    EXPECT_EQ(rounds->currentLeader, p2);
    kill(p2);
    untilRoundEnds();  // 1-1: nobody leads alone
    // At 1-1 nobody leads, so the crown hides with winner 0, and one fixed update fades its alpha
    // to 0.
    EXPECT_EQ(rounds->leaderName, "");
    nextRound();
    frame();
    EXPECT_FALSE(crown->visible);
    EXPECT_EQ(crown->winner, 0u);
    crown->onFixedUpdate(kRoundFrame);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Texture>(crownEntity)->alpha, 0.0f);
    kill(p1);
    untilRoundEnds();  // Player2 leads 2-1 again
    EXPECT_EQ(rounds->leaderName, "Player2");
    EXPECT_EQ(rounds->leaderWins, 2);
}

TEST_F(RoundEnd, CrownSettlesDownOntoTheLeaderButNeverLagsBelow) {
    crown->visible = true;
    crown->winner = p2;  // at (300, 0): the crown's place is (325, 80)
    // The first update snaps x and alpha, but y moves only 20 percent of the way: 0.8 × 3600 + 0.2
    // × 80 = 2896.
    crown->onFixedUpdate(kRoundFrame);
    const Transform& t = *ecs.GetComponent<Transform>(crownEntity);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Texture>(crownEntity)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(t.position.x, 325.0f);
    EXPECT_FLOAT_EQ(t.position.y, 0.8f * 3600.0f + 0.2f * 80.0f);
    for (int k = 0; k < 200; ++k) crown->onFixedUpdate(kRoundFrame);
    // After 200 more updates y is within 0.01 of 80.
    EXPECT_NEAR(t.position.y, 80.0f, 1e-2f);
    ecs.GetComponent<Transform>(p2)->position = {-50.0f, 500.0f};  // the leader jumps
    // The leader's new target (-25, 580) is above the crown, so y jumps straight there instead of
    // easing.
    crown->onFixedUpdate(kRoundFrame);
    EXPECT_FLOAT_EQ(t.position.x, -25.0f);
    EXPECT_FLOAT_EQ(t.position.y, 580.0f);
    // A winner without a Transform puts the target at the origin.
    crown->winner = crownEntity + 1000;
    crown->onFixedUpdate(kRoundFrame);
    // With the target at the origin, x becomes 0 + 25.
    EXPECT_FLOAT_EQ(t.position.x, 25.0f);
}

TEST_F(Rounds, DestroyingTheManagerSaysSo) {
    testing::internal::CaptureStdout();
    ecs.destroyQueue.push_back(managerEntity);
    // Flushing the destroy queue runs the manager's teardown, which prints the line.
    ecs.flushDestroyQueue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Round Manager Destroyed! ID: " + std::to_string(managerEntity) + "\n");
}

}  // namespace

namespace {

// Counts scripts entity by entity, independently of GetEntitiesWithScript, so a duplicate manager
// would raise the count.
int roundManagerEntities() {
    int count = 0;
    for (unsigned id : ecs.getAllEntities()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        if (scripts && scripts->getScript("RoundManager")) ++count;
    }
    return count;
}

TEST_F(ScriptWorld, TheSplashBringsTheOnlyRoundManagerAndLevelsKeepIt) {
    EditorRecord editor;
    // Captures stdout only to keep scene loading quiet; the text is discarded after the last load.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadScene("SplashScreen.json", &editor));
    const int afterSplash = roundManagerEntities();
    for (int round = 0; round < 2; ++round) {
        // Unloads and flushes before each level load, so destroyed entities are gone before
        // counting.
        unloadScene();
        ecs.flushDestroyQueue();
        ASSERT_TRUE(loadScene("ZeroHourTower.json", &editor));
    }
    const int afterLevels = roundManagerEntities();
    ASSERT_TRUE(loadScene("SplashScreen.json", &editor));  // a second splash makes no copy
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(afterSplash, 1);
    EXPECT_EQ(afterLevels, 1);
    EXPECT_EQ(roundManagerEntities(), 1);
    const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(found[0])->active);  // active only in "Game"
}

}  // namespace
