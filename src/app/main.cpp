// Program entry: opens the window, runs the engine's frames until the window is
// asked to close, shuts the engine down and ends the process with code 0.
// When the working folder's bin/content cannot serve (missing, no folder,
// cannot be listed, without the start scene, or with a prefab file that does
// not load or lacks the player prefabs), or the start scene could not be
// loaded, it ends at once with code 1. A write past the file-size limit fails as on a full disk
// instead of ending the process.
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/content_folder.h"
#include "app/engine.h"
#include "app/window.h"
#include "assets/texture_batch_decode.h"
#include "platform/file_size_signal.h"
#include "platform/heap_retention.h"
#include "render/opengl_renderer.h"
#include "render/text_renderer.h"

int main() {
    // A save past the file-size limit is refused with the reason, not the end of the game.
    ignoreFileSizeSignal();
    const std::string contentProblem = contentFolderProblemLine();
    if (!contentProblem.empty()) {
        std::fprintf(stderr, "%s\n", contentProblem.c_str());
        return 1;
    }
    const bool hugePageHeap = retainFreedHeapMemory() && growHeapOnHugePages(hugePageHeapBytes);
    resetProcessState();
    // Work that needs no GL runs on other threads while the window is made.
    // The faulting-in starts last: its calls hold up the other threads'
    // stacks being mapped.
    rasteriseRendererFontsAhead();
    TextureBatchDecode::startEarly(defaultTextureBatchFile);
    if (hugePageHeap) faultInGrownHeapAhead();
    Window& window = getWindow();
    if (!createWindow(window)) return 1;
    Engine& engine = getEngine();
    if (engine.startFailed) {
        engine.shutdown();
        destroyWindow(window, 1);
    }
    GLFWwindow* glfwWindow = window.getGlfwWindow();
    while (!glfwWindowShouldClose(glfwWindow)) engine.runFrame();
    engine.shutdown();
    destroyWindow(window, 0);
}
