// Font rasterisation with FreeType (fill and stroked outside border per
// character, each measured before it is drawn), the glyph-quad layout, and
// the renderer's four text renderers with the fonts each falls back to.
#include "render/text_renderer.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cassert>
#include <exception>
#include <future>
#include <iterator>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/content_file.h"
#include "platform/content_path.h"
#include "render/font_tables.h"
#include "render/glyph_bound.h"
#include "render/opengl_renderer.h"
#include "render/render_state.h"
#include "render/render_systems.h"

namespace {

constexpr GLsizeiptr quadBytes = 6 * 4 * sizeof(float);

// A red-channel texture of a w x h coverage bitmap (rows tightly packed).
GLuint uploadGlyphTexture(int width, int rows, const unsigned char* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

RasterGlyph rasterGlyph(const FT_Bitmap& bitmap, int left, int top, uint32_t advance) {
    RasterGlyph glyph;
    glyph.size = {int(bitmap.width), int(bitmap.rows)};
    glyph.bearing = {left, top};
    glyph.advance = advance;
    // Rows tightly packed, top row first (FreeType's pitch may pad them).
    glyph.pixels.resize(size_t(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const long pitch = bitmap.pitch;
        const long offset = pitch >= 0 ? long(row) * pitch : long(bitmap.rows - 1 - row) * -pitch;
        const unsigned char* from = bitmap.buffer + offset;
        std::copy(from, from + bitmap.width, glyph.pixels.begin() + long(row) * bitmap.width);
    }
    return glyph;
}

// The glyph's metrics without a texture.
Glyph measureGlyph(const RasterGlyph& raster) {
    Glyph glyph;
    glyph.size = raster.size;
    glyph.bearing = raster.bearing;
    glyph.advance = raster.advance;
    return glyph;
}

Glyph uploadGlyph(const RasterGlyph& raster) {
    Glyph glyph = measureGlyph(raster);
    glyph.texture = uploadGlyphTexture(raster.size.x, raster.size.y, raster.pixels.data());
    return glyph;
}

// The two faces of one font, its stroker, and the sides its glyphs may have:
// the fill's, and the stroked outline's, which is grown by the stroke on
// every side.
struct FontFaces {
    FT_Face fill = nullptr;
    FT_Face outline = nullptr;
    FT_Stroker stroker = nullptr;
    uint32_t pixels = 0;
    FT_Pos largestFill = 0;
    FT_Pos largestOutline = 0;
};

// The stroked outside border of the outline face's loaded glyph, rasterised.
// Returns false after the message when a step fails, or with `refusal` set
// (and nothing drawn) when the border's box is beyond the font's bound.
bool strokeOutline(const FontFaces& faces, FT_ULong code, RasterGlyph& out, std::string& log,
                   std::string& refusal) {
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(faces.outline->glyph, &glyph)) {
        log += "ERROR::FREETYPE: Failed to get glyph\n";
        return false;
    }
    // The source glyph is released on success; on failure it is still ours.
    if (FT_Glyph_StrokeBorder(&glyph, faces.stroker, false, true)) {
        log += "ERROR::FREETYPE: Failed to stroke border\n";
        FT_Done_Glyph(glyph);
        return false;
    }
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_UNSCALED, &box);  // 26.6 for an outline
    refusal = glyphSideProblem(code, pixelSide(box), faces.pixels, faces.largestOutline);
    const bool drawn = refusal.empty() && !FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) &&
                       glyph->format == FT_GLYPH_FORMAT_BITMAP;
    if (drawn) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        out = rasterGlyph(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top,
                          uint32_t(glyph->advance.x >> 10));  // 16.16 -> 26.6
    } else if (refusal.empty()) {
        log += "ERROR::FREETYPE: Failed to stroke border\n";
    }
    FT_Done_Glyph(glyph);
    return drawn;
}

