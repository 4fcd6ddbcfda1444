// Definitions of the game folder's process-wide state; see game_state.h.
#include "game/game_state.h"

#include "game/scene_manager.h"

SceneManager* getSceneManager() {
    static SceneManager manager;
    return &manager;
}

namespace game_state {
std::string folderOverride;
std::optional<std::string> unwrittenOptions;
Notice notice;
}  // namespace game_state

void resetGameState() {
    *getSceneManager() = SceneManager{};
    game_state::folderOverride.clear();
    game_state::unwrittenOptions.reset();
    game_state::notice = game_state::Notice{};
}
