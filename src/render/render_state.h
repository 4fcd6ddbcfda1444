// The render folder's process-wide state, all of it: the renderer behind
// getRenderer(), the asset library particle presets are looked up in, the
// post-processors, text processors, fonts and glyph buffers the renderer's
// start-up made (owned here until the process ends), and the GL extensions a
// test declared missing.
//
// resetRenderState puts the renderer's frame and settings back as the program
// starts: empty queues, the identity view, no post-processor or text
// processor, post-processing on, the regular font; it forgets the preset
// library and the missing extensions, and waits for fonts still being
// rasterised ahead, forgetting those nobody took. The objects the lists own, the GL
// objects and the registered texture names stay: they live as long as the
// context and the texture batch they were made from.
#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "render/text_renderer.h"

class AssetLibrary;
struct GlyphBuffer;
class OpenGLRenderer;
class PostProcessor;
class TextProcessor;
class TextRenderer;

OpenGLRenderer& getRenderer();

namespace render_state {
// Set by setParticleAssetLibrary; not owned.
extern AssetLibrary* presetLibrary;
// Everything the renderer's start-up made, released at exit (tests may build
// several renderers, each adding its own).
extern std::vector<std::unique_ptr<PostProcessor>> postProcessors;
extern std::vector<std::unique_ptr<TextProcessor>> textProcessors;
extern std::vector<std::unique_ptr<TextRenderer>> fonts;
extern std::vector<std::unique_ptr<GlyphBuffer>> glyphBuffers;
// Extensions hasGLExtension answers false for (treatGLExtensionAsMissing).
extern std::set<std::string> missingGLExtensions;
// Fonts being rasterised ahead (rasteriseRendererFontsAhead), each taken once,
// and the thread rasterising them one after the other.
struct FontAhead {
    std::string name;  // in the content folder
    int size = 0;
    int stroke = 0;
    std::future<RasterisedFont> font;
};
extern std::mutex fontsAheadMutex;
extern std::vector<FontAhead> fontsAhead;
extern std::future<void> fontWorker;
}  // namespace render_state

void resetRenderState();
