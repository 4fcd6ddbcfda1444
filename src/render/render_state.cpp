// Definitions of the render folder's process-wide state; see render_state.h.
#include "render/render_state.h"

#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/text_renderer.h"

OpenGLRenderer& getRenderer() {
    // The function-local static is built on first use and shared by every caller; resetRenderState
    // resets its fields rather than replacing it.
    static OpenGLRenderer renderer;
    return renderer;
}

namespace render_state {
AssetLibrary* presetLibrary = nullptr;
std::vector<std::unique_ptr<PostProcessor>> postProcessors;
std::vector<std::unique_ptr<TextProcessor>> textProcessors;
std::vector<std::unique_ptr<TextRenderer>> fonts;
std::vector<std::unique_ptr<GlyphBuffer>> glyphBuffers;
std::set<std::string> missingGLExtensions;
std::mutex fontsAheadMutex;
std::vector<FontAhead> fontsAhead;
std::future<void> fontWorker;
}  // namespace render_state

void resetRenderState() {
    using namespace render_state;
    OpenGLRenderer& renderer = getRenderer();
    renderer.clearFrame();
    renderer.textQueue.clear();
    renderer.viewRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    renderer.postProcessor = nullptr;
    renderer.textProcessor = nullptr;
    renderer.postProcessingEnabled = true;
    renderer.useDyslexicFont = false;
    presetLibrary = nullptr;
    missingGLExtensions.clear();
    // The worker is waited for and then dropped; a default future is not valid, so the next reset
    // skips the wait.
    if (fontWorker.valid()) fontWorker.wait();
    fontWorker = {};
    // The lock guards fontsAhead until the function returns.
    std::lock_guard<std::mutex> lock(fontsAheadMutex);
    fontsAhead.clear();
}
