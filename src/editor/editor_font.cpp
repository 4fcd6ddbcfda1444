// Checking and adding the editor's font. The check reads the file once (a
// regular file within the font size limit), checks its tables as every font's
// are (render/font_tables.h), then lets FreeType load and draw every glyph of
// the glyph ranges the GUI is asked for from the same bytes, at the size and
// with the settings of the GUI's FreeType font builder, which stops the
// program on a glyph it cannot load or draw and writes a glyph of more than
// 256 KiB of pixels past its buffer. Every glyph's outline box and bitmap must
// stay within a few times the pixel size and within what that buffer holds.
// The builder is then given exactly the bytes checked.
#include "editor/editor_font.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/content_file.h"
#include "render/font_tables.h"
#include "render/glyph_bound.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The largest glyph side, in pixels, the GUI's FreeType builder is given at
// `pixels`: the bound of every font, and never more than 256, since the
// builder holds the glyph's pixels (4 bytes each) in a buffer of 256 KiB.
constexpr FT_Pos kBuilderGlyphSide = 256;

FT_Pos builderGlyphSide(uint32_t pixels) { return std::min(largestGlyphSide(pixels), kBuilderGlyphSide); }

// Loads and draws the glyph of `c` as the builder does at `pixels`; its
// outline box (measured before drawing, so a huge glyph is never drawn) and
// its bitmap must be no larger than the builder's largest glyph side.
std::string characterProblem(FT_Face face, FT_ULong c, uint32_t pixels) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph == 0) return "";
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL)) return "a glyph cannot be read";
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return "a glyph is not an outline";
    const FT_Pos largest = builderGlyphSide(pixels);
    std::string problem = glyphSideProblem(c, glyphSide(*face->glyph), pixels, largest);
    if (!problem.empty()) return problem;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return "a glyph cannot be drawn";
    return glyphSideProblem(c, glyphSide(*face->glyph), pixels, largest);
}

// FreeType loads and draws, as the GUI's FreeType font builder does at that
// size, every glyph of `ranges` (pairs of first and last character, ended by
// 0), the glyphs the GUI will take from the font.
std::string glyphProblem(FT_Face face, float size, const ImWchar* ranges) {
    const uint32_t pixels = static_cast<uint32_t>(size);  // whole pixels, as the builder asks
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(pixels) * 64;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE)) return "it maps no Unicode characters";
    if (FT_Request_Size(face, &request)) return "the font reader cannot size it";
    for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
        for (FT_ULong c = range[0]; c <= range[1]; ++c) {
            std::string problem = characterProblem(face, c, pixels);
            if (!problem.empty()) return problem;
        }
    }
    return "";
}

std::string readerProblem(const std::vector<unsigned char>& bytes, float size, const ImWchar* ranges) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return "the font reader could not start";
    FT_Face face = nullptr;
    std::string problem;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) {
        problem = "the font reader cannot open it";
    } else {
        problem = glyphProblem(face, size, ranges);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return problem;
}

// What is wrong with the font in `bytes`; empty when the GUI may read it.
std::string fontProblem(const std::vector<unsigned char>& bytes, float size, const ImWchar* ranges) {
    const std::string problem = fontTablesProblem(bytes);
    return problem.empty() ? readerProblem(bytes, size, ranges) : problem;
}

// Reads the font file at `path` into `bytes`; what keeps the GUI from reading
// it, or empty when nothing does.
std::string readFont(const std::string& path, float size, const ImWchar* ranges, std::vector<unsigned char>& bytes) {
    if (const FileProblem problem = readContentFile(path, kFontFileLimit, bytes)) return problem.text();
    return fontProblem(bytes, size, ranges);
}

// Adds the font in `bytes`, copied into memory of the GUI's allocator, which
// the atlas takes, under the name the GUI gives a font file ("<file name>,
// <size>px").
ImFont* addFontFromBytes(ImFontAtlas& atlas, const std::string& path, const std::vector<unsigned char>& bytes,
                         float size, const ImWchar* ranges) {
    ImFontConfig config;
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx",
                  std::filesystem::path(path).filename().string().c_str(), size);
    void* data = IM_ALLOC(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    return atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), size, &config, ranges);
}

// Builds the atlas; whether every font in it got its glyphs.
bool buildsEveryFont(ImFontAtlas& atlas) {
    if (!atlas.Build()) return false;
    for (const ImFont* font : atlas.Fonts)
        if (!font->IsLoaded()) return false;
    return true;
}

}  // namespace

std::string fontFileProblem(const std::string& path, float size, const ImWchar* ranges) {
    std::vector<unsigned char> bytes;
    return readFont(path, size, ranges, bytes);
}

bool addEditorFonts(ImFontAtlas& atlas, const std::string& path, float size) {
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        atlas.AddFontDefault();
        return false;
    }
    const ImWchar* ranges = atlas.GetGlyphRangesDefault();
    std::vector<unsigned char> bytes;
    std::string problem = readFont(path, size, ranges, bytes);
    if (problem.empty()) {
        const bool added = addFontFromBytes(atlas, path, bytes, size, ranges) != nullptr;
        atlas.AddFontDefault();
        if (added && buildsEveryFont(atlas)) return true;
        problem = "the GUI cannot make its glyphs from it";
        atlas.Clear();
    }
    std::fprintf(stderr, "Editor font '%s' not loaded: %s; using the built-in font\n", path.c_str(),
                 problem.c_str());
    atlas.AddFontDefault();
    return false;
}
