// The real game binary with its start scene missing, cut to half or replaced
// by random bytes: it says in one line which file it could not load and ends
// with a failure code, instead of showing a black window that never changes.
// The content folder's check tells it before anything loads.
#include <gtest/gtest.h>

#include "app/process_helpers.h"

namespace {

TEST(StartScene, AMissingOrDamagedStartSceneIsNamedAndTheGameEndsWithAFailureCode) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    struct Case {
        const char* mode;
        const char* line;  // the content folder check's line
    } cases[] = {{"missing", "lacks_line"}, {"halved", "format_line"}, {"random", "format_line"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto r = runAndCollect("tools/own_display.sh 1280x720x24 bash tests/app/start_scene_session.sh '" +
                               gameBinaryPath() + "' " + c.mode);
        EXPECT_EQ(r.count("ended"), 0u) << "the game kept running";
        EXPECT_EQ(r["exit"], "1");
        EXPECT_EQ(r[c.line], "1");
        EXPECT_EQ(r["lines"], "1");
        EXPECT_EQ(r["ends_line"], "0");
        EXPECT_EQ(r["sanitizer_reports"], "0");
    }
}

}  // namespace
