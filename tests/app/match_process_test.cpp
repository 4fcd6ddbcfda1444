// A whole match of the real game, played with real keys on an X server of its
// own: splash, menu, level select, a fight, rounds ended through the pause
// menu's forfeit, the end screen, the menu again and the quit dialog. The game
// prints nothing for the test; the checks read its usual output, its exit code
// and a screenshot of each stage, which stay in the build folder's e2e/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/process_helpers.h"

namespace {

std::string e2eFolder() {
    const char* dir = std::getenv("TB_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/e2e";
}

TEST(EndToEnd, PlaysAWholeMatchWithRealKeysAndQuits) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    std::string cmd = "timeout 280 xvfb-run -a -s '-screen 0 1280x720x24' bash tests/app/match_play.sh '" +
                      gameBinaryPath() + "' '" + e2eFolder() + "'";
    auto r = runAndCollect(cmd);
    ASSERT_EQ(r.count("failed"), 0u) << r["failed"] << " (log: " << e2eFolder() << "/game.log)";
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    EXPECT_GE(std::stoi(r["round_starts"]), 3);
    EXPECT_EQ(r["match_end"], "1");
    EXPECT_EQ(r["bad_lines"], "0");

    int stages = std::stoi(r["stages"]);
    EXPECT_GE(stages, 9);
    for (int i = 1; i <= stages; ++i) {
        std::string n = std::to_string(i);
        SCOPED_TRACE(r["shot_" + n]);
        ASSERT_FALSE(r["spread_" + n].empty());
        EXPECT_GT(std::stod(r["spread_" + n]), 0.01) << "one flat colour";
        if (i > 1) {
            ASSERT_FALSE(r["changed_" + n].empty());
            EXPECT_GT(std::stod(r["changed_" + n]), 0.0) << "same picture as the stage before";
        }
    }
}

}  // namespace
