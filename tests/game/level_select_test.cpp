// The level select on the shipped "levelSelectScene.json": moves with wrap,
// the layout the highlighted card pulls the others into, back, and the choice
// that starts a fresh match after the fade.
#include <gtest/gtest.h>

#include "game/level_select_script.h"
#include "game/menu_input.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "menu_world.h"
#include "render/texture_component.h"

namespace {

using namespace menu;

// The two tables pair by index, card i with background i, and the index order is the selection
// order.
const char* const kCards[] = {"MountainCard", "zhtCard", "PyramidCard"};
const char* const kBackgrounds[] = {"MountainBG", "zhtBG", "PyramidBG"};

class LevelSelectTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // The persistent round manager the splash scene makes.
        rounds = ecs.createEntity("RoundManager");
        // Tagged to persist, so it survives the scene switch made by the frame below.
        ecs.GetComponent<BaseInfo>(rounds)->tag = PERSISTONSCENECHANGE;
        ecs.addScript(rounds, "RoundManager");
        // Menu is set as the current scene before the request, and the back tests expect to return
        // to it.
        getSceneManager()->currentScene = "Menu";
        getSceneManager()->requestScene("LevelSelect");
        frame();
    }
    LevelSelectScript* select() { return script<LevelSelectScript>("LevelSelect", "LevelSelectScript"); }
    RoundManager* roundManager() {
        // Yields nullptr if the script under that name is not a RoundManager; the match test
        // asserts it is not.
        return dynamic_cast<RoundManager*>(ecs.GetComponent<NativeScriptComponent>(rounds)->getScript("RoundManager"));
    }
    Transform* card(int i) { return ecs.GetComponent<Transform>(named(kCards[i])); }
    float alpha(int i) { return ecs.GetComponent<Texture>(named(kBackgrounds[i]))->alpha; }
    unsigned rounds = 0;
};

TEST_F(LevelSelectTest, EntryShowsTheTowerBackgroundAndTheCardsAtTheirSize) {
    frame(0);   // the start pass only
    // Selection starts on the middle card, whose background is the only opaque one.
    EXPECT_EQ(select()->selected, 1);
    const float alphas[] = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(alpha(i), alphas[i]) << kBackgrounds[i];
        EXPECT_FLOAT_EQ(card(i)->size.x, 359.0f);
        EXPECT_FLOAT_EQ(ecs.GetComponent<TextComponent>(named(kCards[i]))->scale, 0.4f);
    }
}

TEST_F(LevelSelectTest, TheHighlightedCardPullsTheLayoutAndTheOutlineFollowsIt) {
    struct Layout { int selected; float x[3]; };
    const Layout layouts[] = {{0, {-400.0f, 20.0f, 400.0f}}, {1, {-420.0f, 0.0f, 420.0f}},
                              {2, {-400.0f, -20.0f, 400.0f}}};
    for (const Layout& l : layouts) {
        select()->selected = l.selected;
        // 200 frames let the eased layout settle within these tolerances.
        frames(200);
        for (int i = 0; i < 3; ++i) {
            const bool highlighted = i == l.selected;
            EXPECT_NEAR(card(i)->position.x, l.x[i], 0.01f) << "selected " << l.selected << " card " << i;
            // The highlighted card is 1.2 times the others: 359 × 1.2 = 430.8 and 245 × 1.2 = 294.
            EXPECT_NEAR(card(i)->size.x, highlighted ? 430.8f : 359.0f, 0.01f);
            EXPECT_NEAR(card(i)->size.y, highlighted ? 294.0f : 245.0f, 0.01f);
            TextComponent* caption = ecs.GetComponent<TextComponent>(named(kCards[i]));
            EXPECT_NEAR(caption->scale, highlighted ? 0.47f : 0.4f, 1e-4f);
            EXPECT_NEAR(caption->positionOffset.y, highlighted ? 102.0f : 86.0f, 0.01f);
            EXPECT_NEAR(alpha(i), highlighted ? 1.0f : 0.0f, 1e-3f);
            EXPECT_FLOAT_EQ(card(i)->position.y, -20.0f);
        }
        Transform* outline = ecs.GetComponent<Transform>(named("lsBoxOutline"));
        EXPECT_FLOAT_EQ(outline->position.x, card(l.selected)->position.x);
        EXPECT_FLOAT_EQ(outline->size.x, card(l.selected)->size.x);
    }
}

