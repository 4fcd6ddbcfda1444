// Definitions of the tests' temporary folders.
#include "support/temp_folder.h"

#include <stdlib.h>

namespace fs = std::filesystem;

namespace support {

fs::path makeTempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so on success the pattern is the
    // new folder's path.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

void removeFolder(const fs::path& folder) {
    if (folder.empty()) return;
    std::error_code ignored;
    // Adding owner rights to the top folder first lets its entries be removed after a test made it
    // read-only; error_code overloads keep failures from throwing.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

TempFolder::TempFolder(const std::string& prefix) : path(makeTempFolder(prefix)) {}

TempFolder::~TempFolder() { removeFolder(path); }

}  // namespace support
