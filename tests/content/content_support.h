// Helpers of the content tests: the repository and build folders, temporary
// folders, whole-file reads, running a command, decoded pictures, and the
// names the game's code looks up (pictures, sounds, particle presets and
// prefabs), which the shipped content must provide.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/test_files.h"

namespace content {

namespace fs = std::filesystem;

// The repository root (tests run there) and the content folder in it.
fs::path sourceDir();
fs::path contentDir();
// The build folder of this test program (TB_BUILD_DIR), for its tools.
fs::path buildDir();

// A new empty folder under the system's temporary folder, removed with it.
struct TempDir : support::TempFolder {
    TempDir() : TempFolder("tb_content_") {}
};

// Whole files, byte for byte.
using support::readFile;
// Runs a shell command; returns its exit status and its output (stdout and
// stderr together) in `output`.
int run(const std::string& command, std::string* output = nullptr);
// Paths of the regular files below `root`, relative to it, sorted.
std::vector<std::string> filesBelow(const fs::path& root);

// A picture decoded with the file's own channel count (top row first).
struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
    bool ok() const { return width > 0; }
    // RGBA of a pixel (grey and RGB pictures are widened).
    unsigned rgba(int x, int y) const;
};
Picture decodePicture(const fs::path& path);

// --- names the code looks up ---
extern const std::vector<std::string> kFightTextures;    // fight, rounds, editor
extern const std::vector<std::string> kScreenTextures;   // menus, level select, end screen, credits
extern const std::vector<std::string> kLevelTextures;    // tiles, decor, skies of the levels
extern const std::vector<std::string> kFightSounds;
extern const std::vector<std::string> kScreenSounds;     // interface sounds
extern const std::vector<std::string> kMusic;
extern const std::vector<std::string> kPresets;          // the 19 presets the code names
extern const std::vector<std::string> kPrefabs;

} // namespace content
