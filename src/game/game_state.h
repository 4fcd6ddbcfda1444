// The game folder's process-wide state, all of it: the scene manager behind
// getSceneManager(), the save folder a test put in place of the real one, the
// settings the options file could not be given and the screen notice.
// resetGameState puts them back as the program starts: a scene manager with no
// scene, request, owners or stashes and the default hooks, the real save
// folder, no settings waiting for the file and no notice.
#pragma once

#include <optional>
#include <string>

class SceneManager;

SceneManager* getSceneManager();

namespace game_state {
// Set by setSaveFolderOverride; empty means the real save folder.
extern std::string folderOverride;

// The text the last write of the options file was to put there, while that
// write failed and none has succeeded since (options.h, saveOptionsFile).
extern std::optional<std::string> unwrittenOptions;

// The screen notice (screen_notice.h): its line and the seconds it has left.
struct Notice {
    std::string text;
    float timeLeft = 0.0f;
};
extern Notice notice;
}  // namespace game_state

void resetGameState();
