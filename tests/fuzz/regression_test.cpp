// Every kept fuzz input replayed through its target in the ordinary suite: the
// seed corpus (tools/fuzz/corpus/<target>/, and the shipped files that seed a
// target too, such as the fonts), every input that once failed
// (tests/fuzz/regressions/<target>/), and the known faults too large to keep
// as files, made here. A failure is a crash, a sanitizer report or a broken
// invariant of the target (an abort).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "support/font_mutants.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsOf(const FuzzTarget& target) {
    std::vector<fs::path> files;
    const fs::path source(TB_SOURCE_DIR);
    std::vector<fs::path> folders = {source / "tools/fuzz/corpus" / target.name,
                                     source / "tests/fuzz/regressions" / target.name};
    if (!target.shippedSeeds.empty()) folders.push_back(source / target.shippedSeeds);
    for (const fs::path& dir : folders) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void replay(FuzzFunction run, const std::string& bytes) {
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzRegressions, EveryTargetHasSeedsAndEveryKeptInputRunsCleanly) {
    for (const FuzzTarget& target : fuzzTargets()) {
        const std::vector<fs::path> files = inputsOf(target);
        EXPECT_FALSE(files.empty()) << target.name << " has no seed inputs";
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            replay(target.run, support::readFile(file));
        }
    }
}

// Known faults whose inputs are made rather than kept: each once crashed
// start-up or the editor with a stack overflow.
TEST(FuzzRegressions, DeeplyNestedFilesRunCleanly) {
    struct Case {
        const char* target;
        std::string bytes;
    };
    const Case cases[] = {
        // A texture batch 200,000 levels deep (400 KB).
        {"texture_batch", std::string(200000, '[') + std::string(200000, ']')},
        // A prefab file with a member 100,000 levels deep (200 KB).
        {"prefab_file", R"({"Box": {"Component: BaseInfo": {"name": "Box"}}, "Deep": )" + std::string(100000, '[') +
                            std::string(100000, ']') + "}"},
        // The same depth in a scene file, a batch element and a tile map.
        {"scene_file", "{\"a\": " + std::string(100000, '{') + std::string(100000, '}') + "}"},
        {"particle_batch", "[" + std::string(100000, '[') + std::string(100000, ']') + "]"},
        {"tile_map", R"({"layers": [{"data": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        FuzzFunction run = findFuzzTarget(c.target);
        ASSERT_NE(run, nullptr);
        replay(run, c.bytes);
    }
}

// The known mutants of the shipped fonts, made from the shipped files: every
// glyph thousands of pixels wide (each once took the game gigabytes at
// start-up), glyph locations read past their table, glyphs a few pixels
// high. The editor's font check is given them too.
TEST(FuzzRegressions, TheKnownFontMutantsRunCleanly) {
    for (const char* target : {"text_font", "editor_font"}) {
        FuzzFunction run = findFuzzTarget(target);
        ASSERT_NE(run, nullptr) << target;
        for (const support::FontMutant& mutant : support::shippedFontMutants()) {
            SCOPED_TRACE(std::string(target) + ": " + mutant.file + ", " + mutant.change);
            ASSERT_FALSE(mutant.bytes.empty()) << "the shipped font is not the one known";
            replay(run, mutant.bytes);
        }
    }
}

}  // namespace
