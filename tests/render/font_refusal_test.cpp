// Fonts with a glyph far larger than their size, with glyph locations past
// their table, or whose text draws a pixel or so small: the known mutants of
// the shipped fonts made from the shipped files. Each is refused in one line
// that names the file and why, keeps no glyph (so no memory), and the
// renderer draws its text in the font it falls back to, the same picture the
// shipped fonts give in that font; with no usable font the text draws
// nothing. The shipped fonts themselves stay within the bounds and pass the
// table checks every font passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "render/effects_gl.h"
#include "render/font_tables.h"
#include "render/glyph_bound.h"
#include "render/opengl_renderer.h"
#include "render/text_renderer.h"
#include "support/font_mutants.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The renderer's four fonts, in the order of its members.
struct RendererFont {
    const char* file;
    int size;
    int stroke;
};
const RendererFont rendererFonts[] = {
    {"ThaleahFat_TTF.ttf", 90, 4},
    {"Baloo-Regular.ttf", 90, 4},
    {"Baloo-Regular.ttf", 90, 8},
    {"OpenDyslexic3-Regular.ttf", 75, 8},
};
const char* const shippedFiles[] = {"ThaleahFat_TTF.ttf", "Baloo-Regular.ttf", "OpenDyslexic3-Regular.ttf"};

int largestSide(const RasterGlyph& g) { return std::max(g.size.x, g.size.y); }

size_t rasterisedBytes(const RasterisedFont& font) {
    size_t bytes = 0;
    for (const RasterisedFont::Character& c : font.characters) bytes += c.fill.pixels.size() + c.outline.pixels.size();
    return bytes;
}

// Whether `log` is the one line that refuses the font at `path` drawn at
// `size` for the mutant's reason.
void expectRefusalLine(const std::string& log, const std::string& path, int size, const support::FontMutant& mutant) {
    const std::string head = "ERROR::FREETYPE: Refused font \"" + path + "\": " + mutant.reason;
    EXPECT_EQ(log.compare(0, head.size(), head), 0) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.back(), '\n') << log;
    if (mutant.reason.find("the glyph of") == 0) {
        EXPECT_NE(log.find(" is far larger than its size ("), std::string::npos) << log;
        EXPECT_NE(log.find(" pixels at " + std::to_string(size) + ")\n"), std::string::npos) << log;
    } else if (mutant.reason.find("its printable characters") == 0) {
        EXPECT_NE(log.find(" at " + std::to_string(size) + "\n"), std::string::npos) << log;
    }
}

TEST(FontRefusal, EveryMutantIsRefusedInOneLineAndKeepsNoGlyph) {
    support::TempFolder folder("font_refusal_");
    ASSERT_FALSE(folder.path.empty());
    for (const support::FontMutant& mutant : support::shippedFontMutants()) {
        SCOPED_TRACE(mutant.file + ", " + mutant.change);
        ASSERT_FALSE(mutant.bytes.empty()) << "the shipped font is not the one known";
        const std::string path = (folder.path / mutant.file).string();
        support::writeFile(path, mutant.bytes);
        for (const RendererFont& f : rendererFonts) {
            if (mutant.file != f.file) continue;
            SCOPED_TRACE(std::to_string(f.size) + " px, stroke " + std::to_string(f.stroke));
            const RasterisedFont font = rasteriseFont(path, f.size, f.stroke);
            EXPECT_TRUE(font.refused);
            EXPECT_TRUE(font.characters.empty());
            EXPECT_EQ(rasterisedBytes(font), 0u);
            expectRefusalLine(font.log, path, f.size, mutant);
        }
    }
}

TEST(FontRefusal, EveryShippedFontLoadsWhole) {
    for (const char* file : shippedFiles) {
        const std::string bytes = support::readFile(support::shippedFont(file));
        EXPECT_EQ(fontTablesProblem({bytes.begin(), bytes.end()}), "") << file;
    }
    for (const RendererFont& f : rendererFonts) {
        SCOPED_TRACE(f.file + std::string(" stroke ") + std::to_string(f.stroke));
        const RasterisedFont font = rasteriseFont(support::shippedFont(f.file), f.size, f.stroke);
        EXPECT_FALSE(font.refused);
        EXPECT_EQ(font.log, "");
        ASSERT_EQ(font.characters.size(), 128u);
        int fill = 0, outline = 0;
        for (const RasterisedFont::Character& c : font.characters) {
            fill = std::max(fill, largestSide(c.fill));
            outline = std::max(outline, largestSide(c.outline));
        }
        // Well inside the bound: no sound glyph reaches one and a half times its size.
        EXPECT_LE(fill, f.size * 3 / 2);
        EXPECT_GT(fill, f.size / 2);
        EXPECT_LE(outline, largestGlyphSide(uint32_t(f.size)) + 2 * f.stroke);
    }
}

