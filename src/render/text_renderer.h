// Outlined text. A TextRenderer holds one font at one pixel size and outline
// width: for every character code 0 to 127 a filled glyph and its stroked
// outside border, each a single-channel (red) texture. A line is drawn as two
// textured quads per character, the fill and then the outline grown by the
// stroke on every side; the "textShader" program keeps the fill in front of
// every outline and all text in front of the post-processing quad by depth,
// so text drawn before the screen-effect pass stays visible.
//
// The quads of all the lines drawn together are laid out first and uploaded
// in one go, then drawn one glyph after the other: a software renderer would
// otherwise finish every draw queued so far each time the vertex buffer
// changed under it.
//
// Where a line goes is computed without GL (layoutText, textBox): a text
// renderer made by `measuring` holds a font's glyph metrics alone, so text can
// be measured where there is no context, and the editor finds text where it is
// drawn by the same computation that draws it.
//
// Invariants: glyph textures live for the whole run; a character without a
// glyph (a failed load, a code above 127) draws nothing and advances 0; the
// pen advances by the fill glyph's advance. FreeType failures print their
// "ERROR::FREETYPE..." message and loading goes on; a font that cannot be
// opened says once that its glyphs failed to load, not once per code. Every
// font kept passes the font table checks every font of the program passes
// (render/font_tables.h), keeps no glyph far larger than its size and shows
// its printable ASCII characters at a fair part of it (render/glyph_bound.h):
// a font that does not is refused whole, in one line, and the renderer draws
// its text in another of its fonts.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/text_request.h"

class OpenGLRenderer;

// One glyph quad laid out: its texture, whether it is an outline, and its six
// (x, y, u, v) vertices.
struct GlyphQuad {
    uint32_t texture = 0;
    bool outline = false;
    float vertices[6][4] = {};
};

// The glyph quads of one line, [first, first + count) of a quad list, and the
// colours and placement it is drawn with.
struct GlyphRun {
    size_t first = 0;
    size_t count = 0;
    glm::vec4 color{0.0f};
    glm::vec4 strokeColor{0.0f};
    bool diagetic = false;
    bool inFront = false;  // at the front text depths (TextRequest::inFront)
};

// A vertex array and buffer that glyph quads are uploaded to and drawn from;
// the buffer grows to the largest upload.
struct GlyphBuffer {
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    size_t capacity = 0;  // in quads

    // Builds the vertex array and a one-quad buffer. Needs a current context.
    void create();
    // Uploads `quads`, then draws every run in order with `program` (current).
    void draw(unsigned int program, const std::vector<GlyphQuad>& quads,
              const std::vector<GlyphRun>& runs);
};

// One glyph's coverage bitmap before it is uploaded: rows tightly packed, top
// row first, and the metrics its Glyph gets.
struct RasterGlyph {
    glm::ivec2 size{0, 0};
    glm::ivec2 bearing{0, 0};
    uint32_t advance = 0;
    std::vector<unsigned char> pixels;
};

// A font rasterised by FreeType without any GL: the fill and outline bitmap of
// every character that loaded, in code order, and the messages of the ones
// (and the file) that did not, in the order they came, printed at the upload.
// A refused font (tables that do not hold together, a glyph far larger than
// its size, printable characters that draw nothing or far smaller) keeps no
// character, and its log is the one line that names the file and why.
struct RasterisedFont {
    struct Character {
        char code = 0;
        RasterGlyph fill, outline;
    };
    std::string path;
    int pixelSize = 0;
    int stroke = 0;
    std::string log;
    std::vector<Character> characters;
    bool refused = false;
};

// Rasterises codes 0 to 127 of the font at `path`; safe on any thread. Each
// glyph is measured before it is drawn: every fill kept is at most
// largestGlyphSide(pixelSize) on a side and every outline twice the stroke
// more, and a font with a glyph beyond that is refused whole, as is one whose
// tables do not hold together or whose printable characters draw nothing or
// far smaller than its size.
RasterisedFont rasteriseFont(const std::string& path, int pixelSize, int strokeWidth);

// The rectangle a laid-out line covers, fills and outlines together, in the
// units it was laid out in (world or virtual screen).
struct TextBox {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;

    // Strictly inside: a point on the edge is outside.
    bool contains(float x, float y) const { return left < x && x < right && bottom < y && y < top; }
};

