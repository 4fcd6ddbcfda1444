// The tests' files: the checked-in data of a test folder, kept in
// tests/<folder>/data/ of the source tree and found from any working folder,
// and whole files read and written byte for byte.
#pragma once

#include <filesystem>
#include <string>

namespace support {

// The absolute path of tests/<folder>/data/<name> in the source tree.
std::string testData(const std::string& folder, const std::string& name);

// Everything in the file; empty when it is missing or cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file with `text` (nothing happens when it cannot be opened).
void writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace support