// The renderer's fonts made from a content folder of their own: the shipped
// fonts, with the mutants given in place of theirs.
class FontFallback : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        EFFECTS_GL_OR_SKIP();
        textProgram();  // built from the shipped shaders before the folder changes
        target = std::make_unique<WindowTarget>();
    }
    void TearDown() override { resetProcessState(); }

    // Makes `renderer`'s text renderers from the shipped fonts with `mutants`
    // in place and the file `missing` left out; returns what they printed.
    std::string makeFonts(OpenGLRenderer& renderer, const std::vector<support::FontMutant>& mutants,
                          const std::string& missing = "") {
        support::TempFolder folder("font_fallback_");
        const fs::path fonts = folder.path / "bin/content/fonts";
        fs::create_directories(fonts);
        for (const char* file : shippedFiles)
            if (file != missing) fs::copy_file(support::shippedFont(file), fonts / file);
        for (const support::FontMutant& mutant : mutants) support::writeFile(fonts / mutant.file, mutant.bytes);
        const fs::path previous = fs::current_path();
        fs::current_path(folder.path);
        renderer.textShader = textProgram();
        testing::internal::CaptureStdout();
        renderer.initTextRenderers();
        const std::string printed = testing::internal::GetCapturedStdout();
        fs::current_path(previous);
        return printed;
    }

    // The picture of "Hello" in `font` queued and drawn as the frame draws text.
    std::vector<unsigned char> picture(OpenGLRenderer& renderer, TextFonts font, bool dyslexic) {
        renderer.useDyslexicFont = dyslexic;
        TextRequest request;
        request.text = "Hello";
        request.scale = 0.6f;
        request.diagetic = false;
        request.color = {1, 1, 1, 1};
        request.strokeColor = {1, 0, 0, 1};
        request.font = font;
        renderer.textQueue = {request};
        target->clear();
        sceneDrawState();
        drawTextQueue(renderer);
        target->capture();
        renderer.textQueue.clear();
        return target->pixels;
    }

    std::unique_ptr<WindowTarget> target;
};

TextRenderer* member(const OpenGLRenderer& r, int index) {
    TextRenderer* const members[] = {r.thaleahFatFont, r.balooFont, r.thickBalooFont, r.dyslexicFont};
    return members[index];
}

// The largest glyph side of any of the renderer's fonts.
int largestGlyph(const OpenGLRenderer& r) {
    int largest = 0;
    for (int m = 0; m < 4; ++m)
        for (const auto* glyphs : {&member(r, m)->glyphs, &member(r, m)->outlineGlyphs})
            for (const auto& [code, glyph] : *glyphs) largest = std::max({largest, glyph.size.x, glyph.size.y});
    return largest;
}

// Per font file that gives no glyphs and option: the member whose picture a
// request in ThaleahFat, Baloo and ThickBaloo gives.
struct FallbackCase {
    const char* unusable;
    bool dyslexic;
    int drawnWith[3];
};
const FallbackCase fallbackCases[] = {
    // ThaleahFat as Baloo is drawn.
    {"ThaleahFat_TTF.ttf", false, {1, 1, 2}}, {"ThaleahFat_TTF.ttf", true, {3, 3, 3}},
    // Both Baloo renderers by the dyslexia-friendly font.
    {"Baloo-Regular.ttf", false, {0, 3, 3}}, {"Baloo-Regular.ttf", true, {0, 3, 3}},
    // The dyslexia-friendly font by the rounded ones.
    {"OpenDyslexic3-Regular.ttf", false, {0, 1, 2}}, {"OpenDyslexic3-Regular.ttf", true, {0, 1, 2}},
};

