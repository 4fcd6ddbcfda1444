// Where the game keeps its player settings: the program's own folder when it
// is a writable directory, otherwise the user's data folder ($XDG_DATA_HOME,
// else ~/.local/share) followed by "Tarrow Brimble/". The result always ends
// with a slash. Nothing is cached and nothing is created.
#pragma once

#include <string>

// The save folder of the running program, or the override while one is set.
std::string getSaveFolder();

// Makes getSaveFolder answer `folder` (a slash is added when it lacks one);
// an empty folder removes the override. Tests give each test its own folder.
void setSaveFolderOverride(const std::string& folder);

// The rule itself, for a given program path and environment (null when a
// variable is unset). The writability probe creates and deletes one new,
// uniquely named file in the program's folder and touches nothing else.
std::string saveFolderFor(const std::string& programPath, const char* xdgDataHome,
                          const char* home);

// The full path of the running program, empty when it cannot be found.
std::string programPath();
