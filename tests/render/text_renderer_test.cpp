// Outlined text drawn into a window-sized framebuffer and read back: fill and
// outline colours per font, centring, screen versus world placement, missing
// glyphs and fonts, and the renderer's choice of font.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <array>
#include <optional>

#include "app/app_state.h"
#include "render/effects_gl.h"
#include "render/opengl_renderer.h"
#include "render/text_renderer.h"

namespace {

const glm::vec4 white{1, 1, 1, 1};
const glm::vec4 red{1, 0, 0, 1};
const glm::ivec3 whitePixel{255, 255, 255}, textRedPixel{255, 0, 0}, blackPixel{0, 0, 0};

struct FontCase {
    const char* path;
    int pixelSize;
    int stroke;
};
const FontCase fonts[] = {
    {"./bin/content/fonts/ThaleahFat_TTF.ttf", 90, 4},
    {"./bin/content/fonts/Baloo-Regular.ttf", 90, 4},
    {"./bin/content/fonts/Baloo-Regular.ttf", 90, 8},
    {"./bin/content/fonts/OpenDyslexic3-Regular.ttf", 75, 8},
};

// One loaded text renderer per font case, shared by the tests of a program.
TextRenderer& font(int index) {
    static std::unique_ptr<TextRenderer> loaded[4];
    if (!loaded[index]) {
        loaded[index] = std::make_unique<TextRenderer>(textProgram());
        loaded[index]->loadFont(fonts[index].path, fonts[index].pixelSize, fonts[index].stroke);
    }
    return *loaded[index];
}

// The coverage bitmap of a glyph, top row first.
std::vector<unsigned char> glyphTexels(const Glyph& g) {
    std::vector<unsigned char> texels(size_t(g.size.x) * size_t(g.size.y));
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        EFFECTS_GL_OR_SKIP();
        target = std::make_unique<WindowTarget>();
        target->clear();
        sceneDrawState();
    }
    void TearDown() override {
        if (target) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (target) setTextView(identity);
        resetProcessState();
    }
    // Draws `text` white with a red outline and returns the bounds of the ink.
    PixelBounds drawAndMeasure(TextRenderer& r, const std::string& text, float x, float y,
                               float scale, bool centered, bool diagetic = false) {
        target->clear();
        r.drawText(text, x, y, scale, centered, white, red, diagetic);
        target->capture();
        return nonBackgroundBounds(*target);
    }
    std::unique_ptr<WindowTarget> target;
};

TEST_F(TextTest, EveryFontDrawsAWhiteFillInsideARedOutline) {
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(fonts[f].path + std::string(" stroke ") + std::to_string(fonts[f].stroke));
        TextRenderer& r = font(f);
        ASSERT_EQ(r.glyphs.size(), 128u);
        ASSERT_EQ(r.stroke, float(fonts[f].stroke));
        const Glyph& h = r.glyphs.at('H');
        const float x = -100.0f, y = -40.0f;
        PixelBounds ink = drawAndMeasure(r, "H", x, y, 1.0f, false);
        ASSERT_FALSE(ink.empty());

        // Every pixel is exactly background, fill or outline colour.
        int fill = 0, outline = 0;
        for (int py = ink.minY; py <= ink.maxY; ++py)
            for (int px = ink.minX; px <= ink.maxX; ++px) {
                glm::ivec3 c = target->at(px, py);
                fill += c == whitePixel;
                outline += c == textRedPixel;
                EXPECT_TRUE(c == whitePixel || c == textRedPixel || c == blackPixel)
                    << px << "," << py;
            }
        EXPECT_GT(fill, 100);
        EXPECT_GT(outline, fonts[f].stroke * h.size.y);

        // Across the letter's middle row: outline, then fill, ..., outline.
        const int row = int(y) + h.bearing.y / 2;
        std::vector<glm::ivec3> runs;
        for (int px = ink.minX - 2; px <= ink.maxX + 2; ++px) {
            glm::ivec3 c = target->at(px, row);
            if (runs.empty() || runs.back() != c) runs.push_back(c);
        }
        ASSERT_GE(runs.size(), 5u);
        EXPECT_EQ(runs[1], textRedPixel);
        EXPECT_EQ(runs[2], whitePixel);
        EXPECT_EQ(runs[runs.size() - 3], whitePixel);
        EXPECT_EQ(runs[runs.size() - 2], textRedPixel);

        // The outline reaches about one stroke beyond the fill glyph's box.
        const float left = x + float(h.bearing.x);
        EXPECT_NEAR(float(ink.minX), left - float(fonts[f].stroke), 2.5f);
        EXPECT_NEAR(float(ink.maxX), left + float(h.size.x) + float(fonts[f].stroke), 2.5f);
    }
}

