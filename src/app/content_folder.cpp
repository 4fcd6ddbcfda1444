// Looking for bin/content before anything is loaded.
#include "app/content_folder.h"

#include <filesystem>
#include <system_error>

std::string missingContentFolderLine() {
    namespace fs = std::filesystem;
    const fs::path content = fs::path("bin") / "content";
    std::error_code error;
    if (fs::is_directory(content, error)) return "";
    // A working folder removed meanwhile has no full path: the relative one
    // is named instead.
    fs::path looked = fs::absolute(content, error);
    if (error) looked = content;
    return "The game's content folder \"" + looked.string() +
           "\" is missing; start the game from the folder that holds bin/";
}
