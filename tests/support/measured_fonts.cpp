// The renderer's fonts measured once per process; see measured_fonts.h.
#include "support/measured_fonts.h"

#include <filesystem>

#include "render/opengl_renderer.h"
#include "render/text_renderer.h"

namespace support {

namespace {

using FontSet = std::array<TextRenderer*, 4>;

// fontsOf and setFonts share one index order, so a set read by one is put back by the other
// unchanged.
FontSet fontsOf(const OpenGLRenderer& r) { return {r.thaleahFatFont, r.balooFont, r.thickBalooFont, r.dyslexicFont}; }

void setFonts(OpenGLRenderer& r, const FontSet& fonts) {
    r.thaleahFatFont = fonts[0];
    r.balooFont = fonts[1];
    r.thickBalooFont = fonts[2];
    r.dyslexicFont = fonts[3];
}

// Measured from the repository's folder, where the content paths lead.
const FontSet& measuredFonts() {
    // The lambda runs once per process, on first use; every later MeasuredFonts reuses its result.
    static const FontSet fonts = [] {
        OpenGLRenderer& renderer = getRenderer();
        // measureRendererFonts replaces the renderer's fonts, so the ones it had are kept to be
        // put back.
        const FontSet had = fontsOf(renderer);
        const std::filesystem::path workFolder = std::filesystem::current_path();
        // The content paths are relative, so measuring runs from the source tree and the test's
        // own working folder is restored afterwards.
        std::filesystem::current_path(TB_SOURCE_DIR);
        measureRendererFonts(renderer);
        std::filesystem::current_path(workFolder);
        const FontSet measured = fontsOf(renderer);
        // The renderer gets its own fonts back; the measured fonts are installed only while a
        // MeasuredFonts lives.
        setFonts(renderer, had);
        return measured;
    }();
    return fonts;
}

}  // namespace

// Keeps the renderer's current fonts before installing the measured ones, so nesting restores each
// layer in turn.
MeasuredFonts::MeasuredFonts() : previous(fontsOf(getRenderer())) { setFonts(getRenderer(), measuredFonts()); }

MeasuredFonts::~MeasuredFonts() { setFonts(getRenderer(), previous); }

}  // namespace support
