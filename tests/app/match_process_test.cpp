// A whole match of the real game, played with real keys on an X server of its
// own: splash, menu, level select, a fight, rounds ended through the pause
// menu's forfeit, the end screen, the menu again and the quit dialog. The game
// prints nothing for the test; the checks read its usual output, its exit code
// and a screenshot of each stage, which stay in the build folder's e2e/.
// Each key is pressed once the screen shows the state it acts on, and sent
// again when its effect does not come while the game draws frames and that
// state stays: one key of the pause menu is lost on purpose, as a busy machine
// lost one, and the match must still be played to its end. The waits count
// the frames the game draws, so a busy machine only makes the run longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/process_helpers.h"

namespace {

std::string e2eFolder() {
    const char* dir = std::getenv("TB_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/e2e";
}

// The stages the script photographs, in order.
const char* const kStages[] = {"splash",  "menu",      "levelselect", "fight",    "fighting",   "pause",
                               "forfeit", "resumed",   "endscreen",   "endstats", "backtomenu", "quit"};

double number(const std::string& text) { return text.empty() ? -1.0 : std::atof(text.c_str()); }

// The step whose first key press the script leaves out: the press of Right
// that should move the second round's pause menu to Controls.
const char* const kLostStep = "pause menu did not reach Controls in round 2";

TEST(EndToEnd, PlaysAWholeMatchWithRealKeysAndQuits) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    // Each step waits for its scene a number of the game's frames, and the
    // script keeps to a deadline of its own (TB_E2E_SECONDS, 1380 s) for a
    // machine under heavy load, below the test's ctest timeout (1500 s, in
    // CMakeLists.txt); the outer timeout only guards a hung tool.
    const std::string cmd = std::string("TB_E2E_LOSE_KEY='") + kLostStep +
                            "' timeout -k 5 1440 tools/own_display.sh 1280x720x24 bash tests/app/match_play.sh '" +
                            gameBinaryPath() + "' '" + e2eFolder() + "'";
    auto r = runAndCollect(cmd);
    std::cout << "the whole match took " << r["seconds"] << " s; the game drew " << r["frames"]
              << " frames and at most " << r["longest_stall"] << " s went by without one\n";
    for (int n = 1; r.count("step_" + std::to_string(n)); ++n) std::cout << r["step_" + std::to_string(n)] << "\n";
    std::vector<std::string> resent;
    for (int n = 1; r.count("resent_" + std::to_string(n)); ++n) resent.push_back(r["resent_" + std::to_string(n)]);
    for (const std::string& step : resent) std::cout << "a key sent again: " << step << "\n";
    for (int n = 1; r.count("refocused_" + std::to_string(n)); ++n)
        std::cout << "the window's focus given back at " << r["refocused_" + std::to_string(n)] << " s\n";
    ASSERT_EQ(r.count("failed"), 0u) << r["failed"] << " (log: " << e2eFolder() << "/game.log, last screen: "
                                     << r["failed_shot"] << ")";
    ASSERT_EQ(r.count("exit"), 1u) << "the script ended early (log: " << e2eFolder() << "/game.log)";
    EXPECT_EQ(r["lost"], kLostStep);
    EXPECT_NE(std::find(resent.begin(), resent.end(), kLostStep), resent.end()) << "the lost key was not sent again";
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    EXPECT_GE(number(r["round_starts"]), 3.0);
    EXPECT_EQ(r["match_end"], "1") << "one \"Round 0 over! Player 1 or 2 wins!\" line";
    EXPECT_EQ(r["bad_lines"], "0") << "no \"NO PREFAB\", \"not loaded\", \"ERROR::\" or \"Audio error!\" line";

    // Where the forfeit dialog asked its question, the resumed game shows
    // something else entirely: the dialog is gone.
    EXPECT_GT(number(r["question_changed"]), 0.3) << "the forfeit dialog still shows after the resume";

    const int count = static_cast<int>(std::size(kStages));
    ASSERT_EQ(r["stages"], std::to_string(count));
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE(r["shot_" + n]);
        EXPECT_NE(r["shot_" + n].find(kStages[i - 1]), std::string::npos);
        // The grey levels' standard deviation: 0 for one flat colour.
        EXPECT_GT(number(r["spread_" + n]), 0.02) << "one flat colour";
        // The share of pixels that differ from the previous stage's picture.
        if (i > 1) {
            EXPECT_GT(number(r["changed_" + n]), 0.02) << "same picture as the stage before";
        }
    }
}

}  // namespace
