// The match tests' helpers on the test world.
#include "game/match_world.h"

#include <GLFW/glfw3.h>

#include <cstdio>

#include "ecs/base_info.h"
#include "game/level_select_script.h"
#include "game/screen_notice.h"
#include "game/script_lookup.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"

// Each level's key moves the highlight from the first card; the first entry's 0 makes startMatch
// press nothing.
const ShippedLevel kShippedLevels[3] = {
    {"ZeroHourTower.json", 0}, {"MistyMountains.json", GLFW_KEY_LEFT}, {"PinwheelPyramid.json", GLFW_KEY_RIGHT}};

// For count 3 this gives {"Player1", "Player2", "Player3"}; a count below 1 gives an empty set.
std::set<std::string> firstPlayers(int count) {
    std::set<std::string> names;
    for (int k = 1; k <= count; ++k) names.insert("Player" + std::to_string(k));
    return names;
}

void FailuresToStderr::OnTestPartResult(const testing::TestPartResult& result) {
    // Failures go to stderr at once because stdout is captured from the set-up on; a null file
    // name prints "?".
    if (result.failed())
        std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                     result.line_number(), result.message());
}

void MatchWorld::SetUp() {
    TestWorld::SetUp();
    // Append hands the listener to gtest, and TearDown's Release takes it back before this member
    // is destroyed.
    testing::UnitTest::GetInstance()->listeners().Append(&failures);
    ASSERT_TRUE(loadPrefabs(editor.get()));  // as the start-up does
    // Started after the prefabs load, so their output stays out of takeStdout.
    captureStdout();
}

void MatchWorld::TearDown() {
    testing::UnitTest::GetInstance()->listeners().Release(&failures);
    TestWorld::TearDown();
}

bool MatchWorld::runUntil(const std::function<bool()>& done, double seconds) {
    // The frame count is truncated: 5.0 s / 0.016666668 gives 299.99998, so 299 frames. done is
    // checked before each frame, so a condition already met costs none.
    for (int frame = 0; frame < int(seconds / kMatchFrame); ++frame) {
        if (done()) return true;
        runFrame(kMatchFrame);
    }
    // One last check after the final frame.
    return done();
}

void MatchWorld::press(int key) {
    tapKey(key);
    runFrames(2, kMatchFrame);
}

void MatchWorld::debugPress(int key) {
    holdKey(GLFW_KEY_LEFT_CONTROL);
    holdKey(GLFW_KEY_LEFT_SHIFT);
    // The modifiers get a frame of their own before the key, and the release is followed by a
    // frame that sees it.
    runFrame(kMatchFrame);
    press(key);
    releaseKey(GLFW_KEY_LEFT_SHIFT);
    releaseKey(GLFW_KEY_LEFT_CONTROL);
    runFrame(kMatchFrame);
}

void MatchWorld::startMatch(int levelKey) {
    reachLevelSelect();
    if (levelKey != 0) press(levelKey);
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Game")) << scene();
}

void MatchWorld::reachLevelSelect() {
    switchScene(SceneManager::startSceneName);
    runFrame(kMatchFrame);
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Menu")) << scene();
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("LevelSelect")) << scene();
    runFrames(30, kMatchFrame);
}

std::set<std::string> MatchWorld::playerNames() {
    std::set<std::string> names;
    for (unsigned id : players()) names.insert(ecs.GetComponent<BaseInfo>(id)->name);
    return names;
}

bool MatchWorld::fighting() { return scene() == "Game" && getWindow().fightStarted; }

void MatchWorld::waitForRoundEnd(int roundsBefore) {
    // The end-screen test is there because the round counter cannot be relied on to pass
    // roundsBefore once the match ends. rounds() may be null and is checked first.
    ASSERT_TRUE(runUntil([&] { return scene() == "Endgame" || (rounds() && rounds()->currentRound > roundsBefore); },
                         5.0))
        << scene();
    runFrame(kMatchFrame);
}

void MatchWorld::knockOutPlayer1EachRound() {
    // finished is the number of rounds counted before each knock-out.
    for (int finished = 0; finished < 3; ++finished) {
        SCOPED_TRACE("round " + std::to_string(finished + 1));
        waitForFight();
        debugPress(GLFW_KEY_1);
        waitForRoundEnd(finished);
    }
    ASSERT_TRUE(reachScene("Endgame")) << scene();
}

void MatchWorld::expectNotice(const std::string& text) {
    EXPECT_EQ(shownNotice(), text);
    runFrame(kMatchFrame);
    int drawn = 0;
    // Only non-diegetic lines with the exact text count, one frame after the check.
    for (const TextRequest& line : getRenderer().textQueue) drawn += line.text == text && !line.diagetic;
    EXPECT_EQ(drawn, 1) << "the notice is not drawn";
}

void MatchWorld::expectToldOnce(const std::string& why) {
    expectNotice(why);
    const std::string log = takeStdout();
    captureStdout();
    EXPECT_NE(log.find(why + "\n"), std::string::npos) << log;
    // The second search starts one past the first hit, so any repeat is found.
    EXPECT_EQ(log.find(why, log.find(why) + 1), std::string::npos) << "told more than once: " << log;
}

void MatchWorld::expectRefusedOnTheLevelSelect(const std::string& why) {
    expectToldOnce(why);
    ASSERT_EQ(scene(), "LevelSelect");
    EXPECT_TRUE(players().empty());
    const LevelSelectScript* select = firstScriptOf<LevelSelectScript>("LevelSelectScript");
    ASSERT_NE(select, nullptr);
    const int before = select->selected;
    // Right then Left: the highlight must move and come back to where it was.
    press(GLFW_KEY_RIGHT);
    EXPECT_NE(select->selected, before) << "the level select does not answer";
    press(GLFW_KEY_LEFT);
    EXPECT_EQ(select->selected, before);
}
