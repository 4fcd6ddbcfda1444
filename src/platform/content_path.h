// Where the game's content is: the content folder, relative to the working
// folder, and the path of a file in it. Every path of a shipped file (shaders,
// fonts, batches, scenes, the prefab and options files, the default texture
// and sound) is made here, so the folder is named in one place only. Paths
// are relative: the game is started from the folder that holds the content
// folder (the start-up checks it first).
#pragma once

#include <string>
#include <string_view>

// The content folder, with its closing slash.
inline constexpr char kContentFolder[] = "bin/content/";

// The path of `name` (a file or folder in the content folder, possibly with
// folders of its own: "shaders/mainShader.vert") from the working folder.
inline std::string contentPath(std::string_view name) { return std::string(kContentFolder).append(name); }
