// Scene-format files with one slip of a hand edit in a name: every distinct
// component, property and script name a set of files uses, misspelt once at
// its first use (a letter changed, a trailing blank), plus the slips a name
// makes without a misspelling. Each comes with the one line the loader names
// it by, so a test can check the slip is counted exactly once.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace support {

struct NameSlip {
    std::string what;  // the slip, for a test's messages
    std::string file;  // the damaged file's name
    std::string text;  // the damaged file
    // The loader's line after "Not read from <path>: " (where, then why).
    std::string line;
    // A persistent entity of this name must be in the store for the slip to
    // count (empty: none may be).
    std::string persistentNamesake;
};

// Each name of the file that is not in `seen` misspelt once, as rows of
// `slips`; the names are added to `seen`. `memberKind` names a root member in
// the loader's lines ("entity", "prefab"); `known` holds every name of every
// file, so no misspelling gives a name in use.
void addMisspeltNames(const std::string& file, const std::string& text, const std::string& memberKind,
                      const std::set<std::string>& known, std::set<std::string>& seen,
                      std::vector<NameSlip>& slips);

// Every name of the files in `files` (read from `folder`), for `known` above.
std::set<std::string> namesUsed(const std::filesystem::path& folder, const std::vector<std::string>& files);

// The scene files of the folder (every ".json" file but the prefab file), in
// name order.
std::vector<std::string> sceneFilesOf(const std::filesystem::path& folder);

// The table over the scene files of `folder`: each distinct name misspelt
// both ways at its first use, then, in the first scene with what each needs,
// an extra member "z" in a vector, a texture number naming no texture (999),
// an empty "name", a member named like the persistent "RoundManager", and a
// name holding "PREFAB" as the member's and as the BaseInfo's.
std::vector<NameSlip> shippedSceneNameSlips(const std::filesystem::path& folder);

}  // namespace support