// The fill and the outline of `code` rasterised into `out`. False when the
// character is left out: after its message when a step failed, or with
// `refusal` set when a glyph is far larger than the font's size. Each glyph
// is measured before it is drawn, so such a glyph never is.
bool rasteriseCharacter(const FontFaces& faces, FT_ULong code, RasterisedFont::Character& out, std::string& log,
                        std::string& refusal) {
    if (FT_Load_Char(faces.fill, code, FT_LOAD_DEFAULT) || FT_Load_Char(faces.outline, code, FT_LOAD_NO_BITMAP)) {
        log += "ERROR::FREETYPE: Failed to load Glyph\n";
        return false;
    }
    const FT_GlyphSlot slot = faces.fill->glyph;
    refusal = glyphSideProblem(code, glyphSide(*slot), faces.pixels, faces.largestFill);
    if (refusal.empty())
        refusal = glyphSideProblem(code, glyphSide(*faces.outline->glyph), faces.pixels, faces.largestFill);
    if (!refusal.empty()) return false;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
        log += "ERROR::FREETYPE: Failed to load Glyph\n";
        return false;
    }
    refusal = glyphSideProblem(code, glyphSide(*slot), faces.pixels, faces.largestFill);
    if (!refusal.empty() || !strokeOutline(faces, code, out.outline, log, refusal)) return false;
    out.code = char(code);
    out.fill = rasterGlyph(slot->bitmap, slot->bitmap_left, slot->bitmap_top, uint32_t(slot->advance.x));
    return true;
}

// Writes the six (x, y, u, v) vertices of the quad [x0, x1] x [y0, y1].
void fillQuad(float (&v)[6][4], float x0, float y0, float x1, float y1) {
    const float quad[6][4] = {{x0, y1, 0, 1}, {x1, y0, 1, 0}, {x0, y0, 0, 0},
                              {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) v[i][k] = quad[i][k];
}

}  // namespace

void GlyphBuffer::create() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, nullptr, GL_DYNAMIC_DRAW);
    capacity = 1;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlyphBuffer::draw(unsigned int program, const std::vector<GlyphQuad>& quads,
                       const std::vector<GlyphRun>& runs) {
    if (quads.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 24);
    for (const GlyphQuad& q : quads) vertices.insert(vertices.end(), &q.vertices[0][0], &q.vertices[0][0] + 24);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const auto bytes = GLsizeiptr(vertices.size() * sizeof(float));
    if (quads.size() > capacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_DYNAMIC_DRAW);
        capacity = quads.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    }
    const GLint colorLocation = glGetUniformLocation(program, "textColor");
    const GLint depthLocation = glGetUniformLocation(program, "depth");
    const GLint diageticLocation = glGetUniformLocation(program, "diagetic");
    glActiveTexture(GL_TEXTURE0);
    for (const GlyphRun& run : runs) {
        glUniform1i(diageticLocation, run.diagetic ? 1 : 0);
        for (size_t k = run.first; k < run.first + run.count; ++k) {
            const GlyphQuad& q = quads[k];
            const glm::vec4& c = q.outline ? run.strokeColor : run.color;
            glBindTexture(GL_TEXTURE_2D, q.texture);
            glUniform4f(colorLocation, c.r, c.g, c.b, c.a);
            const float fill = run.inFront ? kFrontTextDepth : kTextDepth;
            const float outline = run.inFront ? kFrontTextOutlineDepth : kTextOutlineDepth;
            glUniform1f(depthLocation, q.outline ? outline : fill);
            glDrawArrays(GL_TRIANGLES, GLint(k * 6), 6);
        }
    }
}

TextRenderer::TextRenderer(const unsigned int& textProgram) : program(textProgram) {
    glUseProgram(program);
    buffer.create();
}

// A face of the font file's bytes, or null after the failure message naming
// the file.
static FT_Face openFace(FT_Library library, const std::string& path, const std::vector<unsigned char>& bytes,
                        const FileProblem& problem, std::string& log) {
    FT_Face face = nullptr;
    FT_Error error = 0;
    if (library && !problem)
        error = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
    if (library && !problem && !error) return face;
    std::string why = "not a font FreeType reads (error " + std::to_string(error) + ")";
    if (!library) why = "no FreeType library";
    if (problem) why = problem.text();
    log += "ERROR::FREETYPE: Failed to load font \"" + path + "\": " + why + "\n";
    return nullptr;
}

// Refuses the whole font: no character kept, and one line, naming the file
// and why, instead of what was logged before.
static void refuse(RasterisedFont& font, const std::string& why) {
    font.characters.clear();
    font.refused = true;
    font.log = "ERROR::FREETYPE: Refused font \"" + font.path + "\": " + why + "\n";
}

// The longer side of the largest printable ASCII fill the font keeps.
static FT_Pos largestPrintable(const RasterisedFont& font) {
    FT_Pos largest = 0;
    for (const RasterisedFont::Character& c : font.characters)
        if (isPrintableAscii(FT_ULong(c.code)))
            largest = std::max<FT_Pos>(largest, std::max(c.fill.size.x, c.fill.size.y));
    return largest;
}

