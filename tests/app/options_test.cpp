// The save folder rule and the options file: reading, applying, writing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "game/options.h"
#include "game/save_folder.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A fresh scratch folder removed again after the test.
struct ScratchFolder : support::TempFolder {
    ScratchFolder() : TempFolder("tb_options_") {}
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
    }
};

size_t entriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SaveFolder, WritableProgramFolderIsChosenAndTheProbeLeavesNothing) {
    ScratchFolder dir;
    dir.write("test.tmp", "keep me");
    std::string program = (dir.path / "TarrowBrimble").string();
    EXPECT_EQ(saveFolderFor(program, "/xdg", "/home/u"), dir.path.string() + "/");
    EXPECT_EQ(entriesIn(dir.path), 1u);
    std::ifstream kept(dir.path / "test.tmp");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST(SaveFolder, UnusableProgramFolderFallsBackToTheUserDataFolder) {
    ScratchFolder dir;
    dir.write("notAFolder", "");
    struct Case { std::string program; const char* xdg; const char* home; std::string expected; };
    const Case cases[] = {
        {(dir.path / "missing" / "game").string(), "/xdg", "/home/u", "/xdg/Tarrow Brimble/"},
        {(dir.path / "notAFolder" / "game").string(), nullptr, "/home/u",
         "/home/u/.local/share/Tarrow Brimble/"},
        {(dir.path / "missing" / "game").string(), "relative", "/home/u",
         "/home/u/.local/share/Tarrow Brimble/"},
        {"", "", "/home/u", "/home/u/.local/share/Tarrow Brimble/"},
        // A directory nobody can create files in, not even root.
        {"/proc/game", "/xdg", nullptr, "/xdg/Tarrow Brimble/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saveFolderFor(c.program, c.xdg, c.home), c.expected) << c.program;
    }
}

TEST(SaveFolder, RunningProgramUsesItsOwnFolder) {
    std::string self = programPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(getSaveFolder(), fs::path(self).parent_path().string() + "/");
}

TEST(OptionsFile, ReadsNumbersUntilTheFirstNonNumber) {
    ScratchFolder dir;
    struct Case { std::string text; std::vector<int> numbers; };
    const Case cases[] = {
        {"3 0 1 7 10", {3, 0, 1, 7, 10}},
        {"1 1 1 10 10 4 5", {1, 1, 1, 10, 10, 4, 5}},
        {"1\n0\t1  5", {1, 0, 1, 5}},
        {"1 0 x 5", {1, 0}},
        {"", {}},
    };
    for (const auto& c : cases) {
        dir.write("options.txt", c.text);
        EXPECT_EQ(readOptionNumbers((dir.path / "options.txt").string()), c.numbers) << c.text;
    }
    EXPECT_TRUE(readOptionNumbers((dir.path / "absent.txt").string()).empty());
}

TEST(OptionsFile, AppliesOnlyTheNumbersReadAndClampsVolumes) {
    struct Case {
        std::vector<int> numbers;
        bool font, vibration, shake;
        float music, sfx;
    };
    const Case cases[] = {
        {{3, 0, 1, 7, 10}, true, false, true, 0.7f, 1.0f},
        {{0, 1, 0, 2, 3, 9, 9}, false, true, false, 0.2f, 0.3f},
        {{}, false, true, true, 1.0f, 1.0f},
        {{1, 0, 0}, true, false, false, 1.0f, 1.0f},
        {{0, 0, 0, -4, 25}, false, false, false, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        OptionValues v = applyOptionNumbers(c.numbers, OptionValues{});
        SCOPED_TRACE(::testing::PrintToString(c.numbers));
        EXPECT_EQ(v.dyslexicFont, c.font);
        EXPECT_EQ(v.controllerVibration, c.vibration);
        EXPECT_EQ(v.screenShake, c.shake);
        EXPECT_FLOAT_EQ(v.musicVolume, c.music);
        EXPECT_FLOAT_EQ(v.sfxVolume, c.sfx);
    }
}

TEST(OptionsFile, WritesFiveNumbersWithoutLineEndAndCreatesFolders) {
    ScratchFolder dir;
    std::string path = (dir.path / "bin" / "content" / "options.txt").string();
    OptionValues all;
    ASSERT_TRUE(writeOptionsFile(path, all));
    EXPECT_EQ(support::readFile(path), "0 1 1 10 10");

    for (int n = 0; n <= 10; ++n) {
        OptionValues v;
        v.musicVolume = static_cast<float>(n) / 10.0f;
        v.sfxVolume = static_cast<float>(10 - n) / 10.0f;
        ASSERT_TRUE(writeOptionsFile(path, v));
        OptionValues back = applyOptionNumbers(readOptionNumbers(path), OptionValues{});
        EXPECT_FLOAT_EQ(back.musicVolume, v.musicVolume) << n;
        EXPECT_FLOAT_EQ(back.sfxVolume, v.sfxVolume) << n;
    }
}

// A volume the file cannot hold refuses the whole write: the old file stays
// byte for byte and the message names the file and the setting.
TEST(OptionsFile, ANonFiniteVolumeIsNotWrittenAndTheOldFileStays) {
    ScratchFolder dir;
    const std::string path = (dir.path / "options.txt").string();
    OptionValues saved;
    saved.musicVolume = 0.3f;
    ASSERT_TRUE(writeOptionsFile(path, saved));
    struct Case { float music, sfx; const char* field; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{nan, 1.0f, "music volume"}, {0.5f, inf, "effects volume"}, {-inf, nan, "music volume"}};
    for (const Case& c : cases) {
        OptionValues v;
        v.musicVolume = c.music;
        v.sfxVolume = c.sfx;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeOptionsFile(path, v)) << c.field;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
        EXPECT_EQ(support::readFile(path), "0 1 1 3 10") << c.field;
    }
}

TEST(OptionsFile, UnwritablePathReportsFailure) {
    ScratchFolder dir;
    dir.write("blocker", "");
    testing::internal::CaptureStderr();
    const std::string path = (dir.path / "blocker" / "options.txt").string();
    EXPECT_FALSE(writeOptionsFile(path, OptionValues{}));
    // The line names the file and gives the system's reason.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write the options file '" + path + "': Not a directory\n");
}

}  // namespace

namespace {

// A write that cannot finish leaves the old settings whole: the file is
// replaced through a temporary file, never truncated first. A folder that
// takes no new file makes the write fail (except for root, who may write
// anywhere; then the new settings are there whole).
TEST(OptionsFile, AFailedWriteLeavesTheOldFileWhole) {
    ScratchFolder dir;
    const std::string path = (dir.path / "options.txt").string();
    OptionValues quiet;
    quiet.musicVolume = 0.3f;
    ASSERT_TRUE(writeOptionsFile(path, quiet));
    ::chmod(dir.path.c_str(), 0500);  // no new file can be made beside it
    testing::internal::CaptureStderr();
    const bool written = writeOptionsFile(path, OptionValues{});
    testing::internal::GetCapturedStderr();
    ::chmod(dir.path.c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);  // root writes anywhere
    }
    const std::string text = support::readFile(path);
    EXPECT_TRUE(text == "0 1 1 3 10" || (written && text == "0 1 1 10 10")) << text;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

}  // namespace
