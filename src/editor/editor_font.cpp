// Checking and adding the editor's font. The check reads the file once (a regular
// file within the font size limit), walks the sfnt table directory, then lets
// FreeType load every glyph of the GUI's default character range (Basic Latin
// and Latin-1) from the same bytes.
#include "editor/editor_font.h"

#include <imgui.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/content_file.h"

#include <cstdint>
#include <cstdio>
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

// The table directory: every table inside the file and the ones the GUI's
// reader looks up present and long enough for the fields it reads.
std::string directoryProblem(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < kDirectoryStart) return "too short to be a font";
    const uint32_t version = read32(bytes, 0);
    if (version != 0x00010000u && version != tag("true") && version != tag("OTTO"))
        return "not a TrueType or OpenType font";
    const std::size_t count = read16(bytes, 4);
    if (count == 0 || kDirectoryStart + count * kTableRecordSize > bytes.size())
        return "its table directory runs past the end of the file";
    struct Needed { uint32_t tag; uint32_t minimum; Table table; };
    Needed needed[] = {{tag("cmap"), 4, {}}, {tag("head"), 54, {}}, {tag("hhea"), 36, {}},
                       {tag("hmtx"), 4, {}}, {tag("maxp"), 6, {}}, {tag("loca"), 0, {}},
                       {tag("glyf"), 0, {}}, {tag("CFF "), 0, {}}};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = kDirectoryStart + i * kTableRecordSize;
        const Table table{read32(bytes, record + 8), read32(bytes, record + 12), true};
        if (uint64_t(table.offset) + table.length > bytes.size()) return "a table runs past the end of the file";
        for (Needed& n : needed)
            if (n.tag == read32(bytes, record)) n.table = table;
    }
    for (const Needed& n : needed) {
        if (n.minimum == 0) continue;
        if (!n.table.present) return "a table it needs is missing";
        if (n.table.length < n.minimum) return "a table it needs is too short";
    }
    const bool outlines = (needed[5].table.present && needed[6].table.present) || needed[7].table.present;
    if (!outlines) return "it holds no glyph outlines";
    // The character maps: each subtable must start inside the cmap table.
    const Table& cmap = needed[0].table;
    const std::size_t maps = read16(bytes, cmap.offset + 2);
    if (4 + maps * 8 > cmap.length) return "its character map runs past its table";
    for (std::size_t i = 0; i < maps; ++i) {
        if (read32(bytes, cmap.offset + 4 + i * 8 + 4) + 4u > uint64_t(cmap.length))
            return "its character map runs past its table";
    }
    return "";
}

// FreeType reads the face and every glyph the GUI will take from it.
std::string glyphProblem(const std::vector<unsigned char>& bytes) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return "the font reader could not start";
    FT_Face face = nullptr;
    std::string problem;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) {
        problem = "the font reader cannot open it";
    } else {
        for (FT_ULong c = 0x20; c <= 0xFF && problem.empty(); ++c) {
            const FT_UInt glyph = FT_Get_Char_Index(face, c);
            if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
                problem = "a glyph cannot be read";
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return problem;
}

}  // namespace

std::string fontFileProblem(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (const FileProblem problem = readContentFile(path, kFontFileLimit, bytes)) return problem.text();
    const std::string problem = directoryProblem(bytes);
    return problem.empty() ? glyphProblem(bytes) : problem;
}

bool addEditorFonts(ImFontAtlas& atlas, const std::string& path, float size) {
    bool added = false;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        const std::string problem = fontFileProblem(path);
        if (problem.empty()) {
            added = atlas.AddFontFromFileTTF(path.c_str(), size) != nullptr;
        } else {
            std::fprintf(stderr, "Editor font '%s' not loaded: %s; using the built-in font\n", path.c_str(),
                         problem.c_str());
        }
    }
    atlas.AddFontDefault();
    return added;
}
