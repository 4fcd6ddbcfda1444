// The game started from a folder without bin/content: one line naming the
// folder it looked in by its full path and where to start from, exit code 1,
// and nothing loaded before (no other line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/process_helpers.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentFolder, StartedWithoutBinContentThePlayerGetsOneLineAndExitCodeOne) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const support::TempFolder temp("tb_nocontent_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = fs::canonical(temp.path);
    // An empty folder, one with bin/ alone, and one whose bin/content is a file.
    fs::create_directories(root / "bin_only" / "bin");
    fs::create_directories(root / "file" / "bin");
    std::ofstream(root / "file" / "bin" / "content") << "not a folder";
    fs::create_directories(root / "empty");
    for (const char* name : {"empty", "bin_only", "file"}) {
        SCOPED_TRACE(name);
        const fs::path folder = root / name;
        const std::string out = (root / (std::string(name) + ".out")).string();
        auto r = runAndCollect("cd '" + folder.string() + "' && '" + gameBinaryPath() + "' >'" + out +
                               "' 2>&1; echo code=$?; echo lines=$(wc -l <'" + out + "'); echo line=$(head -n 1 '" +
                               out + "')");
        EXPECT_EQ(r["code"], "1");
        EXPECT_EQ(r["lines"], "1");
        EXPECT_EQ(r["line"], "The game's content folder \"" + (folder / "bin" / "content").string() +
                                 "\" is missing; start the game from the folder that holds bin/");
    }
}

}  // namespace
