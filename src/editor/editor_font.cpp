// Checking and adding the editor's font. The check reads the file once (a regular
// file within the font size limit), walks the sfnt table directory, the
// character maps and the glyph locations, then lets FreeType load and draw
// every glyph of the glyph ranges the GUI is asked for from the same bytes, at
// the size and with the settings of the GUI's FreeType font builder, which
// stops the program on a glyph it cannot load or draw and writes a glyph of
// more than 256 KiB of pixels past its buffer. Every glyph's outline box and
// bitmap must stay within a few times the pixel size and within what that
// buffer holds. The builder is then given exactly the bytes checked.
#include "editor/editor_font.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/content_file.h"
#include "render/glyph_bound.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::size_t kDirectoryStart = 12;
constexpr std::size_t kTableRecordSize = 16;

uint32_t tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

uint16_t read16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t read32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return uint32_t(read16(bytes, at)) << 16 | read16(bytes, at + 2);
}

struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;
};

// The tables the checks read, found in the directory.
struct Tables {
    Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
};

// The table directory: every table inside the file and the ones the GUI's
// reader looks up present and long enough for the fields it reads.
std::string directoryProblem(const std::vector<unsigned char>& bytes, Tables& tables) {
    if (bytes.size() < kDirectoryStart) return "too short to be a font";
    const uint32_t version = read32(bytes, 0);
    if (version != 0x00010000u && version != tag("true") && version != tag("OTTO"))
        return "not a TrueType or OpenType font";
    const std::size_t count = read16(bytes, 4);
    if (count == 0 || kDirectoryStart + count * kTableRecordSize > bytes.size())
        return "its table directory runs past the end of the file";
    struct Needed { uint32_t tag; uint32_t minimum; Table* table; };
    const Needed needed[] = {{tag("cmap"), 4, &tables.cmap}, {tag("head"), 54, &tables.head},
                             {tag("hhea"), 36, &tables.hhea}, {tag("hmtx"), 4, &tables.hmtx},
                             {tag("maxp"), 6, &tables.maxp}, {tag("loca"), 0, &tables.loca},
                             {tag("glyf"), 0, &tables.glyf}, {tag("CFF "), 0, &tables.cff}};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = kDirectoryStart + i * kTableRecordSize;
        const Table table{read32(bytes, record + 8), read32(bytes, record + 12), true};
        if (uint64_t(table.offset) + table.length > bytes.size()) return "a table runs past the end of the file";
        for (const Needed& n : needed)
            if (n.tag == read32(bytes, record)) *n.table = table;
    }
    for (const Needed& n : needed) {
        if (n.minimum == 0) continue;
        if (!n.table->present) return "a table it needs is missing";
        if (n.table->length < n.minimum) return "a table it needs is too short";
    }
    const bool outlines = (tables.loca.present && tables.glyf.present) || tables.cff.present;
    return outlines ? "" : "it holds no glyph outlines";
}

// The bytes a character map subtable of format 4 or 12 needs for the
// segments or groups it declares; 0 for other formats.
uint64_t subtableNeeds(const std::vector<unsigned char>& bytes, std::size_t at, uint16_t format) {
    if (format == 4) return 16 + uint64_t(read16(bytes, at + 6) / 2) * 8;
    if (format == 12) return 16 + uint64_t(read32(bytes, at + 12)) * 12;
    return 0;
}

// The character maps: each subtable inside the cmap table, and the segments
// of the Unicode formats (4 and 12) inside their subtable.
std::string characterMapProblem(const std::vector<unsigned char>& bytes, const Table& cmap) {
    const std::size_t maps = read16(bytes, cmap.offset + 2);
    const char* const runsPast = "its character map runs past its table";
    if (4 + maps * 8 > cmap.length) return runsPast;
    for (std::size_t i = 0; i < maps; ++i) {
        const uint32_t start = read32(bytes, cmap.offset + 4 + i * 8 + 4);
        if (uint64_t(start) + 4 > cmap.length) return runsPast;
        const std::size_t at = cmap.offset + start;
        const uint16_t format = read16(bytes, at);
        if (format != 4 && format != 12) continue;
        const std::size_t header = format == 4 ? 14 : 16;
        if (uint64_t(start) + header > cmap.length) return runsPast;
        const uint64_t length = format == 4 ? read16(bytes, at + 2) : read32(bytes, at + 4);
        if (uint64_t(start) + length > cmap.length || subtableNeeds(bytes, at, format) > length) return runsPast;
    }
    return "";
}

// The glyph locations of a TrueType font: one more than there are glyphs,
// in order, none past the end of the glyph outlines.
std::string glyphLocationProblem(const std::vector<unsigned char>& bytes, const Tables& tables) {
    if (!tables.loca.present || !tables.glyf.present) return "";
    const std::size_t entry = read16(bytes, tables.head.offset + 50) == 0 ? 2 : 4;
    const std::size_t locations = std::size_t(read16(bytes, tables.maxp.offset + 4)) + 1;
    if (locations * entry > tables.loca.length) return "its glyph locations run past their table";
    uint64_t previous = 0;
    for (std::size_t i = 0; i < locations; ++i) {
        const std::size_t at = tables.loca.offset + i * entry;
        const uint64_t location = entry == 2 ? uint64_t(read16(bytes, at)) * 2 : read32(bytes, at);
        if (location < previous || location > tables.glyf.length)
            return "its glyph locations point past its glyph outlines";
        previous = location;
    }
    return "";
}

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
    Tables tables;
    std::string problem = directoryProblem(bytes, tables);
    if (problem.empty()) problem = characterMapProblem(bytes, tables.cmap);
    if (problem.empty()) problem = glyphLocationProblem(bytes, tables);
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
