// The end-of-match screen on the generated "endgameScene.json": places and
// numbers from the round records, podiums and crowns, the three views per
// player with their squash animation, presence from the pads, the return to
// the menu, the failure cases, and the authored sizes on save.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>

#include "game/endgame_manager.h"
#include "game/menu_input.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "input/player_slots.h"
#include "menu_world.h"
#include "reflection/scene_writer.h"
#include "render/texture_component.h"

namespace {

using namespace menu;
using ViewState = EndgameViewState;

// rounds holds the id of the round manager entity the fixture creates; most tests open the end
// screen through openWith.
class EndgameTest : public MenuWorld {
protected:
    // The persistent round manager with these round wins; then the scene.
    void openWith(std::array<int, kPlayerSlots> wins, std::array<int, kPlayerSlots> matchWins = {0, 0, 0, 0}) {
        // The round manager is made before the unload, tagged PERSISTONSCENECHANGE and inactive,
        // so the unload keeps it and the flush then clears what the unload queued.
        rounds = ecs.createEntity("RoundManager");
        BaseInfo* info = ecs.GetComponent<BaseInfo>(rounds);
        info->tag = PERSISTONSCENECHANGE;
        info->active = false;
        ecs.addScript(rounds, "RoundManager");
        // Kept by a scene switch, as the splash scene's round manager is: no
        // scene's entity, which a save leaves out.
        unloadScene();
        ecs.flushDestroyQueue();
        RoundManager* r = roundManager();
        // Each slot's record is {round wins, match wins, 10 + slot}, so the third number tells the
        // slots apart, as the KO values 10 to 13 below show.
        for (int n = 0; n < kPlayerSlots; ++n) r->records[n] = {wins[n], matchWins[n], 10 + n};
        openScene();
    }
    void openScene() {
        load("endgameScene.json", "Endgame");
        // frame(0) runs the start pass with no time passing; clearing plays afterwards makes sound
        // counts start at the opened screen.
        frame(0);   // the start pass
        plays.clear();
    }
    RoundManager* roundManager() {
        // Null when the entity's script is not a RoundManager.
        return dynamic_cast<RoundManager*>(ecs.GetComponent<NativeScriptComponent>(rounds)->getScript("RoundManager"));
    }
    EndgameManager* manager() { return script<EndgameManager>("Endgame", "EndgameManager"); }
    std::string text(const std::string& name) { return ecs.GetComponent<TextComponent>(named(name))->text; }
    Transform* at(const std::string& name) { return ecs.GetComponent<Transform>(named(name)); }
    float width(const std::string& name) { return at(name)->size.x; }
    float scale(const std::string& name) { return ecs.GetComponent<TextComponent>(named(name))->scale; }
    float alpha(const std::string& name) { return ecs.GetComponent<Texture>(named(name))->alpha; }
    unsigned rounds = 0;
};

TEST_F(EndgameTest, PlacesFollowTheRoundWinsWithAnUnsharedFirstAndDenseLaterPlaces) {
    struct Case { std::array<int, kPlayerSlots> wins; std::array<const char*, kPlayerSlots> places; int winner; };
    // With tied leaders only one takes first: in {0, 0, 0, 0} it is the last slot, and the other
    // three share second. Later places are dense, so {3, 2, 2, 0} gives 1st, 2nd, 2nd, 3rd, while
    // {1, 3, 2, 0} reaches 4th.
    const Case cases[] = {{{3, 1, 0, 0}, {"1st", "2nd", "3rd", "3rd"}, 0},
                          {{3, 2, 2, 0}, {"1st", "2nd", "2nd", "3rd"}, 0},
                          {{0, 0, 0, 0}, {"2nd", "2nd", "2nd", "1st"}, 3},
                          {{1, 3, 2, 0}, {"3rd", "1st", "2nd", "4th"}, 1}};
    for (const Case& c : cases) {
        // Each case clears the store, so openWith makes a fresh round manager and scene.
        clearStore();
        openWith(c.wins);
        for (int n = 0; n < kPlayerSlots; ++n) {
            const std::string p = "P" + std::to_string(n + 1);
            EXPECT_EQ(text(p + "Place"), c.places[n]) << p;
            EXPECT_EQ(text(p + "StatsPlace"), c.places[n]) << p;
            const bool first = n == c.winner;
            // The fourth place keeps the authored podium picture, out of sight.
            if (std::string(c.places[n]) != "4th") {
                EXPECT_EQ(ecs.GetComponent<Texture>(named(p + "PodiumImage"))->textureID == texture("goldPodium"), first)
                    << p;
            }
            // An out-of-sight crown sits at y 10000; only the winner's is elsewhere.
            EXPECT_EQ(at(p + "PodCrown")->position.y != 10000.0f, first) << p;
        }
    }
}

TEST_F(EndgameTest, PodiumsStandByPlaceAndTheFourthHasNone) {
    openWith({1, 3, 2, 0});
    struct Row { const char* slot; const char* picture; float podiumY, podiumHeight, pictureY; };
    // The rows are in place order for wins {1, 3, 2, 0}: P2 first on the tallest, gold podium,
    // then P3 second and P1 third.
    const Row rows[] = {{"P2", "goldPodium", -155.857f, 380.0f, 100.0f},
                        {"P3", "silverPodium", -185.857f, 240.0f, 6.0f},
                        {"P1", "bronzePodium", -248.857f, 120.0f, -111.0f}};
    for (const Row& r : rows) {
        const std::string p = r.slot;
        EXPECT_EQ(ecs.GetComponent<Texture>(named(p + "PodiumImage"))->textureID, texture(r.picture)) << p;
        EXPECT_FLOAT_EQ(at(p + "PodiumImage")->position.y, r.podiumY) << p;
        EXPECT_FLOAT_EQ(at(p + "PodiumImage")->size.y, r.podiumHeight) << p;
        EXPECT_FLOAT_EQ(at(p + "PodImage")->position.y, r.pictureY) << p;
        // Every podium stands on its card, and the card on the screen (720
        // units tall): the tallest one must not hang out below either.
        const Transform* card = at(p + "CardBG");
        const float cardBottom = card->position.y - card->size.y / 2.0f;
        // E.g. P2's podium bottom is -155.857 - 190 = -345.857, so its card must end between that
        // and -360.
        EXPECT_LE(cardBottom, r.podiumY - r.podiumHeight / 2.0f) << p;
        EXPECT_GE(cardBottom, -360.0f) << p;
    }
    // The fourth place has no podium: its image is moved down to -2000, out of the 720-unit
    // screen.
    EXPECT_FLOAT_EQ(at("P4PodiumImage")->position.y, -2000.0f);
    EXPECT_FLOAT_EQ(at("P4PodImage")->position.y, -220.0f);
    EXPECT_EQ(text("P4Place"), "4th");
}

TEST_F(EndgameTest, TheWinnersCrownsSitOnTheirAnchorsAndTheOthersAreOutOfSight) {
    openWith({0, 0, 3, 1});
    struct Crown { const char* crown; const char* anchor; };
    for (const Crown& c : {Crown{"PodCrown", "PodImage"}, Crown{"StatsCrown", "Image"}, Crown{"ReadyCrown", "ReadyImage"}}) {
        const Transform* anchor = at(std::string("P3") + c.anchor);
        // For winner P3 (3 wins) each crown sits 33 to the right of and 89 above its anchor in all
        // three views; every other slot's crown stays at y 10000.
        EXPECT_FLOAT_EQ(at(std::string("P3") + c.crown)->position.x, anchor->position.x + 33.0f) << c.crown;
        EXPECT_FLOAT_EQ(at(std::string("P3") + c.crown)->position.y, anchor->position.y + 89.0f) << c.crown;
        for (const char* other : {"P1", "P2", "P4"})
            EXPECT_FLOAT_EQ(at(std::string(other) + c.crown)->position.y, 10000.0f) << other << c.crown;
    }
}

TEST_F(EndgameTest, TheNumbersShowTheRecordsWithThisMatchWonByTheWinnerOnly) {
    // P2 wins the match with 3 round wins, so only its match wins go from 5 to 6 while P1 keeps 2;
    // the records themselves change, not just the texts.
    openWith({1, 3, 0, 2}, {2, 5, 0, 1});
    const char* const expected[kPlayerSlots][3] = {
        {"1", "2", "10"}, {"3", "6", "11"}, {"0", "0", "12"}, {"2", "1", "13"}};
    for (int n = 0; n < kPlayerSlots; ++n) {
        const std::string p = "P" + std::to_string(n + 1);
        EXPECT_EQ(text(p + "RWValue"), expected[n][0]) << p;
        EXPECT_EQ(text(p + "FWValue"), expected[n][1]) << p;
        EXPECT_EQ(text(p + "KOValue"), expected[n][2]) << p;
    }
    EXPECT_EQ(roundManager()->records[1].matchWins, 6);
    EXPECT_EQ(roundManager()->records[0].matchWins, 2);
}

TEST_F(EndgameTest, SlotsWithoutAPadAreDimmedAndReadyAndAPadPluggedInCountsNextStep) {
    // The pads are plugged in before the scene opens, so presence is read in the start pass: slots
    // 2 and 3 have none.
    plugPad(0);
    plugPad(1);
    openWith({3, 1, 0, 0});
    EXPECT_TRUE(manager()->present[0]);
    EXPECT_TRUE(manager()->present[1]);
    for (int n : {2, 3}) {
        EXPECT_FALSE(manager()->present[n]);
        // An absent slot starts in ReadyShown and is drawn at half alpha.
        EXPECT_EQ(manager()->viewState[n], ViewState::ReadyShown);
    }
    EXPECT_FLOAT_EQ(alpha("P3PodiumImage"), 0.5f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<TextComponent>(named("P3Place"))->color.w, 0.5f);
    EXPECT_FLOAT_EQ(alpha("P1PodiumImage"), 1.0f);
    plugPad(2);
    // One frame after pad 2 is plugged in, its slot is present and drawn at full alpha again.
    frame();
    EXPECT_TRUE(manager()->present[2]);
    EXPECT_FLOAT_EQ(alpha("P3PodiumImage"), 1.0f);
}

TEST_F(EndgameTest, AConfirmSquashesTheCardAndTheStatsShowAfterFourteenSteps) {
    openWith({3, 1, 0, 0});
    // Forty frames run the opening first, leaving the authored 240 width and 0.7 text scale.
    frames(40);
    EXPECT_FLOAT_EQ(width("P1PodiumImage"), 240.0f);
    EXPECT_FLOAT_EQ(scale("P1Place"), 0.7f);
    tap(kDigit1);
    frame();
    EXPECT_EQ(manager()->viewState[0], ViewState::ToStats);
    EXPECT_EQ(count("UIMove"), 1);
    EXPECT_FLOAT_EQ(scale("P1Place"), 0.0f) << "a text vanishes on the first shrinking step";
    // The first shrinking step narrows sprites to 0.65 of their width, 156 of 240.
    EXPECT_FLOAT_EQ(width("P1PodiumImage"), 0.65f * 240.0f) << "a sprite narrows";
    EXPECT_FLOAT_EQ(at("P1PodiumImage")->size.y, 380.0f) << "only the width changes";
    // Presses while the card shrinks are ignored.
    tap(kDigit1);
    frame();
    tapPad(0, kPadA);
    // The two frames above were steps 1 and 2; this loop runs steps 3 to 13, so the next frame is
    // the 14th, which ends ToStats.
    for (int step = 3; step < 14; ++step) frame();
    EXPECT_EQ(manager()->viewState[0], ViewState::ToStats);
    frame();
    EXPECT_EQ(manager()->viewState[0], ViewState::StatsShown);
    // Entering StatsShown leaves transitionTimer at 360.
    EXPECT_FLOAT_EQ(manager()->transitionTimer[0], 360.0f);
    frames(40);
    EXPECT_NEAR(width("P1Line1"), 240.0f, 0.01f);
    EXPECT_NEAR(scale("P1RWValue"), 0.6f, 1e-4f);
    // Forty frames later the stats line has grown back to 240 while the podium sprite has narrowed
    // to nothing.
    EXPECT_FLOAT_EQ(width("P1PodiumImage"), 0.0f);
    EXPECT_EQ(manager()->viewState[1], ViewState::PodiumShown) << "the others stay";
}

TEST_F(EndgameTest, EnterMovesEveryoneTheDigitKeyOnePlayerAndShiftWithItGoesBack) {
    openWith({3, 1, 0, 0});
    // Enter moves all four slots; a digit key moves only its slot, kDigit1 + 2 being the third.
    tap(kEnter);
    frame();
    for (int n = 0; n < kPlayerSlots; ++n) EXPECT_EQ(manager()->viewState[n], ViewState::ToStats) << n;
    frames(14);
    tap(kDigit1 + 2);
    frame();
    for (int n = 0; n < kPlayerSlots; ++n)
        EXPECT_EQ(manager()->viewState[n], n == 2 ? ViewState::ToReady : ViewState::StatsShown) << n;
    frames(14);
    // Shift held with the digit moves that slot back one view, from ReadyShown to ToStats, with
    // the UIMove sound at pitch 0.5 and volume 0.2.
    hold(kLeftShift);
    tap(kDigit1 + 2);
    frame();
    release(kLeftShift);
    EXPECT_EQ(manager()->viewState[2], ViewState::ToStats);
    EXPECT_EQ(plays.back().name, "UIMove");
    EXPECT_FLOAT_EQ(plays.back().pitch, 0.5f);
    EXPECT_FLOAT_EQ(plays.back().volume, 0.2f);
    frames(14);
    // Shift and the digit pressed and released before the frame still go back.
    hold(kLeftShift);
    tap(kDigit1 + 2);
    release(kLeftShift);
    frame();
    EXPECT_EQ(manager()->viewState[2], ViewState::ToPodium);
    // B moves every slot back; fifteen frames finish the fourteen steps.
    tap(kB);
    frames(15);
    EXPECT_EQ(manager()->viewState[0], ViewState::PodiumShown) << "B goes back for everyone";
}

TEST_F(EndgameTest, EveryoneReadyForASecondReturnsToTheMenuAndGoingBackRestartsTheCount) {
    openWith({3, 1, 0, 0});   // no pads: all four take part
    tap(kEnter);
    frames(15);
    tap(kEnter);
    frames(15);
    for (int n = 0; n < kPlayerSlots; ++n) EXPECT_EQ(manager()->viewState[n], ViewState::ReadyShown);
    frames(30);
    // Thirty steps of 1/60 s take the one-second countdown from 1.0 to about 0.5.
    EXPECT_LT(manager()->readyCountdown, 0.6f);
    hold(kLeftShift);
    tap(kDigit1 + 1);
    frame();
    release(kLeftShift);
    // A slot going back resets the countdown to a full second.
    EXPECT_FLOAT_EQ(manager()->readyCountdown, 1.0f);
    frames(14);
    tap(kDigit1 + 1);
    frames(15);   // ready again in the 14th of them: two steps of the second
    // Two steps of the previous frames plus these 57 make 59 steps ready, one short of the second.
    frames(57);
    EXPECT_EQ(getSceneManager()->currentScene, "Endgame");
    frame();      // the 60th step
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
}

// One second of everybody ready is sixty steps of 1/60 s, counted from the
// step in which the last player became ready, however the frames group them.
TEST_F(EndgameTest, TheReadySecondIsSixtyWholeSteps) {
    // readySteps counts from the step that made the last slot ready, so with three steps per frame
    // it runs 1, 4, ..., 58, 61, and the frame that reaches 61 is the one expected to ask for the
    // menu.
    for (int stepsPerFrame : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << stepsPerFrame << " steps per frame");
        clearStore();
        openWith({3, 1, 0, 0});
        tap(kEnter);
        frames(15);
        tap(kEnter);
        int steps = 0;
        auto allReady = [&] {
            for (int n = 0; n < kPlayerSlots; ++n)
                if (manager()->viewState[n] != ViewState::ReadyShown) return false;
            return true;
        };
        // The 60-frame bound keeps a stuck transition from looping forever; the assert below then
        // fails.
        while (!allReady() && steps < 60) {
            frame();
            ++steps;
        }
        ASSERT_TRUE(allReady());
        int readySteps = 1;   // the step that made the last one ready counted already
        // The 120-step cap ends the loop if the menu never comes, so the checks below report it.
        while (getSceneManager()->currentScene == "Endgame" && readySteps < 120) {
            frame(stepsPerFrame);
            readySteps += stepsPerFrame;
        }
        EXPECT_EQ(getSceneManager()->currentScene, "Menu");
        // The frame holding the 60th step asks for the menu.
        EXPECT_GE(readySteps, 60);
        EXPECT_LT(readySteps - stepsPerFrame, 60);
    }
}