TEST_F(FontFallback, ARefusedFontsTextIsDrawnInTheFontTheGameFallsBackTo) {
    // The shipped renderer's picture of each of its four fonts, by a request
    // that picks it: ThaleahFat, Baloo, ThickBaloo, and Baloo with the
    // dyslexia-friendly option.
    OpenGLRenderer shipped;
    ASSERT_EQ(makeFonts(shipped, {}), "");
    const std::pair<TextFonts, bool> picks[] = {{ThaleahFat, false}, {Baloo, false}, {ThickBaloo, false}, {Baloo, true}};
    std::vector<unsigned char> reference[4];
    for (int m = 0; m < 4; ++m) {
        reference[m] = picture(shipped, picks[m].first, picks[m].second);
        ASSERT_EQ(pickTextRenderer(shipped, picks[m].first), member(shipped, m));
        ASSERT_FALSE(nonBackgroundBounds(*target).empty());
        for (int other = 0; other < m; ++other) ASSERT_NE(reference[m], reference[other]) << m << " " << other;
    }

    const std::vector<support::FontMutant> mutants = support::shippedFontMutants();
    for (const support::FontMutant& mutant : mutants) {
        ASSERT_FALSE(mutant.bytes.empty()) << mutant.file;
        SCOPED_TRACE(mutant.file + ", " + mutant.change);
        OpenGLRenderer renderer;
        expectRefusalLine(makeFonts(renderer, {mutant}), "bin/content/fonts/" + mutant.file,
                          mutant.file == "OpenDyslexic3-Regular.ttf" ? 75 : 90, mutant);
        EXPECT_LE(largestGlyph(renderer), largestGlyph(shipped));
        for (const FallbackCase& c : fallbackCases) {
            if (mutant.file != c.unusable) continue;
            for (TextFonts font : {ThaleahFat, Baloo, ThickBaloo}) {
                SCOPED_TRACE("font " + std::to_string(int(font)) + (c.dyslexic ? ", dyslexia-friendly" : ""));
                const int expected = c.drawnWith[int(font)];
                const std::vector<unsigned char> drawn = picture(renderer, font, c.dyslexic);
                EXPECT_EQ(usableTextRenderer(renderer, font), member(renderer, expected));
                EXPECT_TRUE(drawn == reference[expected]) << "not drawn as the shipped font " << expected;
            }
        }
    }
}

// A font file missing: each text renderer of it says that the file failed
// to open (once for each of its two faces) and, once, that its glyphs failed
// to load, instead of once for each code; its requests are drawn in the font
// the game falls back to.
TEST_F(FontFallback, AMissingFontFileIsToldOncePerFontAndItsTextFallsBack) {
    for (const char* missing : shippedFiles) {
        SCOPED_TRACE(missing);
        OpenGLRenderer renderer;
        const std::string printed = makeFonts(renderer, {}, missing);
        const std::string fontLine = "ERROR::FREETYPE: Failed to load font \"bin/content/fonts/" +
                                     std::string(missing) + "\": No such file or directory\n";
        std::string told;
        for (int m = 0; m < 4; ++m) {
            const bool itsFile = rendererFonts[m].file == std::string(missing);
            if (itsFile) told += fontLine + fontLine + "ERROR::FREETYPE: Failed to load Glyph\n";
            EXPECT_EQ(member(renderer, m)->glyphs.empty(), itsFile) << m;
        }
        EXPECT_EQ(printed, told);
        for (const FallbackCase& c : fallbackCases) {
            if (missing != std::string(c.unusable)) continue;
            renderer.useDyslexicFont = c.dyslexic;
            for (TextFonts font : {ThaleahFat, Baloo, ThickBaloo})
                EXPECT_EQ(usableTextRenderer(renderer, font), member(renderer, c.drawnWith[int(font)]))
                    << int(font) << (c.dyslexic ? ", dyslexia-friendly" : "");
        }
    }
}

TEST_F(FontFallback, WithEveryFontRefusedEachFileIsReportedOnceAndTextDrawsNothing) {
    OpenGLRenderer renderer;
    const std::vector<support::FontMutant> mutants = support::shippedFontMutants();
    const std::string printed = makeFonts(renderer, mutants);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3) << printed;
    for (const support::FontMutant& mutant : mutants)
        EXPECT_NE(printed.find("Refused font \"bin/content/fonts/" + mutant.file + "\""), std::string::npos) << printed;
    EXPECT_EQ(largestGlyph(renderer), 0);
    for (bool dyslexic : {false, true})
        for (TextFonts font : {ThaleahFat, Baloo, ThickBaloo}) {
            picture(renderer, font, dyslexic);
            EXPECT_EQ(usableTextRenderer(renderer, font), nullptr);
            EXPECT_TRUE(nonBackgroundBounds(*target).empty()) << int(font) << " " << dyslexic;
        }
}

}  // namespace
