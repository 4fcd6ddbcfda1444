// The font table checks: the sfnt table directory, the character maps and
// the glyph locations, read from the file's bytes with every offset checked
// against what the file and its tables hold.
#include "render/font_tables.h"

#include <cstddef>
#include <cstdint>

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

}  // namespace

std::string fontTablesProblem(const std::vector<unsigned char>& bytes) {
    Tables tables;
    std::string problem = directoryProblem(bytes, tables);
    if (problem.empty()) problem = characterMapProblem(bytes, tables.cmap);
    if (problem.empty()) problem = glyphLocationProblem(bytes, tables);
    return problem;
}