// Rasterises codes 0 to 127 with `faces` into `font`, up to the first glyph
// that refuses it. Without both faces and the stroker no glyph loads: that is
// said once for the font, not once for each code.
static void rasteriseCharacters(const FontFaces& faces, RasterisedFont& font) {
    if (!faces.fill || !faces.outline || !faces.stroker) {
        font.log += "ERROR::FREETYPE: Failed to load Glyph\n";
        return;
    }
    for (int code = 0; code < 128; ++code) {
        RasterisedFont::Character character;
        std::string refusal;
        if (rasteriseCharacter(faces, FT_ULong(code), character, font.log, refusal)) {
            font.characters.push_back(std::move(character));
        } else if (!refusal.empty()) {
            refuse(font, refusal);
            return;
        }
    }
}

RasterisedFont rasteriseFont(const std::string& path, int pixelSize, int strokeWidth) {
    RasterisedFont font;
    font.path = path;
    font.pixelSize = pixelSize;
    font.stroke = strokeWidth;
    // Read once, as a regular file of bounded size; both faces use the bytes,
    // which outlive them (released at the end of this function). Tables that
    // do not hold together are refused before FreeType reads them.
    std::vector<unsigned char> bytes;
    const FileProblem problem = readContentFile(path, kFontFileLimit, bytes);
    const std::string tables = problem ? "" : fontTablesProblem(bytes);
    if (!tables.empty()) {
        refuse(font, tables);
        return font;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        font.log += "ERROR::FREETYPE: Could not init FreeType Library\n";
        library = nullptr;
    }
    FontFaces faces;
    faces.fill = openFace(library, path, bytes, problem, font.log);
    faces.outline = openFace(library, path, bytes, problem, font.log);
    if (faces.fill) FT_Set_Pixel_Sizes(faces.fill, 0, FT_UInt(pixelSize));
    if (faces.outline) FT_Set_Pixel_Sizes(faces.outline, 0, FT_UInt(pixelSize));
    faces.pixels = uint32_t(std::max(pixelSize, 0));
    faces.largestFill = largestGlyphSide(faces.pixels);
    faces.largestOutline = faces.largestFill + 2 * FT_Pos(std::max(strokeWidth, 0));

    if (library && FT_Stroker_New(library, &faces.stroker)) faces.stroker = nullptr;
    if (faces.stroker)
        FT_Stroker_Set(faces.stroker, FT_Fixed(strokeWidth) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    rasteriseCharacters(faces, font);

    if (faces.stroker) FT_Stroker_Done(faces.stroker);
    if (faces.fill) FT_Done_Face(faces.fill);
    if (library) FT_Done_FreeType(library);  // also releases the outline face
    // A font whose text would show as nothing goes too.
    const std::string blank =
        font.characters.empty() ? "" : printableGlyphsProblem(largestPrintable(font), faces.pixels);
    if (!blank.empty()) refuse(font, blank);
    return font;
}

void TextRenderer::loadFont(const std::string& path, int pixelSize, int strokeWidth) {
    loadFont(rasteriseFont(path, pixelSize, strokeWidth));
}

void TextRenderer::loadFont(const RasterisedFont& font) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    takeGlyphs(font, uploadGlyph);
}

std::unique_ptr<TextRenderer> TextRenderer::measuring(const RasterisedFont& font) {
    std::unique_ptr<TextRenderer> measured(new TextRenderer());
    measured->takeGlyphs(font, measureGlyph);
    return measured;
}

void TextRenderer::takeGlyphs(const RasterisedFont& font, Glyph (*make)(const RasterGlyph&)) {
    glyphs.clear();
    stroke = float(font.stroke);
    std::cout << font.log << std::flush;
    for (const RasterisedFont::Character& c : font.characters) {
        if (outlineGlyphs.find(c.code) == outlineGlyphs.end())  // a second load keeps the first outline
            outlineGlyphs.emplace(c.code, make(c.outline));
        glyphs.emplace(c.code, make(c.fill));
    }
}

