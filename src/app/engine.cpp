// Start-up, the frame and shut-down of the Engine. The frame's order of work
// is the shared frame steps (app/frame_steps.h); the frame adds the window
// and GL work around them.
#include "app/engine.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/app_state.h"
#include "app/frame_steps.h"
#include "game/scene_manager.h"
#include "app/window.h"
#include "app/window_clear.h"
#include "assets/asset_library.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "input/bindings.h"
#include "input/game_picture.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"

using app_state::accessDuringStartup;
using app_state::constructing;
using app_state::engineForbidden;

namespace {
constexpr int kKeyF11 = 300;

// Where the letterboxed picture lies in the window, for the cursor and the
// editor: the viewport is in framebuffer pixels from the bottom, the cursor
// and the GUI in window coordinates from the top.
void updateGamePicture() {
    GLFWwindow* glfwWindow = getWindow().glfwWindow;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int framebufferWidth = 0, framebufferHeight = 0, windowWidth = 0, windowHeight = 0;
    glfwGetFramebufferSize(glfwWindow, &framebufferWidth, &framebufferHeight);
    glfwGetWindowSize(glfwWindow, &windowWidth, &windowHeight);
    setGamePicture(pictureInWindow(viewport[0], viewport[1], viewport[2], viewport[3], framebufferWidth,
                                   framebufferHeight, windowWidth, windowHeight));
}

void updateMousePosition() {
    updateGamePicture();
    double cursorX = 0.0, cursorY = 0.0;
    glfwGetCursorPos(getWindow().glfwWindow, &cursorX, &cursorY);
    updateVirtualMouse(cursorX, cursorY, gamePicture());
}

void reserveScratch(PhysicsWorld& world) {
    world.processedEntities.reserve(1000);
    world.leafNodes.reserve(1000);
    world.candidates.reserve(1000);
    world.pairKeys.reserve(1000);
}

}  // namespace

Engine& getEngine() {
    if (engineForbidden) {
        std::fprintf(stderr, "getEngine() called where no engine may exist (the test world forbids it)\n");
        std::abort();
    }
    if (constructing > 0) ++accessDuringStartup;
    return app_state::engine();
}

int engineAccessDuringStartup() { return accessDuringStartup; }

void forbidEngine(bool forbidden) { engineForbidden = forbidden; }

Engine::Engine(const EngineStartup& startup) {
    if (engineForbidden) {
        std::fprintf(stderr, "an Engine was constructed where none may exist (the test world forbids it)\n");
        std::abort();
    }
    ++constructing;
    OpenGLRenderer& renderer = getRenderer();
    editor = std::make_shared<Editor>(*this, &renderer);
    physicsWorld = std::make_shared<PhysicsWorld>();
    assetLibrary = std::make_shared<AssetLibrary>(this);
    std::srand((unsigned)std::time(nullptr));
    reserveScratch(*physicsWorld);
    setRequiredInputDevices(kPlayerSlots);
    for (const auto* step : {&startup.createAudio, &startup.initRenderer, &startup.installInput,
                             &startup.loadBatches, &startup.initEcs, &startup.initEditor,
                             &startup.loadPrefabs, &startup.startScene}) {
        if (*step && !startFailed) (*step)(*this);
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
    const float scaledDt = measureFrame(clock, window, glfwGetTime(), [] { glfwWaitEvents(); });
    if (!window.focused) return;

    const bool stepped = stepFrame(clock, window, *physicsWorld, scaledDt, editor.get());
    if (keyStates[kKeyF11].pressed) {
        toggleFullscreen(window);
        updateGamePicture();  // the editor draws over the new size in this frame
    }
    updateFrame(getRenderer(), editor.get(), scaledDt);
    drawFrame();
    glfwSwapBuffers(glfwWindow);
    finishFrame(stepped, editor.get());
}

void Engine::drawFrame() {
    OpenGLRenderer& renderer = getRenderer();
    PostProcessor* post = renderer.postProcessor;
    const bool postProcess = renderer.postProcessingEnabled && post;
    clearWindow(postProcess);
    if (postProcess) post->beginScene();

    renderer.setProjection();
    // Queued text is drawn only into the post processor's scene.
    renderer.drawScene(postProcess);
    renderer.clearFrame();

    if (postProcess) finishEffectFrame(renderer);
    if (editorVisible) editor->update();
}

void Engine::shutdown() {
    editor->shutdown();
    OpenGLRenderer& renderer = getRenderer();
    glUseProgram(0);
    glDeleteProgram(renderer.mainShader);
    glDeleteProgram(renderer.oneTextureShader);
    glDeleteProgram(renderer.postprocessingShader);
    glDeleteProgram(renderer.postprocessingPlainShader);
    // Closes the sound context and device; the sound assets' clips were
    // detached from the sound system when it went.
    delete audioManager;
    audioManager = nullptr;
}