struct Glyph {
    uint32_t texture = 0;         // GL texture name, red channel = coverage (0: measured only)
    glm::ivec2 size{0, 0};        // bitmap width and rows in pixels
    glm::ivec2 bearing{0, 0};     // left and top offsets from the pen on the baseline
    uint32_t advance = 0;         // pen advance in 1/64 pixel
};

class TextRenderer {
public:
    std::map<char, Glyph> glyphs;
    unsigned int program = 0;
    float stroke = 1.0f;  // outline width in pixels
    glm::vec4 color{0.0f};
    glm::vec4 strokeColor{0.0f};
    std::map<char, Glyph> outlineGlyphs;
    GlyphBuffer buffer;  // what `drawText` draws through

    // Makes `program` current and builds the glyph quad's vertex array and
    // buffer; the vertex array is left bound. Needs a current context.
    explicit TextRenderer(const unsigned int& program);
    // A text renderer that only measures: the glyph metrics of `font` (after
    // its messages are printed) without textures or GL objects. It lays text
    // out as the drawing one does; drawing with it is a misuse.
    static std::unique_ptr<TextRenderer> measuring(const RasterisedFont& font);

    // Rasterises codes 0 to 127 of the font at `path`, `pixelSize` pixels
    // high, with an outline `strokeWidth` pixels wide.
    void loadFont(const std::string& path, int pixelSize, int strokeWidth);
    // The same from a font rasterised before: prints its messages, then
    // uploads its glyphs. Needs a current context.
    void loadFont(const RasterisedFont& font);
    // Draws one line: fill colour `color`, outline colour `strokeColor`, in
    // world units when `diagetic`, virtual-screen units otherwise.
    void drawText(const std::string& text, float x, float y, float scale, bool centered,
                  const glm::vec4& color, const glm::vec4& strokeColor, bool diagetic);
    // Appends the quads of one line from the pen (x, y) to `out`: per
    // character the fill, then the outline grown by the stroke.
    void layoutText(const std::string& text, float x, float y, float scale, bool centered,
                    std::vector<GlyphQuad>& out) const;

    // The box of the quads layoutText lays out for the same line; none when
    // it draws nothing (empty text, no glyph of its characters).
    std::optional<TextBox> textBox(const std::string& text, float x, float y, float scale,
                                   bool centered) const;

    // Width of the line in whole glyph advances times `scale` (what centring
    // shifts by twice).
    float lineWidth(const std::string& text, float scale) const;

private:
    TextRenderer() = default;  // no GL objects: see `measuring`
    // Replaces the fills (and adds outlines not yet held) with `font`'s
    // glyphs, each made by `make`.
    void takeGlyphs(const RasterisedFont& font, Glyph (*make)(const RasterGlyph&));
};

// The text renderer a request in `font` asks for: the dyslexia-friendly font
// replaces "Baloo" and "ThickBaloo" while `useDyslexicFont` is set; any other
// value is "ThaleahFat".
TextRenderer* pickTextRenderer(const OpenGLRenderer& renderer, TextFonts font);

// Gives `renderer` its four fonts as measuring text renderers (no GL): where
// text is laid out without a context, as in tools and tests. They live until
// the process ends, as the drawing ones do.
void measureRendererFonts(OpenGLRenderer& renderer);

// The text renderers a request in `font` may be drawn with, best first: the
// one it asks for, then those that stand in for it when a font file gave no
// glyphs (refused, missing or unreadable). A "Baloo" or "ThickBaloo" request
// falls back from the rounded font to the dyslexia-friendly one, or the other
// way when that is the one asked for, then to "ThaleahFat"; a "ThaleahFat"
// request falls back as a "Baloo" request is drawn. Null where the renderer
// has no such font.
std::array<TextRenderer*, 3> textRendererChoices(const OpenGLRenderer& renderer, TextFonts font);

// The first of textRendererChoices that has glyphs; null when none has (the
// text then draws nothing).
TextRenderer* usableTextRenderer(const OpenGLRenderer& renderer, TextFonts font);

// Starts rasterising the renderer's four fonts on threads of their own, so
// that `OpenGLRenderer::init` only uploads them; may run before there is a GL
// context. Without it (or without threads) each font is rasterised there.
void rasteriseRendererFontsAhead();

// Draws every queued request in order with `textShader`, on the framebuffer
// and viewport that are bound (the scene's, in `OpenGLRenderer::drawScene`),
// with a single upload of all their glyph quads.
void drawTextQueue(OpenGLRenderer& renderer);