void TextRenderer::drawText(const std::string& text, float x, float y, float scale,
                            bool centered, const glm::vec4& fill, const glm::vec4& outline,
                            bool diagetic) {
    assert(buffer.vertexArray != 0 && "a measuring text renderer cannot draw");
    color = fill;
    strokeColor = outline;
    std::vector<GlyphQuad> quads;
    layoutText(text, x, y, scale, centered, quads);
    glUseProgram(program);
    buffer.draw(program, quads, {GlyphRun{0, quads.size(), fill, outline, diagetic}});
}

float TextRenderer::lineWidth(const std::string& text, float scale) const {
    float width = 0.0f;
    for (char c : text) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) width += float(it->second.advance / 64) * scale;
    }
    return width;
}

void TextRenderer::layoutText(const std::string& text, float x, float y, float s,
                              bool centered, std::vector<GlyphQuad>& out) const {
    if (centered) x -= 0.5f * lineWidth(text, s);
    const float grow = s * stroke;
    for (char c : text) {
        auto fill = glyphs.find(c);
        if (fill == glyphs.end()) continue;
        const Glyph& g = fill->second;
        const float xpos = x + float(g.bearing.x) * s;
        const float ypos = y - float(g.size.y - g.bearing.y) * s;
        const float w = float(g.size.x) * s, h = float(g.size.y) * s;
        out.emplace_back();
        out.back().texture = g.texture;
        fillQuad(out.back().vertices, xpos, ypos, xpos + w, ypos + h);
        x += float(g.advance / 64) * s;

        auto outline = outlineGlyphs.find(c);
        if (outline == outlineGlyphs.end()) continue;
        out.emplace_back();
        out.back().texture = outline->second.texture;
        out.back().outline = true;
        fillQuad(out.back().vertices, xpos - grow, ypos - grow, xpos + w + grow, ypos + h + grow);
    }
}

std::optional<TextBox> TextRenderer::textBox(const std::string& text, float x, float y, float scale,
                                             bool centered) const {
    std::vector<GlyphQuad> quads;
    layoutText(text, x, y, scale, centered, quads);
    if (quads.empty()) return std::nullopt;
    const float far = std::numeric_limits<float>::infinity();
    TextBox box{far, far, -far, -far};
    for (const GlyphQuad& q : quads)
        for (const auto& v : q.vertices) {
            box.left = std::min(box.left, v[0]);
            box.right = std::max(box.right, v[0]);
            box.bottom = std::min(box.bottom, v[1]);
            box.top = std::max(box.top, v[1]);
        }
    return box;
}

std::array<TextRenderer*, 3> textRendererChoices(const OpenGLRenderer& renderer, TextFonts font) {
    if (font != Baloo && font != ThickBaloo) {
        const std::array<TextRenderer*, 3> rounded = textRendererChoices(renderer, Baloo);
        return {renderer.thaleahFatFont, rounded[0], rounded[1]};
    }
    TextRenderer* own = font == Baloo ? renderer.balooFont : renderer.thickBalooFont;
    if (renderer.useDyslexicFont) return {renderer.dyslexicFont, own, renderer.thaleahFatFont};
    return {own, renderer.dyslexicFont, renderer.thaleahFatFont};
}

TextRenderer* pickTextRenderer(const OpenGLRenderer& renderer, TextFonts font) {
    return textRendererChoices(renderer, font)[0];
}

TextRenderer* usableTextRenderer(const OpenGLRenderer& renderer, TextFonts font) {
    for (TextRenderer* choice : textRendererChoices(renderer, font))
        if (choice && !choice->glyphs.empty()) return choice;
    return nullptr;
}

void drawTextQueue(OpenGLRenderer& renderer) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(renderer.textShader);
    if (!renderer.textBuffer) return;
    std::vector<GlyphQuad> quads;
    std::vector<GlyphRun> runs;
    for (const TextRequest& r : renderer.textQueue) {
        const TextRenderer* font = usableTextRenderer(renderer, r.font);
        if (!font) continue;
        const size_t first = quads.size();
        font->layoutText(r.text, r.x, r.y, r.scale, r.centered, quads);
        runs.push_back({first, quads.size() - first, r.color, r.strokeColor, r.diagetic, r.inFront});
    }
    renderer.textBuffer->draw(renderer.textShader, quads, runs);
}

// ---- the renderer's side ------------------------------------------------------

