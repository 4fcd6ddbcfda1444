// The GL-free steps of a frame in their fixed order: scripts started before
// the fixed steps, input edges rolled over inside each step, the per-frame
// update after the steps, destruction and scene switches at the very end.
// While the editor is shown the game stands still: no start pass, no fixed
// step, no timer, no script update, no Escape or Start, no match shortcut
// and no scene switch; only the drawing layer runs. Each step asks
// `gameStandsStill` and nothing else about it.
#include "app/frame_steps.h"

#include <string>

#include "app/debug_keys.h"
#include "app/frame_clock.h"
#include "app/init_ecs.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "platform/window_record.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"

namespace {
constexpr int kKeyEscape = 256;
constexpr int kStartButton = 7;

bool startPressedOn(int joystick) {
    return getGamepadSource().isGamepad(joystick) && gamepadStates[joystick][kStartButton].pressed;
}

// Whether the game stands still in this frame: while the editor is shown.
// Kept still: a game running under the editor changed the level being edited and a save wrote the match over it.
bool gameStandsStill() { return editorVisible; }
}  // namespace

float measureFrame(FrameClock& clock, Window& window, double now,
                   const std::function<void()>& whileUnfocused) {
    const float scaledDt = clock.beginFrame(window, now);
    if (!window.focused && whileUnfocused) whileUnfocused();
    if (audioManager) audioManager->update();
    return scaledDt;
}

// The editor is shown: the steps the clock holds are dropped, so the game
// does not catch up when it resumes, and the input is taken once for the
// editor's picking; the presses are cleared at the end of the frame.
static void holdStill(FrameClock& clock, Window& window) {
    while (clock.takeStep(window)) {
    }
    advanceInputStep(true);
    mergeInputSteps();
}

bool stepFrame(FrameClock& clock, Window& window, PhysicsWorld& physics, float scaledDt, Editor* editor) {
    if (gameStandsStill()) {
        holdStill(clock, window);
        return true;
    }
    if (editor) editor->updateWhileHidden();
    RunSystems(255, scaledDt);
    pollGamepads();
    bool first = true;
    while (clock.takeStep(window)) {
        advanceInputStep(first);
        first = false;
        physics.update(window.fixedTimeStep);
        RunFixedUpdate(window.fixedTimeStep);
    }
    if (!first) mergeInputSteps();
    return !first;
}

void updateFrame(OpenGLRenderer& renderer, Editor* editor, float scaledDt) {
    renderer.textQueue.clear();
    if (gameStandsStill()) {
        RunSystems(drawingLayer, 0.0f);
    } else {
        if (renderer.postProcessor) renderer.postProcessor->updateTimers(scaledDt);
        RunSystems(0, scaledDt);
        RunSystems(1, scaledDt);
    }
    queueNotice(renderer, scaledDt);
    if (editor) editor->particleCount = renderer.quadCount;
}

void finishFrame(bool stepped, Editor* editor) {
    const bool still = gameStandsStill();
    if (!still) handleEscapeAndStart();
    if (audioManager) audioManager->listenerPosition = getMouseWorldPosition();
    handleDebugKeys(still ? DebugKeys::EditorSwitchOnly : DebugKeys::All, editor);
    ecs.flushDestroyQueue();
    // A scene asked for meanwhile (a pad unplugged) is switched to once the game runs again.
    if (!still) getSceneManager()->update();
    if (stepped) clearInputPresses();
}

void handleEscapeAndStart() {
    bool start = false;
    for (int id = 0; id < joystickCount && !start; ++id) start = startPressedOn(id);
    const bool escape = keyStates[kKeyEscape].pressed;
    if (!escape && !start) return;
    SceneManager* scenes = getSceneManager();
    const std::string scene = scenes->currentScene;
    if (scene == "Menu") {
        scenes->requestScene("Quit");
    } else if (scene == "Game") {
        bool pause = escape;
        for (int slot = 0; slot < kPlayerSlots && !pause; ++slot) {
            const int joystick = playerJoystick[slot];
            pause = joystick >= 0 && joystick < joystickCount && startPressedOn(joystick);
        }
        if (pause) scenes->requestScene("Pause");
    }
}
