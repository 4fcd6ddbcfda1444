// Listing scene files and checking typed scene names. Nothing here throws:
// the file system's refusals come back as error codes and are told.
#include "editor/scene_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/content_path.h"
#include "platform/file_name_limit.h"

namespace {

constexpr char kSceneExtension[] = ".json";

}  // namespace

std::vector<std::string> listSceneFiles(const std::string& folder, std::string* problem) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    const bool opened = !error;
    // The increment that takes an error code: the one a range-for uses
    // throws when the listing fails part-way.
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (entry->path().extension() == kSceneExtension && name != "prefab.json") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (problem) {
        problem->clear();
        if (error)
            *problem = folder + (opened ? " could not be listed whole (" : " could not be listed (") +
                       error.message() + ")";
    }
    return names;
}

std::string trimmedSceneName(const std::string& typed) {
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return typed.substr(first, typed.find_last_not_of(' ') - first + 1);
}

std::string sceneNameRefusal(const std::string& name) {
    // Spaces alone name a file no list shows apart from none.
    if (name.find_first_not_of(' ') == std::string::npos) return "Type a file name.";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "A file name holds no '/' or '\\'.";
    if (name.find("..") != std::string::npos) return "A file name holds no \"..\".";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "A file name holds no control characters.";
    if (name == "prefab") return "\"prefab\" is the prefab file.";
    const size_t bytes = name.size() + sizeof(kSceneExtension) - 1;
    const size_t longest = longestFileName(kContentFolder);
    if (bytes > longest)
        return "The name is too long: " + std::to_string(bytes) + " bytes with \"" + kSceneExtension +
               "\", at most " + std::to_string(longest) + " (accented and non-Latin letters take 2 to 4).";
    return "";
}