namespace {
// The renderer's four fonts, in the order they are made.
struct FontFile {
    const char* name;  // in the content folder
    int size;
    int stroke;
};
constexpr FontFile rendererFonts[] = {
    {"fonts/ThaleahFat_TTF.ttf", 90, 4},
    {"fonts/Baloo-Regular.ttf", 90, 4},
    {"fonts/Baloo-Regular.ttf", 90, 8},
    {"fonts/OpenDyslexic3-Regular.ttf", 75, 8},
};

// Fonts rasterised ahead are done by one thread, one after the other: one is
// enough to be done long before the window is, and more only took CPU from
// making it.
using render_state::FontAhead;
using render_state::fontsAhead;
using render_state::fontWorker;
using render_state::fontsAheadMutex;

bool sameFont(const FontAhead& a, const FontFile& b) {
    return a.name == b.name && a.size == b.size && a.stroke == b.stroke;
}

// The font rasterised ahead for `file`, or a fresh rasterisation when none was.
RasterisedFont takeFont(const FontFile& file) {
    std::lock_guard<std::mutex> lock(fontsAheadMutex);
    for (FontAhead& ahead : fontsAhead)
        if (ahead.font.valid() && sameFont(ahead, file)) return ahead.font.get();
    return rasteriseFont(contentPath(file.name), file.size, file.stroke);
}

// A text renderer of `file` that lives until the process ends (this list owns
// it, so nothing is left unreleased at exit when tests build several renderers).
// A file refused before, in `refused`, is not reported again.
TextRenderer* makeFont(unsigned int program, const FontFile& file, std::set<std::string>& refused) {
    using render_state::fonts;
    RasterisedFont font = takeFont(file);
    if (font.refused && !refused.insert(font.path).second) font.log.clear();
    fonts.push_back(std::make_unique<TextRenderer>(program));
    fonts.back()->loadFont(font);
    return fonts.back().get();
}
}  // namespace

void rasteriseRendererFontsAhead() {
    std::lock_guard<std::mutex> lock(fontsAheadMutex);
    if (!fontsAhead.empty()) return;
    std::vector<std::promise<RasterisedFont>> promises(std::size(rendererFonts));
    std::vector<FontAhead> ahead;
    for (size_t i = 0; i < promises.size(); ++i) {
        const FontFile& file = rendererFonts[i];
        ahead.push_back({file.name, file.size, file.stroke, promises[i].get_future()});
    }
    try {
        fontWorker = std::async(std::launch::async, [promises = std::move(promises)]() mutable {
            for (size_t i = 0; i < promises.size(); ++i) {
                const FontFile& file = rendererFonts[i];
                try {
                    promises[i].set_value(rasteriseFont(contentPath(file.name), file.size, file.stroke));
                } catch (...) {
                    promises[i].set_exception(std::current_exception());  // thrown where it is taken
                }
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: each font is rasterised when needed
    }
    fontsAhead = std::move(ahead);
}

void OpenGLRenderer::initTextRenderers() {
    std::vector<std::unique_ptr<GlyphBuffer>>& buffers = render_state::glyphBuffers;
    buffers.push_back(std::make_unique<GlyphBuffer>());
    glUseProgram(textShader);
    buffers.back()->create();
    textBuffer = buffers.back().get();
    std::set<std::string> refused;  // both Baloo renderers read one file
    thaleahFatFont = makeFont(textShader, rendererFonts[0], refused);
    balooFont = makeFont(textShader, rendererFonts[1], refused);
    thickBalooFont = makeFont(textShader, rendererFonts[2], refused);
    dyslexicFont = makeFont(textShader, rendererFonts[3], refused);
}

void measureRendererFonts(OpenGLRenderer& renderer) {
    TextRenderer** const members[] = {&renderer.thaleahFatFont, &renderer.balooFont, &renderer.thickBalooFont,
                                      &renderer.dyslexicFont};
    static_assert(std::size(members) == std::size(rendererFonts), "one member per font");
    for (size_t i = 0; i < std::size(rendererFonts); ++i) {
        render_state::fonts.push_back(TextRenderer::measuring(takeFont(rendererFonts[i])));
        *members[i] = render_state::fonts.back().get();
    }
}

void OpenGLRenderer::drawText(std::string text, float x, float y, float scale, bool centered,
                              const glm::vec4& color, const glm::vec4& strokeColor,
                              bool diagetic, TextFonts font) {
    TextRenderer* renderer = usableTextRenderer(*this, font);
    if (renderer) renderer->drawText(text, x, y, scale, centered, color, strokeColor, diagetic);
}