TEST_F(EndgameTest, EscapeReturnsToTheMenuAtOnce) {
    openWith({3, 1, 0, 0});
    // Escape waits for no ready countdown: one frame switches scenes.
    tap(kEscape);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
}

TEST_F(EndgameTest, WithoutARoundManagerItSaysSoAndStillLeavesOnceAllAreReady) {
    testing::internal::CaptureStdout();
    // The scene opens without openWith, so no round manager exists and the manager prints its
    // notice once.
    openScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No Round Manager created yet!\n");
    tap(kEnter);
    frames(15);
    tap(kEnter);
    frames(15);
    // After both taps and their transitions, sixty more frames give the ready second even without
    // round records.
    frames(60);
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
}

// Reached by a path the scene manager's look into the file does not guard
// (the editor's Load): a card without one of its named entities, a stat
// value or a crown, is told once; the views do not move, and Escape still
// leads to the menu.
TEST_F(EndgameTest, AMissingNamedEntityIsToldOnceAndEscapeStillLeads) {
    for (const char* missing : {"P2KOValue", "P3StatsCrown", "P1CardBG"}) {
        SCOPED_TRACE(missing);
        clearStore();
        getSceneManager()->currentScene = "";
        // This round manager is persistent but left active, unlike openWith's.
        rounds = ecs.createEntity("RoundManager");
        ecs.GetComponent<BaseInfo>(rounds)->tag = PERSISTONSCENECHANGE;
        ecs.addScript(rounds, "RoundManager");
        load("endgameScene.json", "Endgame");
        // The named entity is destroyed after the load but before the start pass, so the manager's
        // first look finds it missing.
        ecs.destroyQueue.push_back(named(missing));
        ecs.flushDestroyQueue();
        // Capturing from before the start pass through Escape checks that the missing entity is
        // reported exactly once over all these frames.
        testing::internal::CaptureStdout();
        frame(0);
        tap(kEnter);
        frames(30);
        // Enter does not move the views: slot 0 is still on the podium thirty frames later.
        EXPECT_EQ(manager()->viewState[0], ViewState::PodiumShown);
        tap(kEscape);
        frames(2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Invalid entities found in EndgameManager! The scene holds no " + std::string(missing) + "\n");
        EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    }
}

TEST_F(EndgameTest, SavingAfterViewChangesWritesEveryElementAtItsAuthoredSize) {
    openWith({3, 1, 0, 0});
    tap(kEnter);
    frames(20);
    tap(kDigit1);
    // After Enter and twenty frames every slot shows its stats; three frames after the digit, the
    // first slot is three steps into its next transition.
    frames(3);
    manager()->onSave();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("endgame_save_" + std::to_string(::getpid()) + ".json")).string();
    const std::string written = saveEntities(path, -1, false, false);
    std::filesystem::remove(path);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(written.c_str()).HasParseError());
    auto width = [&doc](const std::string& name) {
        return doc[name.c_str()]["Component: Transform"]["size"]["x"].GetDouble();
    };
    auto scale = [&doc](const std::string& name) {
        return doc[name.c_str()]["Component: TextComponent"]["scale"].GetDouble();
    };
    // Every slot, whatever its view, is written with the authored widths and scales: 300 for the
    // card, 240 for the podium and stats line, 0.7 for the place text.
    for (int n = 1; n <= kPlayerSlots; ++n) {
        const std::string p = "P" + std::to_string(n);
        EXPECT_FLOAT_EQ(width(p + "CardBG"), 300.0f) << p;
        EXPECT_FLOAT_EQ(width(p + "PodiumImage"), 240.0f) << p;
        EXPECT_FLOAT_EQ(width(p + "Line1"), 240.0f) << p;
        EXPECT_FLOAT_EQ(width(p + "ReadyImage"), 200.0f) << p;
        EXPECT_FLOAT_EQ(scale(p + "ReadyImage"), 0.6f) << p;
        EXPECT_FLOAT_EQ(scale(p + "RWTitle"), 0.3f) << p;
        EXPECT_FLOAT_EQ(scale(p + "Place"), 0.7f) << p;
        EXPECT_FLOAT_EQ(width(p + "StatsCrown"), 80.0f) << p;
    }
}

}  // namespace
