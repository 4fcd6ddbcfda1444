// The start-up's look at a content folder, asked in-process: the line the
// game prints and ends with when it is started in a given folder whose
// bin/content cannot serve, without starting the program. The working folder
// is the given one only for the length of the call and is put back after it.
#pragma once

#include <filesystem>
#include <string>

namespace support {

// What contentFolderProblemLine() answers with `folder` as the working
// folder: the line the game would print, or "" when its bin/content serves.
// The look itself prints nothing; a test fails when it does.
std::string contentLineIn(const std::filesystem::path& folder);

// The line for `folder` whose bin/content has `problem`: the content
// folder's full path in quotes, then the problem ("The game's content folder
// \"/tmp/x/bin/content\" lacks ...").
std::string contentLineFor(const std::filesystem::path& folder, const std::string& problem);

}  // namespace support