TEST_F(LevelSelectTest, MovesWrapBothWaysAndEveryDirectionKeyCounts) {
    struct Move { int key; int expected; };
    // From 1, D, Right, S and Down step +1 and A, Left, W and Up step -1; 2 + 1 wraps to 0 and 0 -
    // 1 wraps to 2.
    const Move moves[] = {{kD, 2}, {kRight, 0}, {kS, 1}, {kDown, 2}, {kA, 1}, {kLeft, 0},
                          {kW, 2}, {kUp, 1}};
    for (const Move& m : moves) {
        tap(m.key);
        frame();
        EXPECT_EQ(select()->selected, m.expected) << "key " << m.key;
    }
    // One UIMove for each of the eight moves.
    EXPECT_EQ(count("UIMove"), 8);
}

TEST_F(LevelSelectTest, TheStickMovesWithItsHorizontalPartOnly) {
    plugPad(0);
    struct Step { float x, y; int expected; };
    // Vertical 0.9 does nothing; holding 0.8 right for a second frame moves only once; left from
    // rest moves back.
    const Step steps[] = {{0.0f, 0.9f, 1}, {0.0f, -0.9f, 1}, {0.8f, 0.0f, 2}, {0.8f, 0.0f, 2},
                          {0.0f, 0.0f, 2}, {-0.8f, 0.0f, 1}};
    for (const Step& s : steps) {
        stick(0, s.x, s.y);
        frame();
        EXPECT_EQ(select()->selected, s.expected) << s.x << ", " << s.y;
    }
}

TEST_F(LevelSelectTest, AMoveAndAConfirmTogetherChooseTheLevelMovedTo) {
    // Both in one frame: the move is taken before the confirm, so the level chosen is that of card
    // 2.
    tap(kD);
    tap(kSpace);
    frame();
    EXPECT_TRUE(select()->transitioning);
    EXPECT_EQ(select()->levelName, "PinwheelPyramid");
    EXPECT_EQ(soundNames(), (std::vector<std::string>{"UIMove", "UISelect"}));
}

TEST_F(LevelSelectTest, TheLevelIsRequestedOnlyAfterTheFadeAndStartsAFreshMatch) {
    RoundManager* r = roundManager();
    ASSERT_NE(r, nullptr);
    // Records and round state are dirtied so the reset below can be checked field by field.
    r->records[0] = {2, 4, 3};
    r->records[1] = {1, 1, 5};
    r->currentRound = 3;
    r->roundTimer = 12.0f;
    r->endTimer = 0.5f;
    r->tie = true;
    r->lastAlive = 7;
    r->lastAliveName = "Player2";
    std::vector<std::string> levels;
    // Replaces the level start with a recorder of the scene manager's level name.
    getSceneManager()->hooks.startLevel = [&levels] {
        levels.push_back(getSceneManager()->levelName);
        return true;
    };
    tap(kEnter);
    frame();
    // The frame that took Enter plus 29 more request nothing; the request lands on the 31st.
    for (int step = 1; step < 30; ++step) {
        frame();
        ASSERT_TRUE(levels.empty()) << "step " << step;
    }
    frame();
    EXPECT_EQ(levels, std::vector<std::string>{"ZeroHourTower"});
    for (const PlayerRoundRecord& record : r->records) {
        EXPECT_EQ(record.wins, 0);
        EXPECT_EQ(record.kills, 0);
    }
    // Match wins keep their values while wins and kills are cleared.
    EXPECT_EQ(r->records[0].matchWins, 4);
    EXPECT_EQ(r->records[1].matchWins, 1);
    EXPECT_EQ(r->currentRound, 0);
    EXPECT_FLOAT_EQ(r->roundTimer, 0.0f);
    EXPECT_FLOAT_EQ(r->endTimer, 0.0f);
    EXPECT_FALSE(r->tie);
    EXPECT_EQ(r->lastAlive, 0xFFFFFFFFu);
    EXPECT_TRUE(r->lastAliveName.empty());
}

