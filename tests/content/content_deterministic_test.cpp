// The content tool regenerates every generated file byte for byte: a run into
// a temporary folder gives exactly the committed files (which also catches a
// stale commit), every generated file of the repository comes from the tool,
// and a second run gives the same bytes again. The run time is printed; the
// time goal itself is measured outside the tests.
#include "content_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include "app/app_state.h"

using namespace content;

namespace {

// Generated files of the repository: every picture, sound and music file and
// the batches. Scene files and prefab.json are authored and checked apart.
bool isGenerated(const std::string& relative) {
    const fs::path p(relative);
    const std::string folder = p.parent_path().string();
    const std::string ext = p.extension().string();
    if (folder == "textures") return ext == ".png" || p.filename() == "texturebatch.json";
    if (folder == "audio") return p.filename() == "default.ogg" || p.filename() == "audiobatch.json";
    if (folder == "audio/sfx") return ext == ".wav";
    if (folder == "audio/music") return ext == ".ogg";
    if (folder == "particles") return p.filename() == "particlebatch.json";
    return false;
}

std::string runTool(const fs::path& out) {
    const fs::path program = buildDir() / "canonical_scene";
    std::string command = "python3 '" + (sourceDir() / "tools" / "make_content.py").string() + "' --jobs 2 --out '" +
                          out.string() + "'";
    if (fs::exists(program)) command += " --canonical '" + program.string() + "'";
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    const int status = run(command, &output);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "content tool run (2 jobs): " << seconds << " s" << std::endl;
    EXPECT_EQ(status, 0) << output;
    return output;
}

class ContentDeterministic : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        resetProcessState();
        first = new TempDir();
        runTool(first->path);
    }
    static void TearDownTestSuite() {
        delete first;
        resetProcessState();
    }
    static inline TempDir* first = nullptr;
};

} // namespace

TEST_F(ContentDeterministic, RegeneratesTheCommittedFilesByteForByte) {
    const auto made = filesBelow(first->path);
    ASSERT_FALSE(made.empty());
    for (const auto& file : made) {
        ASSERT_TRUE(fs::exists(contentDir() / file)) << file << " is generated but not committed";
        EXPECT_TRUE(readFile(first->path / file) == readFile(contentDir() / file))
            << file << " differs from the committed file: run tools/make_content.py and commit";
    }
    for (const auto& file : filesBelow(contentDir())) {
        if (isGenerated(file)) {
            EXPECT_TRUE(std::find(made.begin(), made.end(), file) != made.end())
                << file << " is committed but the tool no longer makes it";
        }
    }
}

TEST_F(ContentDeterministic, ASecondRunGivesTheSameBytes) {
    TempDir second;
    runTool(second.path);
    const auto made = filesBelow(first->path);
    ASSERT_EQ(filesBelow(second.path), made);
    for (const auto& file : made)
        EXPECT_TRUE(readFile(first->path / file) == readFile(second.path / file)) << file;
}
