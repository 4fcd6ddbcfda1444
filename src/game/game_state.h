// The game folder's process-wide state, all of it: the scene manager behind
// getSceneManager() and the save folder a test put in place of the real one.
// resetGameState puts both back as the program starts: a scene manager with
// no scene, request, owners or stashes and the default hooks, and the real
// save folder.
#pragma once

#include <string>

class SceneManager;

SceneManager* getSceneManager();

namespace game_state {
// Set by setSaveFolderOverride; empty means the real save folder.
extern std::string folderOverride;
}  // namespace game_state

void resetGameState();