TEST_F(LevelSelectTest, TheTextsDarkenWithThePicturesSoNoneIsLeftOnBlack) {
    std::vector<std::pair<unsigned, glm::vec4>> texts;
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>())
        texts.push_back({id, ecs.GetComponent<TextComponent>(id)->color});
    ASSERT_FALSE(texts.empty());
    bool requested = false;
    // Sets the flag and returns true.
    getSceneManager()->hooks.startLevel = [&requested] { return requested = true; };
    tap(kEnter);
    // Existing text colours are scaled by the pictures' tint, so red and green must equal before ×
    // tint while alpha stays.
    frames(15);  // half way: the pictures' tint and every text stand at one level
    const float tint = ecs.GetComponent<Texture>(named(kCards[1]))->tint.r;
    EXPECT_GT(tint, 0.2f);
    EXPECT_LT(tint, 0.8f);
    for (const auto& [id, before] : texts) {
        const TextComponent* text = ecs.GetComponent<TextComponent>(id);
        EXPECT_NEAR(text->color.r, before.r * tint, 1e-4f);
        EXPECT_NEAR(text->color.g, before.g * tint, 1e-4f);
        EXPECT_FLOAT_EQ(text->color.a, before.a);
    }
    // At most 60 more frames to reach the request.
    for (int step = 0; step < 60 && !requested; ++step) frame();
    ASSERT_TRUE(requested);
    for (const auto& [id, before] : texts) {
        const TextComponent* text = ecs.GetComponent<TextComponent>(id);
        // Once the level is requested, every text and its stroke are fully black.
        EXPECT_EQ(glm::vec3(text->color), glm::vec3(0.0f)) << ecs.GetComponent<BaseInfo>(id)->name;
        EXPECT_EQ(glm::vec3(text->strokeColor), glm::vec3(0.0f));
    }
}

TEST_F(LevelSelectTest, BackAndConfirmTogetherLeaveForThePreviousSceneButClearTheRecords) {
    roundManager()->records[2].wins = 2;
    // Escape and Space in one frame: back wins, and the records are still cleared on the way out.
    tap(kEscape);
    tap(kSpace);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(roundManager()->records[2].wins, 0);
    EXPECT_EQ(count("UIBack"), 1);
}

TEST_F(LevelSelectTest, PadBGoesBackAndWithAnEntityMissingOnlyTheWayBackAnswers) {
    plugPad(5);
    tapPad(5, kPadB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");

    // Reached by a path the scene manager's look into the file does not
    // guard (the editor's Load): told once, and only the way back answers.
    getSceneManager()->requestScene("LevelSelect");
    frame();
    ecs.destroyQueue.push_back(named("lsBoxOutline"));
    ecs.flushDestroyQueue();
    testing::internal::CaptureStdout();
    frame(0);
    // plays is cleared so only the sounds made after the outline is gone are counted, which is why
    // UIBack counts 1 below.
    plays.clear();
    tap(kD);
    tap(kSpace);
    // Forty frames pass the 31 a working confirm needs, yet no scene starts and no sound plays.
    frames(40);
    EXPECT_EQ(getSceneManager()->currentScene, "LevelSelect");
    EXPECT_TRUE(plays.empty());
    tap(kEscape);
    frame();
    // The missing-outline message appears exactly once across all these frames.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LevelSelectScript: the scene holds no lsBoxOutline\n");
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(count("UIBack"), 1);
}

}  // namespace
