// Start-up, the frame and shut-down of the Engine. The frame runs its services
// in one fixed order: scripts started before the fixed steps, input edges
// rolled over inside each step, drawing after the steps, destruction and scene
// switches at the very end.
#include "app/engine.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <ctime>
#include <cstdlib>

#include "app/debug_keys.h"
#include "game/scene_manager.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "input/bindings.h"
#include "input/gamepad_source.h"
#include "input/key_state.h"
#include "input/mouse_world.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/text_renderer.h"

namespace {
int constructing = 0;
int accessDuringStartup = 0;

constexpr int kKeyLeftAlt = 342, kKeyRightAlt = 346, kKeyF4 = 293, kKeyF11 = 300, kKeyEscape = 256;
constexpr int kStartButton = 7;

void updateMousePosition() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    double cursorX = 0.0, cursorY = 0.0;
    glfwGetCursorPos(getWindow().glfwWindow, &cursorX, &cursorY);
    updateVirtualMouse(cursorX, cursorY, viewport[0], viewport[1], viewport[2], viewport[3]);
}

void reserveScratch(PhysicsWorld& world) {
    world.processedEntities.reserve(1000);
    world.leafNodes.reserve(1000);
    world.candidates.reserve(1000);
    world.pairKeys.reserve(1000);
}

bool startPressedOn(int joystick) {
    return getGamepadSource().isGamepad(joystick) && gamepadStates[joystick][kStartButton].pressed;
}
}  // namespace

Engine& getEngine() {
    if (constructing > 0) ++accessDuringStartup;
    static Engine engine;
    return engine;
}

int engineAccessDuringStartup() { return accessDuringStartup; }

Engine::Engine(const EngineStartup& startup) {
    ++constructing;
    OpenGLRenderer& renderer = getRenderer();
    editor = std::make_shared<Editor>(*this, &renderer);
    physicsWorld = std::make_shared<PhysicsWorld>();
    assetLibrary = std::make_shared<AssetLibrary>(this);
    std::srand((unsigned)std::time(nullptr));
    reserveScratch(*physicsWorld);
    setRequiredInputDevices(4);
    for (const auto* step : {&startup.createAudio, &startup.initRenderer, &startup.installInput,
                             &startup.loadBatches, &startup.initEcs, &startup.initEditor,
                             &startup.loadPrefabs, &startup.startScene}) {
        if (*step) (*step)(*this);
    }
    --constructing;
}

void Engine::runFrame() {
    Window& window = getWindow();
    GLFWwindow* glfwWindow = window.glfwWindow;
    glfwPollEvents();
    if (window.closeRequested) {
        glfwSetWindowShouldClose(glfwWindow, 1);
        return;
    }
    updateMousePosition();
    const bool alt = keyStates[kKeyLeftAlt].down || keyStates[kKeyRightAlt].down;
    if (alt && keyStates[kKeyF4].down) {
        glfwSetWindowShouldClose(glfwWindow, 1);
        return;
    }
    const float scaledDt = clock.beginFrame(window, glfwGetTime());
    if (!window.focused) glfwWaitEvents();
    if (audioManager) audioManager->update();
    if (!window.focused) return;

    ecs.RunSystems(255, scaledDt);
    pollGamepads();
    const bool stepped = runFixedSteps();
    if (keyStates[kKeyF11].pressed) toggleFullscreen(window);
    drawFrame(scaledDt);
    glfwSwapBuffers(glfwWindow);

    handleEscapeAndStart();
    if (audioManager) audioManager->listenerPosition = getMouseWorldPosition();
    handleDebugKeys();
    ecs.flushDestroyQueue();
    getSceneManager()->update();
    if (stepped) clearInputPresses();
}

bool Engine::runFixedSteps() {
    Window& window = getWindow();
    bool first = true;
    while (clock.takeStep(window)) {
        advanceInputStep(first);
        first = false;
        physicsWorld->update(window.fixedTimeStep);
        ecs.RunFixedUpdate(window.fixedTimeStep);
    }
    if (!first) mergeInputSteps();
    return !first;
}

void Engine::drawFrame(float scaledDt) {
    OpenGLRenderer& renderer = getRenderer();
    PostProcessor* post = renderer.postProcessor;
    if (post) post->updateTimers(scaledDt);
    renderer.textQueue.clear();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const bool postProcess = renderer.postProcessingEnabled && post;
    if (postProcess) post->beginScene();

    renderer.setProjection();
    ecs.RunSystems(0, scaledDt);
    ecs.RunSystems(1, scaledDt);
    editor->particleCount = renderer.quadCount;
    renderer.drawBatches();
    renderer.drawDebugLines();
    renderer.clearFrame();

    if (postProcess) {
        post->resolveScene();
        drawTextQueue(renderer);
        glUseProgram(renderer.mainShader);
        post->render();
    }
    if (editorVisible) editor->update();
}

void Engine::handleEscapeAndStart() {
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
        for (int slot = 0; slot < 4 && !pause; ++slot) {
            const int joystick = playerJoystick[slot];
            pause = joystick >= 0 && joystick < joystickCount && startPressedOn(joystick);
        }
        if (pause) scenes->requestScene("Pause");
    }
}

void Engine::shutdown() {
    editor->shutdown();
    OpenGLRenderer& renderer = getRenderer();
    glUseProgram(0);
    glDeleteProgram(renderer.mainShader);
    glDeleteProgram(renderer.postprocessingShader);
}
