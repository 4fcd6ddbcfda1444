// Temporary folders of the tests: each a new empty folder under the system's
// temporary folder with a unique name, gone again with everything in it (also
// parts a test left read-only) when its owner ends.
#pragma once

#include <filesystem>
#include <string>

namespace support {

// Makes <tmp>/<prefix>XXXXXX; returns its path, or an empty path when no
// folder could be made.
std::filesystem::path makeTempFolder(const std::string& prefix);

// Removes a folder and everything in it; a missing folder or an error is
// ignored, a folder the test made read-only is removed all the same.
void removeFolder(const std::filesystem::path& folder);

// A temporary folder removed when this ends; `path` is empty when none could
// be made.
struct TempFolder {
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace support
