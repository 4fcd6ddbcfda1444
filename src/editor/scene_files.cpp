// Listing scene files and checking typed scene names.
#include "editor/scene_files.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> listSceneFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return names;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name != "prefab.json") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string sceneNameRefusal(const std::string& name) {
    if (name.empty()) return "Type a file name.";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "A file name holds no '/' or '\\'.";
    if (name.find("..") != std::string::npos) return "A file name holds no \"..\".";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "A file name holds no control characters.";
    if (name == "prefab") return "\"prefab\" is the prefab file.";
    return "";
}