TEST_F(TextTest, FillPixelsAreTheGlyphTexelsOfAtLeastHalfCoverage) {
    // At scale 1 the quad lies on whole pixels, so each pixel samples one
    // texel: white exactly where the upright glyph's coverage reaches one half.
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(fonts[f].path);
        TextRenderer& r = font(f);
        const Glyph& g = r.glyphs.at('F');
        const int x = -100, y = -40;
        drawAndMeasure(r, "F", float(x), float(y), 1.0f, false);
        const std::vector<unsigned char> texels = glyphTexels(g);
        int covered = 0, mismatched = 0;
        for (int row = 0; row < g.size.y; ++row)
            for (int col = 0; col < g.size.x; ++col) {
                const bool on = texels[size_t(row) * size_t(g.size.x) + size_t(col)] >= 128;
                const int px = x + g.bearing.x + col, py = y + g.bearing.y - 1 - row;
                covered += on;
                mismatched += on != (target->at(px, py) == whitePixel);
            }
        EXPECT_GT(covered, 100);
        EXPECT_LE(mismatched, covered / 50);
    }
}

TEST_F(TextTest, CentredTextIsShiftedLeftByHalfItsAdvances) {
    TextRenderer& r = font(1);
    const float scale = 0.5f;
    PixelBounds plain = drawAndMeasure(r, "AB", 0.0f, 0.0f, scale, false);
    PixelBounds centred = drawAndMeasure(r, "AB", 0.0f, 0.0f, scale, true);
    const float advances = float(r.glyphs.at('A').advance / 64 + r.glyphs.at('B').advance / 64);
    EXPECT_NEAR(float(plain.minX - centred.minX), 0.25f * advances, 1.0f);
    EXPECT_NEAR(float(plain.maxX - centred.maxX), 0.25f * advances, 1.0f);
    EXPECT_EQ(plain.minY, centred.minY);
    // The ink of the centred line sits about the pen position.
    EXPECT_LT(std::abs(centred.minX + centred.maxX), int(0.1f * advances));
}

TEST_F(TextTest, EmptyTextAndCodesAbove127DrawNothingAndDoNotMoveThePen) {
    TextRenderer& r = font(0);
    EXPECT_TRUE(drawAndMeasure(r, "", 0.0f, 0.0f, 1.0f, true).empty());
    EXPECT_TRUE(drawAndMeasure(r, "\xC3\xA9", 0.0f, 0.0f, 1.0f, false).empty());
    PixelBounds ab = drawAndMeasure(r, "AB", -50.0f, 0.0f, 1.0f, true);
    PixelBounds withUtf8 = drawAndMeasure(r, "A\xC3\xA9" "B", -50.0f, 0.0f, 1.0f, true);
    EXPECT_EQ(ab.minX, withUtf8.minX);
    EXPECT_EQ(ab.maxX, withUtf8.maxX);
    EXPECT_EQ(r.glyphs.count(char(0xC3)), 0u);
}

TEST_F(TextTest, ScreenTextIgnoresTheCameraAndWorldTextFollowsIt) {
    TextRenderer& r = font(2);
    PixelBounds screenBefore = drawAndMeasure(r, "Hi", 0.0f, 0.0f, 0.6f, true, false);
    PixelBounds worldBefore = drawAndMeasure(r, "Hi", 0.0f, 0.0f, 0.6f, true, true);
    // A camera whose view moves the world 200 right and 100 up.
    const float view[16] = {1, 0, 0, 200, 0, 1, 0, 100, 0, 0, 1, 0, 0, 0, 0, 1};
    setTextView(view);
    PixelBounds screen = drawAndMeasure(r, "Hi", 0.0f, 0.0f, 0.6f, true, false);
    PixelBounds world = drawAndMeasure(r, "Hi", 0.0f, 0.0f, 0.6f, true, true);
    EXPECT_EQ(screen.minX, screenBefore.minX);
    EXPECT_EQ(screen.minY, screenBefore.minY);
    EXPECT_EQ(screen.maxX, screenBefore.maxX);
    EXPECT_NEAR(world.minX - worldBefore.minX, 200, 1);
    EXPECT_NEAR(world.maxY - worldBefore.maxY, 100, 1);
}

