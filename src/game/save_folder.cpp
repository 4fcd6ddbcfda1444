// The save folder rule: the program's folder when it is a directory we can
// create a file in, else the user's data folder for the game.
#include "game/save_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_state.h"

namespace {

const char* const kGameFolder = "Tarrow Brimble/";
using game_state::folderOverride;

std::string folderOf(const std::string& path) {
    std::string::size_type cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(0, cut);
}

bool isDirectory(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates a new file with a unique name in the folder and removes it again.
bool canCreateFileIn(const std::string& folder) {
    std::string pattern = folder + "/.tb_probe_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

std::string userDataFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome == '/') return std::string(xdgDataHome) + "/" + kGameFolder;
    std::string base = home && *home ? home : "";
    return base + "/.local/share/" + kGameFolder;
}

}  // namespace

std::string saveFolderFor(const std::string& programPath, const char* xdgDataHome,
                          const char* home) {
    std::string folder = folderOf(programPath);
    if (isDirectory(folder) && canCreateFileIn(folder)) return folder + "/";
    return userDataFolder(xdgDataHome, home);
}

std::string programPath() {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

void setSaveFolderOverride(const std::string& folder) {
    folderOverride = folder;
    if (!folderOverride.empty() && folderOverride.back() != '/') folderOverride += '/';
}

std::string getSaveFolder() {
    if (!folderOverride.empty()) return folderOverride;
    return saveFolderFor(programPath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}
