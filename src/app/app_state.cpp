// Definitions of the application folder's process-wide state and the reset of
// every folder's; see app_state.h.
#include "app/app_state.h"

#include "app/engine.h"
#include "assets/assets_state.h"
#include "audio/audio_state.h"
#include "ecs/ecs_state.h"
#include "editor/editor_state.h"
#include "game/game_state.h"
#include "input/input_state.h"
#include "logic/logic_state.h"
#include "physics/physics_state.h"
#include "platform/platform_state.h"
#include "reflection/reflection_state.h"
#include "render/render_state.h"

WindowRect windowedRect;

namespace app_state {
// The Engine is a function-local static, built on the first call and kept until the process exits.
Engine& engine() {
    static Engine engine;
    return engine;
}

// These fields, with the viewport and windowedRect, go back to their initial values in
// resetAppState.
int constructing = 0;
int accessDuringStartup = 0;
bool engineForbidden = false;
Viewport viewport;
GLFWcursor* arrowCursor = nullptr;

EngineSystems& systems() {
    static EngineSystems systems;
    return systems;
}
}  // namespace app_state

// Leaves engine(), systems() and arrowCursor as they are and resets only the plain fields.
void resetAppState() {
    app_state::constructing = 0;
    app_state::accessDuringStartup = 0;
    app_state::engineForbidden = false;
    app_state::viewport = Viewport{};
    windowedRect = WindowRect{};
}

// Calls each folder's reset in this fixed order, from the ECS state first to the platform state
// last.
void resetProcessState() {
    resetEcsState();
    resetAppState();
    resetEditorState();
    resetGameState();
    resetLogicState();
    resetReflectionState();
    resetRenderState();
    resetAudioState();
    resetPhysicsState();
    resetInputState();
    resetAssetsState();
    resetPlatformState();
}