TEST_F(TextTest, FillStaysInFrontOfTheNeighbouringOutlines) {
    // Letters close together: every fill pixel of either W stays white where
    // the other W's outline overlaps it, whichever was drawn first.
    TextRenderer& r = font(2);  // thick outline, 8 px
    const float advance = float(r.glyphs.at('W').advance / 64);
    drawAndMeasure(r, "W", -200.0f, 0.0f, 1.0f, false);
    const std::vector<unsigned char> first = target->pixels;
    drawAndMeasure(r, "W", -200.0f + advance, 0.0f, 1.0f, false);
    const std::vector<unsigned char> second = target->pixels;
    drawAndMeasure(r, "WW", -200.0f, 0.0f, 1.0f, false);
    for (const auto* alone : {&first, &second}) {
        int fill = 0, lost = 0;
        for (size_t i = 0; i < alone->size(); i += 4) {
            const unsigned char* a = alone->data() + i;
            const unsigned char* p = target->pixels.data() + i;
            if (glm::ivec3(a[0], a[1], a[2]) != whitePixel) continue;
            ++fill;
            lost += glm::ivec3(p[0], p[1], p[2]) != whitePixel;
        }
        EXPECT_GT(fill, 100);
        EXPECT_EQ(lost, 0);
    }
}

// A font measured without GL places a line where the drawing font draws it:
// for each of the renderer's fonts, centred and not, the ink of the drawn
// line (fill and outline) fills the measured box to within a pixel.
TEST_F(TextTest, AMeasuredLineBoxIsWhereTheLineIsDrawn) {
    struct Line {
        const char* text;
        float x, y, scale;
        bool centered;
    };
    const Line lines[] = {{"YES", 0.0f, -126.0f, 0.5f, true}, {"Hi, Wq!", -300.0f, 40.0f, 1.0f, false}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(fonts[f].path);
        const std::unique_ptr<TextRenderer> measured =
            TextRenderer::measuring(rasteriseFont(fonts[f].path, fonts[f].pixelSize, fonts[f].stroke));
        for (const Line& line : lines) {
            SCOPED_TRACE(line.text);
            const std::optional<TextBox> box = measured->textBox(line.text, line.x, line.y, line.scale, line.centered);
            ASSERT_TRUE(box);
            const PixelBounds ink = drawAndMeasure(font(f), line.text, line.x, line.y, line.scale, line.centered);
            ASSERT_FALSE(ink.empty());
            EXPECT_NEAR(float(ink.minX), box->left, 1.5f);
            EXPECT_NEAR(float(ink.maxX + 1), box->right, 1.5f);
            EXPECT_NEAR(float(ink.minY), box->bottom, 1.5f);
            EXPECT_NEAR(float(ink.maxY + 1), box->top, 1.5f);
        }
        EXPECT_FALSE(measured->textBox("", 0.0f, 0.0f, 1.0f, true));
        EXPECT_FALSE(measured->textBox("\xC3\xA9", 0.0f, 0.0f, 1.0f, true));
    }
}

// A missing font file: each of its two faces fails to open, and that no
// glyph loads is said once, not once for each of the 128 codes.
TEST(TextFontLoading, AMissingFontReportsEachFailureOnceAndDrawsNothing) {
    EFFECTS_GL_OR_SKIP();
    TextRenderer r(textProgram());
    testing::internal::CaptureStdout();
    r.loadFont("./bin/content/fonts/no such font.ttf", 90, 4);
    const std::string fontLine =
        "ERROR::FREETYPE: Failed to load font \"./bin/content/fonts/no such font.ttf\": No such file or directory\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fontLine + fontLine + "ERROR::FREETYPE: Failed to load Glyph\n");
    EXPECT_TRUE(r.glyphs.empty());
    EXPECT_TRUE(r.outlineGlyphs.empty());
    EXPECT_EQ(r.lineWidth("Hello", 1.0f), 0.0f);
    WindowTarget target;
    target.clear();
    r.drawText("Hello", 0.0f, 0.0f, 1.0f, true, white, red, false);
    target.capture();
    EXPECT_TRUE(nonBackgroundBounds(target).empty());
}

// The glyphs of `a` and `b` are the same: the same characters with the same
// metrics and texels, fill and outline.
void expectSameGlyphs(const TextRenderer& a, const TextRenderer& b) {
    EXPECT_EQ(a.stroke, b.stroke);
    for (const auto& maps : {std::make_pair(&a.glyphs, &b.glyphs), std::make_pair(&a.outlineGlyphs, &b.outlineGlyphs)}) {
        ASSERT_EQ(maps.first->size(), maps.second->size());
        for (const auto& [code, glyph] : *maps.first) {
            SCOPED_TRACE(int(code));
            const Glyph& other = maps.second->at(code);
            EXPECT_EQ(glyph.size, other.size);
            EXPECT_EQ(glyph.bearing, other.bearing);
            EXPECT_EQ(glyph.advance, other.advance);
            EXPECT_NE(glyph.texture, other.texture);
            EXPECT_EQ(glyphTexels(glyph), glyphTexels(other));
        }
    }
}

