// Definitions of the in-process look at a content folder.
#include "support/content_folder_line.h"

#include <gtest/gtest.h>

#include "app/content_folder.h"

namespace fs = std::filesystem;

namespace support {

std::string contentLineIn(const fs::path& folder) {
    // The working folder is saved here so it can be put back once the look has run in `folder`.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    // Both streams are captured so that anything the look prints of its own is caught and checked
    // below, rather than reaching the test log.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string line = contentFolderProblemLine();
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The working folder is put back before the check, so a failing EXPECT_EQ does not leave later
    // tests in `folder`.
    fs::current_path(previous);
    EXPECT_EQ(printed, "") << "the look at " << folder << " printed something of its own";
    return line;
}

std::string contentLineFor(const fs::path& folder, const std::string& problem) {
    // For folder "/tmp/x" and problem " lacks fonts" this gives: The game's content folder
    // "/tmp/x/bin/content" lacks fonts.
    return "The game's content folder \"" + (folder / "bin" / "content").string() + "\"" + problem;
}

}  // namespace support
