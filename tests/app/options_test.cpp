// The save folder rule and the options file: reading, applying, writing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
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
    // The "tb_options_" prefix names the scratch folder this fixture makes.
    ScratchFolder() : TempFolder("tb_options_") {}
    // Replaces any file of that name with the given text, without a line end added.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
    }
};

// Counts every entry in the folder, files and folders alike, without going into subfolders.
size_t entriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A test.tmp file is already in the program's folder. After the choice, that folder still holds
// only this one entry with its text, so the writability check neither leaves a file behind nor
// touches an existing one.
TEST(SaveFolder, WritableProgramFolderIsChosenAndTheProbeLeavesNothing) {
    ScratchFolder dir;
    dir.write("test.tmp", "keep me");
    std::string program = (dir.path / "TarrowBrimble").string();
    // The program's own folder is writable, so it is chosen, with a trailing slash, and the XDG
    // and home arguments play no part.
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
    // The rows trace the fallbacks. A missing program folder with an absolute XDG value gives the
    // XDG folder. A program folder under a regular file, with no XDG value, gives home's
    // .local/share. A relative XDG value is passed over for home. An empty program path also gives
    // home. An unwritable /proc gives XDG even with no home.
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

// The running test binary is the program, so its own folder wins. This holds only while the folder
// of that binary is writable.
TEST(SaveFolder, RunningProgramUsesItsOwnFolder) {
    std::string self = programPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(getSaveFolder(), fs::path(self).parent_path().string() + "/");
}

// Each setting is read on its own: a field that cannot be used leaves the
// others as read, and one line names every field the options screen would
// not have written.
TEST(OptionsFile, ReadsEachSettingOnItsOwnAndNamesWhatItCannotUse) {
    ScratchFolder dir;
    const std::string path = (dir.path / "options.txt").string();
    // An empty optional marks a field that was not read and so keeps its earlier value.
    const std::optional<int> none;
    struct Case { std::string text; OptionFields fields; std::string said; };
    // A few rows as traced. "3" is stored as 3 but reported as read as on. Tokens after the fifth
    // are ignored without a word. Newlines and tabs separate like spaces. "+7" reads as 7. A
    // number beyond int, such as 99999999999, leaves that field empty. INT_MIN and INT_MAX are
    // kept as stored values, and only the report says how they are applied. A whole token such as
    // "5.5" or "0x3" is rejected, never read up to its dot.
    const Case cases[] = {
        {"3 0 1 7 10", {3, 0, 1, 7, 10}, "the dyslexia-friendly font \"3\" is not 0 or 1 and is read as on"},
        {"1 1 1 10 10 4 x", {1, 1, 1, 10, 10}, ""},
        {"1\n0\t1  5 0\n", {1, 0, 1, 5, 0}, ""},
        {"99999999999 1 1 5 5", {none, 1, 1, 5, 5},
         "the dyslexia-friendly font \"99999999999\" is too long a number and stays as it is"},
        {"0 1 1 -99999999999 5", {0, 1, 1, none, 5},
         "the music volume \"-99999999999\" is too long a number and stays as it is"},
        {"2147483647 0 1 -2147483648 5", {2147483647, 0, 1, -2147483647 - 1, 5},
         "the dyslexia-friendly font \"2147483647\" is not 0 or 1 and is read as on; "
         "the music volume \"-2147483648\" is not 0 to 10 and is read as 0"},
        {"1 0 x 5 +7", {1, 0, none, 5, 7}, "the screen shake \"x\" is not a number and stays as it is"},
        {"1 0 1 5.5 0x3", {1, 0, 1, none, none},
         "the music volume \"5.5\" is not a number and stays as it is; "
         "the effects volume \"0x3\" is not a number and stays as it is"},
        {"1 0 1 5", {1, 0, 1, 5, none}, "it ends before the effects volume, which stays as it is"},
        {"2 1", {2, 1, none, none, none},
         "the dyslexia-friendly font \"2\" is not 0 or 1 and is read as on; "
         "it ends before the screen shake and the 2 settings after it, which stay as they are"},
        {" \n", {none, none, none, none, none},
         "it ends before the dyslexia-friendly font and the 4 settings after it, which stay as they are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string said;
        // Parsing from text reports through the out-string. The text joins every finding with ";
        // ", and it stays empty when all five fields are usable.
        EXPECT_EQ(parseOptionFields(c.text, &said), c.fields);
        EXPECT_EQ(said, c.said);
        dir.write("options.txt", c.text);
        // Reading from a file must give the same fields and print the same report to stderr as one
        // line, prefixed with the file's path. Nothing is printed when there is nothing to report.
        testing::internal::CaptureStderr();
        EXPECT_EQ(readOptionFields(path), c.fields);
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(line, c.said.empty() ? "" : "The options file '" + path + "': " + c.said + "\n");
    }
    testing::internal::CaptureStderr();
    // A file that does not exist yet gives all five fields empty and no message at all.
    EXPECT_EQ(readOptionFields((dir.path / "absent.txt").string()), OptionFields{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no file yet is the first start";
}

TEST(OptionsFile, AppliesOnlyTheFieldsReadAndClampsVolumes) {
    const std::optional<int> none;
    struct Case {
        OptionFields fields;
        bool font, vibration, shake;
        float music, sfx;
    };
    // The defaults show in the {} row: font off, vibration on, shake on, both volumes 1.0. Any
    // nonzero font or flag is on, so INT_MIN turns the font on. A volume is divided by 10 and
    // clamped to [0, 1], so 7 gives 0.7, -4 gives 0 and 25 gives 1.0.
    const Case cases[] = {
        {{3, 0, 1, 7, 10}, true, false, true, 0.7f, 1.0f},
        {{0, 1, 0, 2, 3}, false, true, false, 0.2f, 0.3f},
        {{}, false, true, true, 1.0f, 1.0f},
        {{1, 0, 0, none, none}, true, false, false, 1.0f, 1.0f},
        {{none, 0, none, 4, none}, false, false, true, 0.4f, 1.0f},
        {{0, 0, 0, -4, 25}, false, false, false, 0.0f, 1.0f},
        {{INT_MIN, INT_MAX, 0, INT_MIN, INT_MAX}, true, true, false, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // The fields are applied over default values, so an empty field shows up as the default in
        // the expectations.
        OptionValues v = applyOptionFields(c.fields, OptionValues{});
        SCOPED_TRACE(::testing::PrintToString(c.fields));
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
    // The bin/content folders do not exist yet; the write must create them.
    ASSERT_TRUE(writeOptionsFile(path, all));
    // Default values are written as font 0, vibration 1, shake 1 and both volumes times 10, all on
    // one line without a newline.
    EXPECT_EQ(support::readFile(path), "0 1 1 10 10");

    // Every tenth step round-trips through write, read and apply. At n = 3, "3" and "7" are
    // written and read back as 0.3 and 0.7, so scaling by 10 neither drifts nor rounds to a
    // neighbour.
    for (int n = 0; n <= 10; ++n) {
        OptionValues v;
        v.musicVolume = static_cast<float>(n) / 10.0f;
        v.sfxVolume = static_cast<float>(10 - n) / 10.0f;
        ASSERT_TRUE(writeOptionsFile(path, v));
        OptionValues back = applyOptionFields(readOptionFields(path), OptionValues{});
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
    // The known old file is "0 1 1 3 10": music 0.3 written as 3, and every other setting at its
    // default.
    ASSERT_TRUE(writeOptionsFile(path, saved));
    struct Case { float music, sfx; const char* field; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For -inf and NaN together the message names the music volume, so the music field is checked
    // before the effects field.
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
        // After every refused write the bytes of the earlier good write are still there.
        EXPECT_EQ(support::readFile(path), "0 1 1 3 10") << c.field;
    }
}

TEST(OptionsFile, UnwritablePathReportsFailure) {
    ScratchFolder dir;
    // A regular file stands where the path needs a folder, so creating the options file fails with
    // ENOTDIR.
    dir.write("blocker", "");
    testing::internal::CaptureStderr();
    const std::string path = (dir.path / "blocker" / "options.txt").string();
    std::string problem;
    // The third argument receives the system's reason text. It is the same wording as the tail of
    // the stderr line.
    EXPECT_FALSE(writeOptionsFile(path, OptionValues{}, &problem));
    // The line names the file and gives the system's reason, which the
    // caller gets too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write the options file '" + path + "': Not a directory\n");
    EXPECT_EQ(problem, "Not a directory");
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
    // The failure message is only taken off stderr here; its wording is checked by the other
    // tests.
    testing::internal::GetCapturedStderr();
    ::chmod(dir.path.c_str(), 0700);
    // Root is not held back by the folder's mode bits, so only other users must see the write
    // fail.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);  // root writes anywhere
    }
    const std::string text = support::readFile(path);
    // Either the old text survives whole, or root's write put the new defaults there whole. A mix
    // of the two passes neither check.
    EXPECT_TRUE(text == "0 1 1 3 10" || (written && text == "0 1 1 10 10")) << text;
    size_t files = 0;
    // Exactly one regular file remains, so no temporary file from the attempt is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

}  // namespace