// The renderer's fonts may be rasterised on threads of their own before there
// is a context; what the renderer then uploads is what loading each font in
// place gives, glyph for glyph and texel for texel.
TEST(TextFontLoading, FontsRasterisedAheadUploadTheGlyphsOfALoadInPlace) {
    EFFECTS_GL_OR_SKIP();
    rasteriseRendererFontsAhead();
    OpenGLRenderer renderer;
    renderer.textShader = textProgram();
    renderer.initTextRenderers();
    const TextRenderer* made[] = {renderer.thaleahFatFont, renderer.balooFont, renderer.thickBalooFont,
                                  renderer.dyslexicFont};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(fonts[i].path);
        ASSERT_NE(made[i], nullptr);
        EXPECT_GE(made[i]->glyphs.size(), 95u);  // at least the printable codes and the space
        expectSameGlyphs(*made[i], font(i));
    }
}

// A font rasterised on another thread reports nothing there; its messages come
// at the upload, the same lines in the same order as a load in place.
TEST(TextFontLoading, AFontRasterisedElsewhereReportsAtTheUploadAsALoadInPlace) {
    EFFECTS_GL_OR_SKIP();
    for (const char* path : {"./bin/content/fonts/no such font.ttf", fonts[1].path}) {
        SCOPED_TRACE(path);
        TextRenderer inPlace(textProgram()), ahead(textProgram());
        testing::internal::CaptureStdout();
        inPlace.loadFont(path, 60, 3);
        const std::string expected = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        RasterisedFont font = std::async(std::launch::async, [path] { return rasteriseFont(path, 60, 3); }).get();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        testing::internal::CaptureStdout();
        ahead.loadFont(font);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
        expectSameGlyphs(ahead, inPlace);
    }
}

TEST(TextFontLoading, ASecondLoadReplacesFillsAndKeepsTheFirstOutlines) {
    EFFECTS_GL_OR_SKIP();
    TextRenderer r(textProgram());
    r.loadFont(fonts[0].path, 40, 2);
    const Glyph firstOutline = r.outlineGlyphs.at('A');
    r.loadFont(fonts[0].path, 80, 6);
    EXPECT_GT(r.glyphs.at('A').size.y, firstOutline.size.y);
    EXPECT_EQ(r.outlineGlyphs.at('A').texture, firstOutline.texture);
    EXPECT_EQ(r.stroke, 6.0f);
    EXPECT_EQ(r.glyphs.at(' ').size, glm::ivec2(0, 0));
    EXPECT_GT(r.glyphs.at(' ').advance, 0u);
}

// The font a request asks for comes first: the dyslexia-friendly font
// replaces only the rounded fonts, any other value is the title font. The
// others follow in the order the game falls back to when a font file gave no
// glyphs.
TEST(TextFontChoice, EachRequestAsksForItsFontThenFallsBackAsTheGameDrawsItsNeighbours) {
    // Pointer identity only: no GL needed.
    alignas(TextRenderer) static unsigned char storage[4][sizeof(TextRenderer)];
    TextRenderer* fake[4];
    for (int i = 0; i < 4; ++i) fake[i] = reinterpret_cast<TextRenderer*>(storage[i]);
    OpenGLRenderer renderer;
    renderer.thaleahFatFont = fake[0];
    renderer.balooFont = fake[1];
    renderer.thickBalooFont = fake[2];
    renderer.dyslexicFont = fake[3];
    struct Case {
        bool dyslexic;
        TextFonts font;
        int choices[3];
    } cases[] = {
        {false, ThaleahFat, {0, 1, 3}},   {false, Baloo, {1, 3, 0}}, {false, ThickBaloo, {2, 3, 0}},
        {false, TextFonts(7), {0, 1, 3}}, {true, ThaleahFat, {0, 3, 1}}, {true, Baloo, {3, 1, 0}},
        {true, ThickBaloo, {3, 2, 0}},    {true, TextFonts(7), {0, 3, 1}}, {true, TextFonts(-1), {0, 3, 1}},
    };
    for (const Case& c : cases) {
        renderer.useDyslexicFont = c.dyslexic;
        SCOPED_TRACE(testing::Message() << "font " << int(c.font) << " dyslexic " << c.dyslexic);
        EXPECT_EQ(pickTextRenderer(renderer, c.font), fake[c.choices[0]]);
        const std::array<TextRenderer*, 3> choices = textRendererChoices(renderer, c.font);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(choices[size_t(k)], fake[c.choices[k]]) << "choice " << k;
    }
}

}  // namespace
