// The start-up's look at the content folder with the prefab file damaged for
// each prefab the game clones by name (support/prefab_damage.h): a player
// prefab missing, or holding what the game reads on it no more (a wall saved
// over "Player1"), stops the start with one line naming the prefab and what
// it lacks; the other prefabs are the cloning code's to pass over, so the
// start goes on. Looked at in-process from a copy of the shipped files; one
// real start shows the line and the exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/content_folder.h"
#include "app/process_helpers.h"
#include "support/prefab_damage.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::PrefabDamage;

// A copy of the files the start-up looks at (the content folder's top files
// and the texture batch), the working folder while it lives.
class ShippedCopy {
public:
    ShippedCopy() : temp("tb_cloned_prefabs_"), before(fs::current_path()) {
        const fs::path shipped = fs::path(TB_SOURCE_DIR) / "bin" / "content";
        root = fs::canonical(temp.path);
        fs::create_directories(content() / "textures");
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), content() / entry.path().filename());
        fs::copy_file(shipped / "textures" / "texturebatch.json", content() / "textures" / "texturebatch.json");
        fs::current_path(root);
    }
    ~ShippedCopy() { fs::current_path(before); }

    fs::path content() const { return root / "bin" / "content"; }
    fs::path prefabs() const { return content() / "prefab.json"; }
    std::string lineFor(const std::string& problem) const {
        return problem.empty() ? "" : "The game's content folder \"" + content().string() + "\"" + problem;
    }

    support::TempFolder temp;
    fs::path before;
    fs::path root;
};

// The rest of the start's line for a damage: only the player prefabs stop it.
std::string problemOf(const PrefabDamage& d) {
    if (!d.row->player || d.outcome == PrefabDamage::Serves) return "";
    const std::string file = " holds a prefab file \"prefab.json\" ";
    if (d.outcome == PrefabDamage::Missing) return file + "without the player prefab \"" + d.row->name + "\"";
    return file + "with the player prefab \"" + d.row->name + "\" without " + d.lacked;
}

TEST(ClonedPrefabsAtStartup, OnlyAPlayerPrefabMissingOrLackingWhatTheGameReadsStopsTheStart) {
    const ShippedCopy copy;
    ASSERT_EQ(contentFolderProblemLine(), "") << "the shipped files serve";
    const std::vector<PrefabDamage> damages = support::prefabDamages(support::readFile(copy.prefabs()));
    int stopped = 0;
    for (const PrefabDamage& d : damages) {
        SCOPED_TRACE(d.name);
        support::writeFile(copy.prefabs(), d.text);
        const std::string problem = problemOf(d);
        EXPECT_EQ(contentFolderProblemLine(), copy.lineFor(problem));
        stopped += !problem.empty();
    }
    EXPECT_GT(stopped, 30) << "of " << damages.size();
}

// The start: the prefab file after a wall was saved over "Player1".
TEST(ClonedPrefabsAtStartup, AWallSavedOverThePlayerGivesOneLineAndExitCodeOne) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const ShippedCopy copy;
    const std::vector<PrefabDamage> players =
        support::playerRows(support::prefabDamages(support::readFile(copy.prefabs())), true);
    const auto wall = std::find_if(players.begin(), players.end(),
                                   [](const PrefabDamage& d) { return d.name == "Player1: the body of Box"; });
    ASSERT_NE(wall, players.end());
    support::writeFile(copy.prefabs(), wall->text);
    const std::string out = (copy.root / "start.out").string();
    auto r = runAndCollect("cd '" + copy.root.string() + "' && '" + gameBinaryPath() + "' >'" + out +
                           "' 2>&1; echo code=$?; echo lines=$(wc -l <'" + out + "'); echo line=$(head -n 1 '" + out +
                           "')");
    EXPECT_EQ(r["code"], "1");
    EXPECT_EQ(r["lines"], "1");
    EXPECT_EQ(r["line"], copy.lineFor(problemOf(*wall)));
}

}  // namespace
